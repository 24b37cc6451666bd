/*
 * Starts the real program for a test in a fresh directory, works its main window as an operator
 * would, and takes it all down again. In server mode a database is made on the server too, and
 * from then on m_server being empty or not decides which kind is opened. The window, the screens
 * and the data are reached through the current session, so the helpers that use them need a
 * started program. A check that fails inside a helper ends that helper, not the test that called
 * it.
 */
#include "guitest.h"

#include "passwordoffer.h"
#include "tempdatabase.h"
#include "testserver.h"

#include "data/database.h"
#include "data/schema.h"
#include "shell/record.h"
#include "shell/session.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/screen.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include "toolkit/fields.h"

namespace wardlyn::test {

void GuiTest::startProgram()
{
    const QStringList told = startProgramOn({});
    QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('|'))));
}

QStringList GuiTest::startProgramOn(const std::function<void(const QString &path)> &prepare)
{
    m_dir = std::make_unique<QTemporaryDir>();
    // QVERIFY leaves with a bare return, which a function returning a value cannot have. Inside
    // the lambda a failed check skips the rest of the start, and the messages so far are still
    // returned.
    [&] {
        QVERIFY(m_dir->isValid());
        m_responder = std::make_unique<shell::ScriptedResponder>();
        if (onServer())
            m_server = makeServerDatabase();
        if (prepare)
            prepare(databasePath());
        signIn();
    }();
    return m_responder ? m_responder->take() : QStringList{};
}

// The directory, the responder and m_server are kept, so the new run opens the same data. Going
// through login, it also insists that no message is waiting.
void GuiTest::restartProgram()
{
    triggerAction(QStringLiteral("mnuExit"));
    login();
}

void GuiTest::login()
{
    signIn();
    QVERIFY2(m_responder->texts().isEmpty(),
             qPrintable(m_responder->texts().join(QLatin1Char('|'))));
}

void GuiTest::signIn()
{
    QVERIFY(start({QStringLiteral("wardlyn"),
                   m_server.isEmpty() ? QStringLiteral("--database") : QStringLiteral("--server"),
                   m_server.isEmpty() ? databasePath() : m_server, QStringLiteral("--settings"),
                   settingsPath()}));
    shell::Session *session = shell::Session::current();
    QVERIFY(session && session->splash());
    shell::frmSplash *splash = session->splash();
    QTest::keyClicks(shell::control<shell::TextField>(splash, QStringLiteral("Text1")),
                     QStringLiteral("patient"));
    shell::control<QPushButton>(splash, QStringLiteral("Command1"))->click();
    QVERIFY(session->record());
    // The default password is offered to be changed, at the foot of the
    // main window: nothing waits for it.
    QVERIFY(passwordNotice());
    QVERIFY(!session->passwordOffer());
    QVERIFY(QTest::qWaitForWindowActive(session->record()));
}

std::unique_ptr<data::Database> GuiTest::openAnotherDesk(QString *error) const
{
    return m_server.isEmpty() ? data::Database::open(databasePath(), error)
                              : data::Database::openServer(m_server, error);
}

// The session goes first, while the files or the server database it works on are still there. Each
// step copes with having nothing to do, so this also clears up after a start that failed halfway.
// exchange() empties m_server, so the next start chooses its database anew.
void GuiTest::stopProgram()
{
    if (shell::Session *session = shell::Session::current())
        delete session;
    m_responder.reset();
    m_dir.reset();
    if (!m_server.isEmpty())
        dropServerDatabase(std::exchange(m_server, QString()));
}

shell::Record *GuiTest::record() const
{
    return shell::Session::current()->record();
}

shell::ScreenHost &GuiTest::host() const
{
    return record()->host();
}

data::Database &GuiTest::database() const
{
    return shell::Session::current()->database();
}

QString GuiTest::databasePath() const
{
    return m_dir->filePath(QStringLiteral("data/Hospital.mdb"));
}

QString GuiTest::settingsPath() const
{
    return m_dir->filePath(QStringLiteral("wardlyn.ini"));
}

void GuiTest::triggerAction(const QString &name)
{
    QAction *a = record()->action(name);
    QVERIFY2(a, qPrintable(name));
    QVERIFY2(a->isEnabled(), qPrintable(name + QStringLiteral(" is disabled")));
    a->trigger();
}

void GuiTest::clickInto(QWidget *field)
{
    QVERIFY(field->isVisible());
    // An editable combo keeps its text in a line edit inside it, so the click has to land there;
    // one without a line edit is clicked itself.
    if (auto *combo = qobject_cast<shell::ComboField *>(field); combo && combo->lineEdit())
        QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    else
        QTest::mouseClick(field, Qt::LeftButton);
}

