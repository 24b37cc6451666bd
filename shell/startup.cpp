#include "shell/startup.h"

#include "data/database.h"
#include "data/maintenance.h"
#include "shell/password.h"
#include "shell/pictures.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/terminal.h"
#include "toolkit/messages.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace wardlyn {

namespace {

int exitCode = 0;
void endSession()
{
    delete shell::Session::current();
}

// Options the windowing system takes for itself (QGuiApplication,
// QApplication); the terminal step leaves a command line with one of them to
// QApplication, which removes them before start() parses the rest.
const QStringList kWindowSystemOptions = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("geometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("icon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("title"),
    QStringLiteral("display"),
    QStringLiteral("name"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("session"),
    QStringLiteral("reverse"),
    QStringLiteral("widgetcount"),
    QStringLiteral("qmljsdebugger"),
    QStringLiteral("nograb"),
    QStringLiteral("dograb"),
    QStringLiteral("visual"),
    QStringLiteral("ncols"),
    QStringLiteral("cmap"),
    QStringLiteral("testability"),
    QStringLiteral("fontengine"),
    QStringLiteral("dialogs"),
    QStringLiteral("dpiawareness"),
    QStringLiteral("darkmode"),
};

// The program's options, one table for the terminal step and the start.
struct CommandLine
{
    QCommandLineParser parser;
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends.")};
    const QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and ends.")};
    const QCommandLineOption database{QStringLiteral("database"),
                                      QStringLiteral("Uses the database file at <path>."),
                                      QStringLiteral("path")};
    const QCommandLineOption settingsFile{QStringLiteral("settings"),
                                          QStringLiteral("Uses the settings file at <path>."),
                                          QStringLiteral("path")};
    const QCommandLineOption setPassword{
        QStringLiteral("set-password"),
        QStringLiteral("Asks twice for a new start-up password at the terminal, stores its hash "
                       "in the settings and ends.")};
    const QCommandLineOption check{
        QStringLiteral("check"),
        QStringLiteral("Checks the database file (--database, or the one the settings name) "
                       "and ends.")};
    const QCommandLineOption backup{
        QStringLiteral("backup"),
        QStringLiteral("Copies the database file to <path>, also while the program runs, and "
                       "ends."),
        QStringLiteral("path")};
    bool parsed = false;

    explicit CommandLine(const QStringList &arguments)
    {
        QCoreApplication::setApplicationName(QStringLiteral("Wardlyn"));
        QCoreApplication::setApplicationVersion(QStringLiteral(WARDLYN_VERSION));
        parser.setApplicationDescription(QStringLiteral(
            "Wardlyn, the in-patient desk of the hospital: admissions, beds, transfers, "
            "tests and bills."));
        // "-platform" is the option platform, not the letters p, l, a, ...
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version, database, settingsFile, setPassword, check, backup});
        parsed = parser.parse(arguments);
    }

    // What is wrong with the command line, empty when nothing is.
    QString error() const
    {
        if (!parsed)
            return parser.errorText() + QStringLiteral("\nTry --help.");
        if (!parser.positionalArguments().isEmpty())
            return QStringLiteral("Unexpected argument: %1\nTry --help.")
                .arg(parser.positionalArguments().first());
        const int tasks =
            int(parser.isSet(setPassword)) + int(parser.isSet(check)) + int(parser.isSet(backup));
        if (tasks > 1)
            return QStringLiteral("Give only one of --set-password, --check and --backup PATH.\n"
                                  "Try --help.");
        return {};
    }
    // The parse failed only on options of the windowing system.
    bool windowSystemOptionsOnly() const
    {
        const QStringList unknown = parser.unknownOptionNames();
        return !parsed && !unknown.isEmpty() &&
               std::all_of(unknown.cbegin(), unknown.cend(),
                           [](const QString &name) { return kWindowSystemOptions.contains(name); });
    }
    bool terminalOnly() const
    {
        return parser.isSet(help) || parser.isSet(version) || parser.isSet(setPassword) ||
               parser.isSet(check) || parser.isSet(backup);
    }
    QString settingsPath() const
    {
        return parser.isSet(settingsFile) ? parser.value(settingsFile)
                                          : shell::Settings::defaultFileName();
    }
    QString databasePath(const shell::Settings &settings) const
    {
        return parser.isSet(database) ? parser.value(database) : settings.databasePath();
    }
};

// A password typed at the terminal, wiped from memory when it goes.
struct TypedSecret
{
    std::optional<QString> text;
    ~TypedSecret()
    {
        if (text)
            shell::wipe(*text);
    }
};

