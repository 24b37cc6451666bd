#pragma once

#include "toolkit/controls.h"
#include "toolkit/messages.h"

#include "data/database.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QAbstractButton;
class QWidget;

namespace wardlyn::data {
class Database;
}
namespace wardlyn::shell {
class Record;
class ScreenHost;
} // namespace wardlyn::shell

namespace wardlyn::test {

// Base of the screen tests: each test gets a fresh database and settings
// file, starts the real program, passes the start-up screen with the
// default password and drives the main window. Messages are answered by a
// scripted responder.
class GuiTest : public QObject
{
    Q_OBJECT
protected:
    // Another desk's own connection to the program's database (the file, or
    // the server database in server mode); nullptr with error set when it
    // cannot be opened.
    std::unique_ptr<data::Database> openAnotherDesk(QString *error) const;

    // Call from init() and cleanup(). `prepare` may fill the database file
    // before the program opens it.
    void startProgram();
    void stopProgram();
    // Ends the program with Exit, as the operator does, and starts it again
    // on the same database and settings file.
    void restartProgram();
    // Starts the program as startProgram does, on a file that prepare makes
    // first (given its path); returns what the program told before its main
    // window opened.
    QStringList startProgramOn(const std::function<void(const QString &path)> &prepare);

    shell::Record *record() const;
    shell::ScreenHost &host() const;
    data::Database &database() const;
    QString databasePath() const;
    QString settingsPath() const;
    shell::ScriptedResponder &responder() { return *m_responder; }

    // Checks that the menu item is enabled, then chooses it.
    void triggerAction(const QString &name);
    // Moves the focus with the mouse, as the operator does.
    static void clickInto(QWidget *field);
    static void click(QAbstractButton *button);
    static void tab(QWidget *from);
    // Types into a field as the operator does: into its text, replacing it.
    static void typeInto(QWidget *field, const QString &text);
    // Clicks into a field and types, as the operator does.
    static void enter(QWidget *field, const QString &text);
    static QWidget *focused();
    // Presses a button of a screen's navigator with the mouse, as the
    // operator does (a disabled one does nothing).
    enum class Move { First, Previous, Next, Last };
    static void navigate(const QObject *screen, Move move, const char *data = "Data1");
    // The control of a screen with this name and kind. A test that asks for
    // one the screen lacks stops there, naming it.
    template <class T> static T *find(const QObject *screen, const char *name)
    {
        T *c = shell::control<T>(screen, QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    // Closes a slip with a key, as the operator does, and waits until the
    // main window has the activation back and keeps it for an operator's
    // pause: a window manager may take it away once more right after the
    // slip goes.
    void closeSlip(QWidget *slip);
    // Rows of a table as the file holds them now.
    QList<QStringList> rows(const QString &table) const;
    // Inserts a row (column -> value) before or while the program runs.
    void insert(const QString &table, const QVariantMap &row);
    // Runs a statement on the file as another program would.
    void execute(const QString &sql, const QString &table);
    // Makes every row `event` (INSERT, UPDATE or DELETE) on a table fail with
    // this message, as a full disk or a locked register does, through a
    // trigger of the engine the run is on; allowWrites drops it again.
    void refuseWrites(const QString &table, const QString &event, const QString &message);
    void allowWrites(const QString &table);

private:
    // Starts the program on the test's files and passes the start-up screen.
    void login();
    // The start-up password typed, the main window open.
    void signIn();

    std::unique_ptr<QTemporaryDir> m_dir;
    // The database on the test cluster, in server mode (see testserver.h).
    QString m_server;
    std::unique_ptr<shell::ScriptedResponder> m_responder;
};

} // namespace wardlyn::test
