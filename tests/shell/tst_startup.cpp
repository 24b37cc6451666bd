// The start-up screen and the main window, driven as the operator does.
#include "shell/password.h"
#include "shell/record.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "toolkit/controls.h"
#include "toolkit/fields.h"
#include "toolkit/messages.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace wardlyn;

// Starts the program inside the test process by calling start() with a command line, then types
// and clicks in the windows that Session::current() gives: first the start-up screen, then, after
// the right password, the Record window. Before each test and each data row, init makes a fresh
// temporary directory and a ScriptedResponder, from which the tests read the messages shown;
// cleanup takes everything down again. A settings or database file that a test prepares must be
// written before startSplash or login. A refused start is judged by startExitCode, the message and
// the absence of a session.
class StartupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Gathers the texts of the program's messages. take hands them over and leaves the list empty,
    // while texts and last only look at them.
    std::unique_ptr<shell::ScriptedResponder> responder;

    QString db() const { return dir->filePath(QStringLiteral("Hospital.mdb")); }
    QString ini() const { return dir->filePath(QStringLiteral("wardlyn.ini")); }

    // The start-up screen's controls, found by name.
    static shell::TextField *passwordBox(const shell::frmSplash *s)
    {
        return shell::control<shell::TextField>(s, QStringLiteral("Text1"));
    }
    static QPushButton *startButton(const shell::frmSplash *s)
    {
        return shell::control<QPushButton>(s, QStringLiteral("Command1"));
    }
    static QPushButton *cancelButton(const shell::frmSplash *s)
    {
        return shell::control<QPushButton>(s, QStringLiteral("Command2"));
    }
    static QLabel *label(const shell::frmSplash *s, const char *name)
    {
        return shell::control<QLabel>(s, QLatin1String(name));
    }

    // Returns null when the start is refused. Session::current() is asked only after success,
    // since there is no session after a refusal.
    shell::frmSplash *startSplash()
    {
        if (!start({QStringLiteral("wardlyn"), QStringLiteral("--database"), db(),
                    QStringLiteral("--settings"), ini()}))
            return nullptr;
        return shell::Session::current()->splash();
    }

    // Works only while the default password is in force, that is, when the settings file holds no
    // hash of another one. Returns null if the start or the password is refused.
    shell::Record *login()
    {
        shell::frmSplash *s = startSplash();
        if (!s)
            return nullptr;
        QTest::keyClicks(passwordBox(s), QStringLiteral("patient"));
        startButton(s)->click();
        return shell::Session::current()->record();
    }

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        responder = std::make_unique<shell::ScriptedResponder>();
    }
    void cleanup()
    {
        // The session goes first, while the responder and the directory it was started with still
        // exist. After a refused start there is none, and deleting null does nothing.
        delete shell::Session::current();
        responder.reset();
        dir.reset();
    }

    void splashLooksAsSpecified()
    {
        shell::frmSplash *s = startSplash();
        QVERIFY(s);
        QCOMPARE(s->objectName(), QStringLiteral("frmSplash"));
        QCOMPARE(label(s, "Label1")->text(), QStringLiteral("Wardlyn"));
        QCOMPARE(label(s, "Label2")->text(), QStringLiteral("Enter Password"));
        QCOMPARE(startButton(s)->text(), QStringLiteral("Start"));
        QCOMPARE(cancelButton(s)->text(), QStringLiteral("Cancel"));
        QVERIFY(startButton(s)->isEnabled());
        QCOMPARE(passwordBox(s)->echoMode(), QLineEdit::Password);
        QTest::keyClicks(passwordBox(s), QStringLiteral("ab1"));
        // displayText gives what is drawn, while text would give "ab1". The stars must be
        // asterisks and not another masking character that the style may prefer.
        QCOMPARE(passwordBox(s)->displayText(), QStringLiteral("***"));
        passwordBox(s)->clear();
        QVERIFY(!label(s, "Image1")->pixmap().isNull());
        QVERIFY(!(s->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(s->windowFlags() & Qt::WindowMinMaxButtonsHint));
        for (const char *name : {"Label1", "Frame2", "Image1", "Label7", "Label8", "Label2",
                                 "Text1", "Command1", "Command2"})
            QVERIFY2(s->findChild<QWidget *>(QLatin1String(name)), name);
        s->show();
        // No widget has the focus until its window is active, so this wait must come before the
        // focus is looked at.
        QVERIFY(QTest::qWaitForWindowActive(s));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(passwordBox(s)));
    }

    // The desktop finds the program's menu entry and icon by this name, and
    // every window's corner shows the emblem at the size it asks for.
    void tellsTheDesktopWhichProgramItIs()
    {
        QVERIFY(startSplash());
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(WARDLYN_APP_ID));
        // availableSizes lists the sizes the icon really holds, so a missing one is not hidden by
        // scaling another.
        const QIcon icon = QGuiApplication::windowIcon();
        for (const int side : {16, 32, 64, 128, 256})
            QVERIFY2(icon.availableSizes().contains(QSize(side, side)),
                     qPrintable(QString::number(side)));
    }

    void wrongPasswordIsRefused_data()
    {
        // Apart from the empty entry and the last one, each row is the right password with only
        // its case, a blank or its length changed. Together they show that the entry is neither
        // trimmed nor compared without regard to case.
        QTest::addColumn<QString>("entry");
        QTest::addRow("empty") << QString();
        QTest::addRow("upper case") << QStringLiteral("PATIENT");
        QTest::addRow("one capital") << QStringLiteral("Patient");
        QTest::addRow("leading blank") << QStringLiteral(" patient");
        QTest::addRow("trailing blank") << QStringLiteral("patient ");
        QTest::addRow("prefix") << QStringLiteral("patien");
        QTest::addRow("other") << QStringLiteral("hospital");
    }
    void wrongPasswordIsRefused()
    {
        QFETCH(QString, entry);
        shell::frmSplash *s = startSplash();
        QVERIFY(s);
        QTest::keyClicks(passwordBox(s), entry);
        startButton(s)->click();
        // Comparing the whole list also checks that exactly one message was shown.
        QCOMPARE(responder->take(), QStringList{QStringLiteral("Your password is wrong")});
        QVERIFY(passwordBox(s)->text().isEmpty());
        // The same screen must stay in place for the next try, not a new one.
        QCOMPARE(shell::Session::current()->splash(), s);
        QVERIFY(!shell::Session::current()->record());
    }

    void rightPasswordAfterManyWrongOnes()
    {
        shell::frmSplash *s = startSplash();
        QVERIFY(s);
        for (int i = 0; i < 5; ++i) {
            // Nothing clears the box here; the loop relies on the program emptying it after each
            // refusal. Otherwise the second entry would read "wrong0wrong1" and the right password
            // at the end would fail too.
            QTest::keyClicks(passwordBox(s), QStringLiteral("wrong%1").arg(i));
            startButton(s)->click();
        }
        QCOMPARE(responder->take().size(), 5);
        QTest::keyClicks(passwordBox(s), QStringLiteral("patient"));
        startButton(s)->click();
        // take has emptied the list above, so any text found here would come from the right
        // password.
        QVERIFY(responder->texts().isEmpty());
        shell::Record *record = shell::Session::current()->record();
        QVERIFY(record);
        QCOMPARE(record->objectName(), QStringLiteral("Record"));
        QCOMPARE(record->windowTitle(), QStringLiteral("Hospital"));
        QVERIFY(record->isMaximized() || record->windowState() & Qt::WindowMaximized);
        // The start-up screen may go only when the event loop runs again, so its end is waited
        // for.
        QTRY_VERIFY(!shell::Session::current()->splash());
    }

    void cancelEndsWithoutMainWindow()
    {
        shell::frmSplash *s = startSplash();
        QVERIFY(s);
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        cancelButton(s)->click();
        // Cancel may take down the whole session or only the screen; either counts, as long as no
        // main window appears.
        QTRY_VERIFY(!shell::Session::current() || !shell::Session::current()->splash());
        QVERIFY(!shell::Session::current() || !shell::Session::current()->record());
    }

    void closingTheSplashOtherwiseThanByStartEndsTheProgram_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("Cancel") << QStringLiteral("cancel");
        QTest::addRow("the window manager's close") << QStringLiteral("close");
        QTest::addRow("the right password") << QStringLiteral("start");
    }
    void closingTheSplashOtherwiseThanByStartEndsTheProgram()
    {
        // The start-up screen is a tool window, whose closing alone would
        // leave the program running with no window at all.
        QFETCH(QString, how);
        shell::frmSplash *s = startSplash();
        QVERIFY(s);
        // The spy must exist before the screen is closed, since it records only signals sent after
        // its making.
        QSignalSpy declined(s, &shell::frmSplash::declined);
        if (how == QLatin1String("cancel")) {
            cancelButton(s)->click();
        } else if (how == QLatin1String("close")) {
            s->close();
        } else {
            QTest::keyClicks(passwordBox(s), QStringLiteral("patient"));
            startButton(s)->click();
        }
        // Exactly one signal is expected for both Cancel and the window manager's close, so
        // reporting the same closing twice fails as well.
        QCOMPARE(declined.count(), how == QLatin1String("start") ? 0 : 1);
        QCOMPARE(bool(shell::Session::current()->record()), how == QLatin1String("start"));
    }

    void passwordIsStoredOnlyAsHash()
    {
        // No password is entered: the start alone must already have written the hash of the
        // default password to the new settings file.
        QVERIFY(startSplash());
        QFile f(ini());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        QVERIFY(content.contains("argon2id"));
        QVERIFY(!content.contains("patient"));
    }

    void changedPasswordReplacesDefault()
    {
        {
            // The inner scope ends the Settings object before the program opens the same file.
            shell::Settings settings(ini());
            QVERIFY(
                settings.setPasswordHash(shell::PasswordCheck::hash(QStringLiteral("Ward 7!"))));
        }
        shell::frmSplash *s = startSplash();
        QVERIFY(s);
        QTest::keyClicks(passwordBox(s), QStringLiteral("patient"));
        startButton(s)->click();
        QCOMPARE(responder->take(), QStringList{QStringLiteral("Your password is wrong")});
        QTest::keyClicks(passwordBox(s), QStringLiteral("Ward 7!"));
        startButton(s)->click();
        QVERIFY(shell::Session::current()->record());
    }

    void menuTree()
    {
        shell::Record *record = login();
        QVERIFY(record);

        // Object name and text are joined so that one comparison covers both, and the order of the
        // menus as well. The & marks the access key and is part of the text.
        QStringList top;
        for (QAction *a : record->menuBar()->actions())
            top << a->objectName() + QLatin1Char('=') + a->text();
        QCOMPARE(top, (QStringList{"mnuInquiry=&Inquiry", "mnuRegistration=&Registration",
                                   "Transaction=&Transaction", "mnuBilling=&Billing",
                                   "mnuRecord=R&ecord", "Info=Re&port", "mnuHelp=Hel&p",
                                   "mnuExit=E&xit"}));
        // An item with a shortcut adds an extra entry to the list, so any shortcut makes the
        // comparison below fail.
        auto items = [&](const char *menu) {
            QStringList out;
            for (QAction *a : record->menu(QLatin1String(menu))->actions()) {
                out << a->objectName() + QLatin1Char('=') + a->text();
                if (!a->shortcut().isEmpty())
                    out << QStringLiteral("shortcut!");
            }
            return out;
        };
        QCOMPARE(items("mnuInquiry"),
                 (QStringList{"mnuAvailable=Beds Availability", "mnuBedBoard=Bed Board",
                              "mnuFaculies=Faculties", "mnuFacilities=Facilities",
                              "mnuContact=Contact"}));
        QCOMPARE(items("mnuRegistration"),
                 (QStringList{"mnuAdInt=Admission Intimation", "mnuDisInt=Discharge Intimation"}));
        QCOMPARE(items("Transaction"), (QStringList{"mnuTransInt=Transfer Intimation"}));
        QCOMPARE(items("mnuBilling"), (QStringList{"mnuOther=Test Bill", "tbill=Treatment Bill",
                                                   "mnuDisBill=Discharge Bill"}));
        QCOMPARE(items("Info"),
                 (QStringList{"Report1=Total Entry Report", "Report2=Treatment Transaction Report",
                              "ptransaction=Patient's Transaction"}));
        QVERIFY(record->action(QStringLiteral("mnuExit"))->isEnabled());
    }

    void exitEndsProgram()
    {
        shell::Record *record = login();
        QVERIFY(record);
        // The window may be hidden or deleted by Exit. QPointer turns null on deletion, where a
        // plain pointer would be left dangling.
        QPointer<shell::Record> watch(record);
        record->action(QStringLiteral("mnuExit"))->trigger();
        QTRY_VERIFY(!watch || !watch->isVisible());
    }

    void mainWindowComesBackAsTheOperatorLeftIt_data()
    {
        // Where the operator leaves the window before Exit (empty: left
        // maximised, as it opens at first), or, for no run before, what
        // the settings file holds; and how the next start shows it.
        QTest::addColumn<QRect>("left");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("expected");
        QTest::addRow("maximised") << QRect() << QByteArray() << "maximised";
        QTest::addRow("a place and size of its own")
            << QRect(60, 50, 700, 500) << QByteArray() << "as left";
        // The size can still be kept here, so the test expects 700 by 500 again and only a new
        // position.
        QTest::addRow("off every screen")
            << QRect(5000, 4000, 700, 500) << QByteArray() << "on the screen";
        // The text must not be empty, because empty settings tell the test to make a first run
        // instead of writing the file.
        QTest::addRow("the first start") << QRect() << QByteArray("[window]\n") << "maximised";
        QTest::addRow("settings that hold no geometry")
            << QRect() << QByteArray("[window]\ngeometry=bm90IGEgZ2VvbWV0cnk=\n") << "maximised";
    }

    void mainWindowComesBackAsTheOperatorLeftIt()
    {
        QFETCH(QRect, left);
        QFETCH(QByteArray, settings);
        QFETCH(QString, expected);
        // The settings file comes about in one of two ways: a first run that ends through Exit, or
        // the text of the row. The login further down then reads it.
        if (settings.isEmpty()) {
            shell::Record *record = login();
            QVERIFY(record);
            if (left.isValid()) {
                // The window opens maximised, so it must leave that state before a position and
                // size of its own can hold.
                record->showNormal();
                record->setGeometry(left);
                // The window system may carry out the change later. Leaving through Exit before
                // that could store the old state.
                QTRY_VERIFY(!record->isMaximized());
                QTRY_COMPARE(record->size(), left.size());
            }
            record->action(QStringLiteral("mnuExit"))->trigger();
        } else {
            writeFile(ini(), settings);
        }
        // A file written from a row holds no password hash, so the default password that login
        // types still works.
        shell::Record *record = login();
        QVERIFY(record);
        QVERIFY(QTest::qWaitForWindowExposed(record));
        const QRect screen = record->screen()->availableGeometry();
        if (expected == QLatin1String("maximised")) {
            QTRY_VERIFY(record->isMaximized());
            return;
        }
        QVERIFY(!record->isMaximized());
        QTRY_COMPARE(record->size(), left.size());
        // A window left on the screen must return to the exact place. For one left outside, only
        // the top left corner must be on the available area, so a small screen may still cut off
        // the far edges.
        if (expected == QLatin1String("as left"))
            QTRY_COMPARE(record->geometry(), left);
        else
            QTRY_VERIFY2(screen.contains(record->geometry().topLeft()),
                         qPrintable(QStringLiteral("%1,%2").arg(record->x()).arg(record->y())));
    }

    void unusableDatabaseIsReportedWithoutStarting()
    {
        QFile text(db());
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("name,bed\nsomebody,12\n");
        text.close();
        // The file exists but is plain text, so the start must end with a message and not set up a
        // new database in its place.
        QVERIFY(!startSplash());
        QCOMPARE(startExitCode(), 1);
        QCOMPARE(responder->texts().size(), 1);
        QVERIFY(responder->last().contains(QStringLiteral("not a Wardlyn database")));
        QVERIFY(!shell::Session::current());
    }

    static QByteArray fileHash(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // QVERIFY returns only from this helper: after a failure the test is marked as failed, but the
    // calling function goes on. Empty content still creates the file.
    void writeFile(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The start is refused with one message that names the settings file; the
    // file is as it was.
    void checkRefusedStart(const QString &expected)
    {
        const QByteArray before = fileHash(ini());
        // Even an empty file has a hash, so an empty result means that the settings file is
        // missing, and the comparison at the end would prove nothing.
        QVERIFY(!before.isEmpty());
        QVERIFY(!startSplash());
        QCOMPARE(startExitCode(), 1);
        QVERIFY(!shell::Session::current());
        QCOMPARE(responder->texts().size(), 1);
        QVERIFY2(responder->last().contains(QDir::toNativeSeparators(ini())),
                 qPrintable(responder->last()));
        QVERIFY2(responder->last().contains(expected), qPrintable(responder->last()));
        QCOMPARE(fileHash(ini()), before);
        // The settings must be judged before the database is touched, so no new database may
        // appear.
        QVERIFY(!QFile::exists(db()));
    }

    void settingsFileThatIsNotIniStopsTheStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QByteArray noise;
        quint32 x = 12345;
        // The start value is fixed, so every run tests the same 512 bytes. The unsigned arithmetic
        // wraps at 32 bits, and the top 8 bits are taken because the low bits of such a generator
        // repeat soon: the first step gives 3554416254, whose top byte is 211.
        for (int i = 0; i < 512; ++i) {
            x = x * 1103515245u + 12345u;
            noise.append(char(x >> 24));
        }
        QTest::addRow("random bytes") << noise << "binary data";
        QTest::addRow("a picture")
            << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000100000001008020000")
            << "binary data";
        QTest::addRow("comma-separated text")
            << QByteArray("name,bed\nsomebody,12\n") << "line 1 is neither";
        // The literal is split after \xdf because the following e is itself a hexadecimal digit
        // and would be drawn into the escape. In UTF-8 the byte df needs a continuation byte after
        // it, which e is not.
        QTest::addRow("text not in UTF-8") << QByteArray("[database]\npath=C:\\Stra\xdf"
                                                         "e\\Hospital.mdb\n")
                                           << "UTF-8";
        // Lines are counted from 1 with section headers included: [database], the path, then the
        // stray line as number 3.
        QTest::addRow("a stray line among settings")
            << QByteArray("[database]\npath=/srv/Hospital.mdb\nstart in ward B\n[password]\n")
            << "line 3 is neither";
    }
    void settingsFileThatIsNotIniStopsTheStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        writeFile(ini(), content);
        checkRefusedStart(expected);
    }

    void settingsFileInTheFormsOfIniStarts_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addRow("empty file") << QByteArray();
        QTest::addRow("comments and blank lines")
            << QByteArray("; Wardlyn\n# desk 2\n\n[faculty]\ndoctors=Dr. A, Dr. B\n");
        // The mark stands before the first bracket, so it must be skipped for the section header
        // to be recognised.
        QTest::addRow("Windows line ends and a byte-order mark")
            << QByteArray("\xef\xbb\xbf[faculty]\r\ndoctors=Dr. A\r\n");
        // The file holds a backslash at the line's end. "Dr. B" has neither brackets nor an equals
        // sign and would be refused as a stray line if it did not belong to the value before it.
        QTest::addRow("a value going on in the next line")
            << QByteArray("[faculty]\ndoctors=Dr. A, \\\nDr. B\n");
    }
    void settingsFileInTheFormsOfIniStarts()
    {
        QFETCH(QByteArray, content);
        writeFile(ini(), content);
        QVERIFY2(startSplash(), qPrintable(responder->texts().join(QLatin1Char('|'))));
        QVERIFY(responder->texts().isEmpty());
    }

    void unreadablePasswordHashStopsTheStart_data()
    {
        QTest::addColumn<QString>("stored");
        const QString good = shell::PasswordCheck::hash(QStringLiteral("patient"));
        QTest::addRow("empty, set on purpose") << QString();
        // This row and the next keep the beginning of a real hash, so a check of the prefix alone
        // would not notice the damage.
        QTest::addRow("cut short at the end") << good.chopped(4);
        QTest::addRow("cut in the middle") << good.left(40);
        // The last $ separates the salt from the digest, so three places before it lies within the
        // salt, and ! is no Base64 character. The copy is needed because replace changes the
        // string in place.
        QTest::addRow("a character changed in the salt")
            << QString(good).replace(good.lastIndexOf(QLatin1Char('$')) - 3, 1, QLatin1Char('!'));
        QTest::addRow("parameters out of range") << QString(good).replace(
            QRegularExpression(QStringLiteral("m=[0-9]+")), QStringLiteral("m=0"));
        QTest::addRow("bcrypt hash")
            << QStringLiteral("$2y$10$N9qo8uLOickgx2ZMRZoMyeIjZAgcfl7p92ldGxad68LJZdL17lhWy");
        // A password in clear text must not be accepted as such, even though it is the right one.
        QTest::addRow("the password in the clear") << QStringLiteral("patient");
    }
    void unreadablePasswordHashStopsTheStart()
    {
        QFETCH(QString, stored);
        {
            QSettings s(ini(), QSettings::IniFormat);
            s.setValue(QStringLiteral("password/hash"), stored);
            // The file must be on disk before the start reads it, and the status checked next
            // tells whether the writing worked.
            s.sync();
            QCOMPARE(s.status(), QSettings::NoError);
        }
        // The message has to name the way out: --set-password replaces a hash that cannot be read.
        checkRefusedStart(QStringLiteral("--set-password"));
        QVERIFY(responder->last().contains(QStringLiteral("cannot be read")));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addRow("help") << QStringList{QStringLiteral("--help")} << 0;
        QTest::addRow("version") << QStringList{QStringLiteral("--version")} << 0;
        QTest::addRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << 2;
        QTest::addRow("stray argument") << QStringList{QStringLiteral("extra")} << 2;
        QTest::addRow("database without path") << QStringList{QStringLiteral("--database")} << 2;
        QTest::addRow("check and backup together")
            << QStringList{QStringLiteral("--check"), QStringLiteral("--backup=copy.mdb")} << 2;
        QTest::addRow("password and check together")
            << QStringList{QStringLiteral("--set-password"), QStringLiteral("--check")} << 2;
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        // start returns false here for --help and --version too, so false means only that no
        // session is to be run; the exit code tells success from error. The program's name comes
        // first, as in a real argument list.
        QVERIFY(!start(QStringList{QStringLiteral("wardlyn")} + arguments));
        QCOMPARE(startExitCode(), code);
        QVERIFY(!shell::Session::current());
        QVERIFY(!QFile::exists(db()));
    }
};

// Unlike the terminal tests, these need a full QApplication, since they create widgets.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