// One entry at the password prompt; false (after saying why) when the line
// cannot be a password.
bool readNewPassword(const QString &prompt, TypedSecret *entry)
{
    bool undecodable = false;
    entry->text = shell::readSecret(prompt, &undecodable);
    if (undecodable) {
        shell::printLine(QStringLiteral("The typed password is not text in UTF-8, the encoding "
                                        "of the terminal; nothing was changed."),
                         true);
        return false;
    }
    return true;
}

int setPassword(shell::Settings &settings)
{
    TypedSecret first;
    if (!readNewPassword(QStringLiteral("New start-up password: "), &first))
        return 1;
    if (!first.text) {
        shell::printLine(QStringLiteral("No password given; nothing was changed."), true);
        return 1;
    }
    if (const QString refusal = shell::PasswordCheck::refusal(*first.text); !refusal.isEmpty()) {
        shell::printLine(refusal, true);
        return 1;
    }
    TypedSecret second;
    if (!readNewPassword(QStringLiteral("Type it again: "), &second))
        return 1;
    if (!second.text || *second.text != *first.text) {
        shell::printLine(QStringLiteral("The two entries differ; nothing was changed."), true);
        return 1;
    }
    if (!shell::PasswordCheck::store(*first.text, settings)) {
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

// --check and --backup PATH on the database file; returns the exit code.
int maintain(const CommandLine &line, const QString &path)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (line.parser.isSet(line.check))
        return data::checkDatabaseFile(path, out, err);
    return data::backupDatabaseFile(path, line.parser.value(line.backup), out, err);
}

// The options that need no window; returns the exit code.
int runAtTerminal(const CommandLine &line)
{
    if (line.parser.isSet(line.help)) {
        shell::printLine(line.parser.helpText());
        return 0;
    }
    if (line.parser.isSet(line.version)) {
        shell::printLine(QStringLiteral("Wardlyn %1").arg(QCoreApplication::applicationVersion()));
        return 0;
    }
    const bool maintenance = line.parser.isSet(line.check) || line.parser.isSet(line.backup);
    // The database named on the command line needs no settings file.
    if (maintenance && line.parser.isSet(line.database))
        return maintain(line, line.parser.value(line.database));
    shell::Settings settings(line.settingsPath());
    if (const QString problem = settings.problem(); !problem.isEmpty()) {
        shell::printLine(problem, true);
        return maintenance ? int(data::kCannotOpen) : 1;
    }
    if (maintenance)
        return maintain(line, line.databasePath(settings));
    return setPassword(settings);
}

// Whether the windows would have nowhere to be shown: on a desktop of X11
// or Wayland, neither display is named and no other platform is asked for.
// Qt would end the program with a message of its own about its plugins.
bool noDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    return qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return false;
#endif
}

} // namespace

int startExitCode()
{
    return exitCode;
}

std::optional<int> runWithoutGui(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line(arguments);
    if (line.windowSystemOptionsOnly())
        return std::nullopt;
    if (const QString error = line.error(); !error.isEmpty()) {
        shell::printLine(error, true);
        return 2;
    }
    if (!line.terminalOnly() && noDisplay()) {
        shell::printLine(
            QStringLiteral("Wardlyn needs a display for its windows, and there is none here "
                           "(DISPLAY and WAYLAND_DISPLAY are not set). Start it in a desktop "
                           "session, or over \"ssh -X\" from one. Without a display it runs "
                           "--check, --backup PATH, --set-password, --help and --version."),
            true);
        return 1;
    }
    if (!line.terminalOnly())
        return std::nullopt;
    // No windows: a core application gives the help its program name.
    QCoreApplication core(argc, argv);
    return runAtTerminal(line);
}

bool start(const QStringList &arguments)
{
    endSession();
    exitCode = 0;
    const CommandLine line(arguments);
    if (const QString error = line.error(); !error.isEmpty()) {
        shell::printLine(error, true);
        exitCode = 2;
        return false;
    }
    if (line.terminalOnly()) {
        exitCode = runAtTerminal(line);
        return false;
    }

    auto settings = std::make_unique<shell::Settings>(line.settingsPath());
    if (const QString problem = settings->problem(); !problem.isEmpty()) {
        shell::tell(problem);
        exitCode = 1;
        return false;
    }
    if (shell::PasswordCheck::stored(*settings) == shell::PasswordCheck::Stored::Unreadable) {
        shell::tell(shell::PasswordCheck::unreadableMessage(*settings));
        exitCode = 1;
        return false;
    }

    const QString path = line.databasePath(*settings);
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
    // The hospital emblem stands for the program in every window's corner,
    // drawn at the sizes a desktop asks for; the desktop finds the menu entry
    // (and its icon) installed with the program by this name.
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(shell::emblemPicture(QSize(side, side)));
    QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral(WARDLYN_APP_ID));
    auto *session = new shell::Session(std::move(settings), std::move(db));
    // The session's windows go before the application object does.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, endSession);
    session->showSplash();
    return true;
}

} // namespace wardlyn
