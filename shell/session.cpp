#include "shell/session.h"

#include "data/database.h"
#include "records/printouts.h"
#include "shell/menuroutes.h"
#include "shell/newpassword.h"
#include "shell/password.h"
#include "shell/record.h"
#include "shell/settings.h"
#include "shell/splash.h"
#include "toolkit/messages.h"
#include "toolkit/screen.h"
#include "toolkit/toplevel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace wardlyn::shell {

namespace {
Session *currentSession = nullptr;
// Where and how large the main window was when the program last ended
// (QWidget::saveGeometry, in base64).
const QString kWindowGeometry = QStringLiteral("window/geometry");
} // namespace

Session::Session(std::unique_ptr<Settings> settings, std::unique_ptr<data::Database> database)
    : m_settings(std::move(settings)), m_database(std::move(database)),
      m_password(std::make_unique<PasswordCheck>(*m_settings))
{
    currentSession = this;
}

Session::~Session()
{
    // Screens first, while the database they read is still open.
    shell::Printout::closeAll();
    delete m_splash.data();
    delete m_record.data();
    if (currentSession == this)
        currentSession = nullptr;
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

void Session::setSetting(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
}

Session *Session::current()
{
    return currentSession;
}

void Session::showSplash()
{
    m_splash = new frmSplash(*m_password,
                             [this](bool defaultPassword) { openMainWindow(defaultPassword); });
    // No other window is open yet: declined, the program ends.
    connect(m_splash, &frmSplash::declined, qApp, &QCoreApplication::quit);
    m_splash->show();
    m_splash->activateWindow();
}

frmNewPassword *Session::passwordOffer() const
{
    return m_passwordOffer;
}

void Session::openMainWindow(bool defaultPassword)
{
    if (m_record)
        return;
    m_record = new Record(*this);
    m_record->setAttribute(Qt::WA_DeleteOnClose, false);
    connectMenuRoutes(*m_record);
    connect(m_record, &Record::exitRequested, this, &Session::end);
    // As the operator left it last time, moved onto a screen there is now;
    // at first maximised. Where no window manager maximises, the screen's
    // size stands in.
    const QByteArray geometry =
        QByteArray::fromBase64(m_settings->value(kWindowGeometry).toString().toLatin1());
    if (!geometry.isEmpty() && m_record->restoreGeometry(geometry) && !m_record->isMaximized()) {
        m_record->show();
    } else {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            m_record->setGeometry(screen->availableGeometry());
        m_record->showMaximized();
    }
    m_record->activateWindow();
    // Once the main window stands, not from inside the start-up screen's
    // click.
    QTimer::singleShot(0, this, [this, defaultPassword] { afterLogin(defaultPassword); });
}

void Session::afterLogin(bool defaultPassword)
{
    if (!m_record)
        return;
    if (const QString notice = m_database->openNotice(); !notice.isEmpty())
        tell(notice);
    if (!defaultPassword || !m_record)
        return;
    m_passwordOffer = new frmNewPassword(*m_password, *m_settings, m_record);
    QPointer<Record> record(m_record);
    connect(m_passwordOffer, &QDialog::finished, this, [record] {
        if (record)
            giveActivationBack(record);
    });
    m_passwordOffer->open();
}

void Session::end()
{
    shell::Printout::closeAll();
    if (m_record) {
        m_settings->setValue(kWindowGeometry,
                             QString::fromLatin1(m_record->saveGeometry().toBase64()));
        m_record->host().closeAll();
        m_record->hide();
        m_record->deleteLater();
    }
    QCoreApplication::quit();
}

} // namespace wardlyn::shell