void GuiTest::typeInto(QWidget *field, const QString &text)
{
    QWidget *target = field;
    if (auto *combo = qobject_cast<shell::ComboField *>(field))
        target = combo->lineEdit();
    if (auto *memo = qobject_cast<shell::MemoField *>(field)) {
        memo->selectAll();
    } else if (auto *line = qobject_cast<QLineEdit *>(target)) {
        line->selectAll();
    }
    // Clears the selected text even when `text` is empty, as keyClicks then sends nothing. A field
    // holding 12 with 7 typed into it ends as 7.
    QTest::keyClick(target, Qt::Key_Backspace);
    QTest::keyClicks(target, text);
}

void GuiTest::enter(QWidget *field, const QString &text)
{
    clickInto(field);
    typeInto(field, text);
}

void GuiTest::navigate(const QObject *screen, Move move, const char *data)
{
    const auto *d = find<shell::DataControl>(screen, data);
    // In the order of Move.
    QToolButton *const buttons[] = {d->firstButton(), d->previousButton(), d->nextButton(),
                                    d->lastButton()};
    // The enum's value is the index: Move::Next is 2 and picks nextButton().
    QTest::mouseClick(buttons[static_cast<int>(move)], Qt::LeftButton);
}

QWidget *GuiTest::focused()
{
    return QApplication::focusWidget();
}

void GuiTest::click(QAbstractButton *button)
{
    // A click on a disabled button would do nothing, and the test would go on as if it had been
    // pressed.
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

void GuiTest::tab(QWidget *from)
{
    QTest::keyClick(from, Qt::Key_Tab);
}

void GuiTest::closeSlip(QWidget *slip)
{
    QVERIFY(slip);
    QTest::keyClick(slip, Qt::Key_Return);
    QElapsedTimer steady;
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        // The timer runs only while the main window is active, and losing the activation starts
        // the count again. Active at 40 ms, lost at 200 and back at 260, the wait ends at about
        // 560 ms; five seconds without such a stretch fail the test.
        if (QApplication::activeWindow() != record()) {
            steady.invalidate();
        } else if (!steady.isValid()) {
            steady.start();
        } else if (steady.elapsed() >= 300) {
            return;
        }
        QTest::qWait(10);
    }
    QFAIL("the main window did not keep the activation after the slip closed");
}

QList<QStringList> GuiTest::rows(const QString &table) const
{
    return tableRows(database(), table);
}

void GuiTest::insert(const QString &table, const QVariantMap &row)
{
    insertRow(database(), table, row);
}

void GuiTest::execute(const QString &sql, const QString &table)
{
    // Statements run here go past the record sets, so noteWrite names the table that changed. On
    // the file, a statement that fails returns before that.
    if (database().onServer()) {
        columnOf(database(), sql);
        database().noteWrite(table);
        return;
    }
    QSqlQuery q(database().connection());
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    database().noteWrite(table);
}

void GuiTest::refuseWrites(const QString &table, const QString &event, const QString &message)
{
    // Named after the table alone, so a table can have one refusal at a time, and allowWrites can
    // build the same name to drop it.
    const QString trigger = QStringLiteral("refuse_") + table;
    QString quotedMessage = message;
    // A quote inside an SQL string is doubled: can't becomes can''t.
    quotedMessage.replace(u'\'', QStringLiteral("''"));
    if (!database().onServer()) {
        execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 "
                               "BEGIN SELECT RAISE(ABORT, '%4'); END")
                    .arg(trigger, event, table, quotedMessage),
                table);
        return;
    }
    // A PostgreSQL trigger calls a function, which must exist first; SQLite takes the action in
    // the trigger's own body.
    execute(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                           "$body$ BEGIN RAISE EXCEPTION '%2'; END $body$")
                .arg(trigger, quotedMessage),
            table);
    execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                .arg(trigger, event, table),
            table);
}

void GuiTest::allowWrites(const QString &table)
{
    const QString trigger = QStringLiteral("refuse_") + table;
    if (!database().onServer()) {
        execute(QStringLiteral("DROP TRIGGER %1").arg(trigger), table);
        return;
    }
    // The trigger goes first, as PostgreSQL refuses to drop a function that a trigger still uses.
    execute(QStringLiteral("DROP TRIGGER %1 ON %2").arg(trigger, table), table);
    execute(QStringLiteral("DROP FUNCTION %1()").arg(trigger), table);
}

} // namespace wardlyn::test
