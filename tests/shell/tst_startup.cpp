// The start-up screen and the main window, driven as the operator does.
#include "shell/password.h"
#include "shell/record.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "shell/toolkit/fields.h"
#include "shell/toolkit/messages.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace wardlyn;

class StartupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<shell::ScriptedResponder> responder;

    QString db() const { return dir->filePath(QStringLiteral("Hospital.mdb")); }
    QString ini() const { return dir->filePath(QStringLiteral("wardlyn.ini")); }

    shell::frmSplash *startSplash()
    {
        if (!start({QStringLiteral("wardlyn"), QStringLiteral("--database"), db(),
                    QStringLiteral("--settings"), ini()}))
            return nullptr;
        return shell::Session::current()->splash();
    }

    shell::Record *login()
    {
        shell::frmSplash *s = startSplash();
        if (!s)
            return nullptr;
        QTest::keyClicks(s->Text1, QStringLiteral("patient"));
        s->Command1->click();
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
        delete shell::Session::current();
        responder.reset();
        dir.reset();
    }

    void splashLooksAsSpecified()
    {
        shell::frmSplash *s = startSplash();
        QVERIFY(s);
        QCOMPARE(s->objectName(), QStringLiteral("frmSplash"));
        QCOMPARE(s->Label1->text(), QStringLiteral("Wardlyn"));
        QCOMPARE(s->Label2->text(), QStringLiteral("Enter Password"));
        QCOMPARE(s->Command1->text(), QStringLiteral("Start"));
        QCOMPARE(s->Command2->text(), QStringLiteral("Cancel"));
        QVERIFY(s->Command1->isEnabled());
        QCOMPARE(s->Text1->echoMode(), QLineEdit::Password);
        QVERIFY(!s->Image1->pixmap().isNull());
        QVERIFY(!(s->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(s->windowFlags() & Qt::WindowMinMaxButtonsHint));
        for (const char *name : {"Label1", "Frame2", "Image1", "Label7", "Label8", "Label2",
                                 "Text1", "Command1", "Command2"})
            QVERIFY2(s->findChild<QWidget *>(QLatin1String(name)), name);
        s->show();
        QVERIFY(QTest::qWaitForWindowActive(s));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s->Text1));
    }

    void wrongPasswordIsRefused_data()
    {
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
        QTest::keyClicks(s->Text1, entry);
        s->Command1->click();
        QCOMPARE(responder->take(), QStringList{QStringLiteral("Your password is wrong")});
        QVERIFY(s->Text1->text().isEmpty());
        QCOMPARE(shell::Session::current()->splash(), s);
        QVERIFY(!shell::Session::current()->record());
    }

    void rightPasswordAfterManyWrongOnes()
    {
        shell::frmSplash *s = startSplash();
        QVERIFY(s);
        for (int i = 0; i < 5; ++i) {
            QTest::keyClicks(s->Text1, QStringLiteral("wrong%1").arg(i));
            s->Command1->click();
        }
        QCOMPARE(responder->take().size(), 5);
        QTest::keyClicks(s->Text1, QStringLiteral("patient"));
        s->Command1->click();
        QVERIFY(responder->texts().isEmpty());
        shell::Record *record = shell::Session::current()->record();
        QVERIFY(record);
        QCOMPARE(record->objectName(), QStringLiteral("Record"));
        QCOMPARE(record->windowTitle(), QStringLiteral("Hospital"));
        QVERIFY(record->isMaximized() || record->windowState() & Qt::WindowMaximized);
        QTRY_VERIFY(!shell::Session::current()->splash());
    }

    void cancelEndsWithoutMainWindow()
    {
        shell::frmSplash *s = startSplash();
        QVERIFY(s);
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        s->Command2->click();
        QTRY_VERIFY(!shell::Session::current() || !shell::Session::current()->splash());
        QVERIFY(!shell::Session::current() || !shell::Session::current()->record());
    }

    void passwordIsStoredOnlyAsHash()
    {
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
            shell::Settings settings(ini());
            QVERIFY(
                settings.setPasswordHash(shell::PasswordCheck::hash(QStringLiteral("Ward 7!"))));
        }
        shell::frmSplash *s = startSplash();
        QVERIFY(s);
        QTest::keyClicks(s->Text1, QStringLiteral("patient"));
        s->Command1->click();
        QCOMPARE(responder->take(), QStringList{QStringLiteral("Your password is wrong")});
        QTest::keyClicks(s->Text1, QStringLiteral("Ward 7!"));
        s->Command1->click();
        QVERIFY(shell::Session::current()->record());
    }

    void menuTree()
    {
        shell::Record *record = login();
        QVERIFY(record);

        QStringList top;
        for (QAction *a : record->menuBar()->actions())
            top << a->objectName() + QLatin1Char('=') + a->text();
        QCOMPARE(top, (QStringList{"mnuInquiry=&Inquiry", "mnuRegistration=&Registration",
                                   "Transaction=&Transaction", "mnuBilling=&Billing",
                                   "mnuRecord=R&ecord", "Info=Re&port", "mnuHelp=Hel&p",
                                   "mnuExit=E&xit"}));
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
                 (QStringList{"mnuAvailable=Beds Availability", "mnuFaculies=Faculties",
                              "mnuFacilities=Facilities", "mnuContact=Contact"}));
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
        QPointer<shell::Record> watch(record);
        record->action(QStringLiteral("mnuExit"))->trigger();
        QTRY_VERIFY(!watch || !watch->isVisible());
    }

    void unusableDatabaseIsReportedWithoutStarting()
    {
        QFile text(db());
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("name,bed\nsomebody,12\n");
        text.close();
        QVERIFY(!startSplash());
        QCOMPARE(startExitCode(), 1);
        QCOMPARE(responder->texts().size(), 1);
        QVERIFY(responder->last().contains(QStringLiteral("not a Wardlyn database")));
        QVERIFY(!shell::Session::current());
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
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QVERIFY(!start(QStringList{QStringLiteral("wardlyn")} + arguments));
        QCOMPARE(startExitCode(), code);
        QVERIFY(!shell::Session::current());
        QVERIFY(!QFile::exists(db()));
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
