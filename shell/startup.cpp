#include "shell/startup.h"

#include "data/database.h"
#include "shell/password.h"
#include "shell/pictures.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/terminal.h"
#include "shell/toolkit/messages.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>

#include <memory>

namespace wardlyn {

namespace {

int exitCode = 0;
void endSession()
{
    delete shell::Session::current();
}

int setPassword(shell::Settings &settings)
{
    const auto first = shell::readSecret(QStringLiteral("New start-up password: "));
    if (!first || first->isEmpty()) {
        shell::printLine(QStringLiteral("No password given; nothing was changed."), true);
        return 1;
    }
    const auto second = shell::readSecret(QStringLiteral("Type it again: "));
    if (!second || *second != *first) {
        shell::printLine(QStringLiteral("The two entries differ; nothing was changed."), true);
        return 1;
    }
    const QString hash = shell::PasswordCheck::hash(*first);
    if (hash.isEmpty() || !settings.setPasswordHash(hash)) {
        shell::printLine(
            QStringLiteral("The settings file %1 cannot be written; nothing was changed.")
                .arg(settings.fileName()),
            true);
        return 1;
    }
    shell::printLine(
        QStringLiteral("The start-up password has been changed in %1.").arg(settings.fileName()));
    return 0;
}

} // namespace

int startExitCode()
{
    return exitCode;
}

bool start(const QStringList &arguments)
{
    endSession();
    exitCode = 0;
    QCoreApplication::setApplicationName(QStringLiteral("Wardlyn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WARDLYN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Wardlyn, the in-patient desk of the hospital: admissions, beds, transfers, "
                       "tests and bills."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and ends."));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("Uses the database file at <path>."),
                                      QStringLiteral("path"));
    const QCommandLineOption settingsFile(QStringLiteral("settings"),
                                          QStringLiteral("Uses the settings file at <path>."),
                                          QStringLiteral("path"));
    const QCommandLineOption setPasswordOption(
        QStringLiteral("set-password"),
        QStringLiteral("Asks twice for a new start-up password at the terminal, stores its hash "
                       "in the settings and ends."));
    parser.addOptions({help, version, database, settingsFile, setPasswordOption});

    if (!parser.parse(arguments)) {
        shell::printLine(parser.errorText() + QStringLiteral("\nTry --help."), true);
        exitCode = 2;
        return false;
    }
    if (parser.isSet(help)) {
        shell::printLine(parser.helpText());
        return false;
    }
    if (parser.isSet(version)) {
        shell::printLine(QStringLiteral("Wardlyn %1").arg(QCoreApplication::applicationVersion()));
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        shell::printLine(QStringLiteral("Unexpected argument: %1\nTry --help.")
                             .arg(parser.positionalArguments().first()),
                         true);
        exitCode = 2;
        return false;
    }

    auto settings = std::make_unique<shell::Settings>(parser.isSet(settingsFile)
                                                          ? parser.value(settingsFile)
                                                          : shell::Settings::defaultFileName());
    if (settings->status() != QSettings::NoError) {
        shell::tell(
            QStringLiteral("The settings file %1 cannot be read.").arg(settings->fileName()));
        exitCode = 1;
        return false;
    }
    if (parser.isSet(setPasswordOption)) {
        exitCode = setPassword(*settings);
        return false;
    }

    const QString path = parser.isSet(database) ? parser.value(database) : settings->databasePath();
    QString error;
    auto db = data::Database::open(path, &error);
    if (!db) {
        shell::tell(error);
        exitCode = 1;
        return false;
    }
    // A read that finds the file damaged is told once, after the step that
    // made it, never from inside a paint or a find.
    QObject::connect(
        db.get(), &data::Database::fileDamaged, qApp,
        [](const QString &message) { shell::tell(message); }, Qt::QueuedConnection);
    // The hospital emblem stands for the program in every window's corner.
    QGuiApplication::setWindowIcon(QIcon(shell::emblemPicture(QSize(64, 64))));
    auto *session = new shell::Session(std::move(settings), std::move(db));
    // The session's windows go before the application object does.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, endSession);
    session->showSplash();
    return true;
}

} // namespace wardlyn
