#include "shell/session.h"

#include "data/database.h"
#include "records/printouts.h"
#include "shell/menuroutes.h"
#include "shell/password.h"
#include "shell/record.h"
#include "shell/settings.h"
#include "shell/splash.h"
#include "toolkit/savepath.h"
#include "toolkit/screen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace wardlyn::shell {

namespace {
Session *currentSession = nullptr;
// The folder files were last saved to (PDF, CSV), for the next save.
const QString kSaveFolder = QStringLiteral("files/lastFolder");
} // namespace

Session::Session(std::unique_ptr<Settings> settings, std::unique_ptr<data::Database> database)
    : m_settings(std::move(settings)), m_database(std::move(database)),
      m_password(std::make_unique<PasswordCheck>(*m_settings))
{
    currentSession = this;
    setFolderMemory({[this] { return m_settings->value(kSaveFolder).toString(); },
                     [this](const QString &folder) { m_settings->setValue(kSaveFolder, folder); }});
}

Session::~Session()
{
    // Screens first, while the database they read is still open.
    shell::Printout::closeAll();
    delete m_splash.data();
    delete m_record.data();
    if (currentSession == this) {
        currentSession = nullptr;
        setFolderMemory({});
    }
}

frmSplash *Session::splash() const
{
    return m_splash;
}

Record *Session::record() const
{
    return m_record;
}

bool Session::passwordMatches(const QString &entered) const
{
    return m_password->matches(entered);
}

QVariant Session::setting(const QString &key, const QVariant &fallback) const
{
    return m_settings->value(key, fallback);
}

Session *Session::current()
{
    return currentSession;
}

void Session::showSplash()
{
    m_splash = new frmSplash(*m_password, [this] { openMainWindow(); });
    // No other window is open yet: declined, the program ends.
    connect(m_splash, &frmSplash::declined, qApp, &QCoreApplication::quit);
    m_splash->show();
    m_splash->activateWindow();
}

void Session::openMainWindow()
{
    if (m_record)
        return;
    m_record = new Record(*this);
    m_record->setAttribute(Qt::WA_DeleteOnClose, false);
    connectMenuRoutes(*m_record);
    connect(m_record, &Record::exitRequested, this, &Session::end);
    // Maximised; where no window manager maximises, the screen's size stands in.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_record->setGeometry(screen->availableGeometry());
    m_record->showMaximized();
    m_record->activateWindow();
}

void Session::end()
{
    shell::Printout::closeAll();
    if (m_record) {
        m_record->host().closeAll();
        m_record->hide();
        m_record->deleteLater();
    }
    QCoreApplication::quit();
}

} // namespace wardlyn::shell
