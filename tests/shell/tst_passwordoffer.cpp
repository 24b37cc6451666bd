// After the login with the default start-up password: the program says so
// and offers to change it at once, in a masked dialog that asks twice.
#include "shell/newpassword.h"
#include "shell/password.h"
#include "shell/record.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "toolkit/controls.h"
#include "toolkit/fields.h"
#include "toolkit/messages.h"

#include "../support/passwordoffer.h"
#include "../support/programrun.h"
#include "../support/realboxes.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace wardlyn;

// Each case starts the whole program inside the test process, types a password at the start-up
// screen and looks at the dialog that follows. A fresh folder per case means a new database and
// settings file, so the password begins as the default one, "patient", unless the case stores
// another first. The scripted responder gathers the texts of message boxes, and the cases compare
// them; one case uses real boxes instead. Results are read twice over, from the settings file and
// from the running session. Cases that start the program twice delete the first session before the
// second start and keep the folder.
class PasswordOfferTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Held by pointer so that a case can end it before cleanup does, as offerWithRealBoxes must.
    std::unique_ptr<shell::ScriptedResponder> responder;

    // Both paths hang on dir, so they may be asked for only between init and cleanup; outside that
    // span dir is null.
    QString db() const { return dir->filePath(QStringLiteral("Hospital.mdb")); }
    QString ini() const { return dir->filePath(QStringLiteral("wardlyn.ini")); }

    // Starts the program and types the password at the start-up screen.
    static bool login(const QString &db, const QString &ini, const QString &password)
    {
        // A start that fails ends here, since the lines below need a session with a splash to type
        // into.
        if (!start({QStringLiteral("wardlyn"), QStringLiteral("--database"), db,
                    QStringLiteral("--settings"), ini}))
            return false;
        shell::frmSplash *s = shell::Session::current()->splash();
        QTest::keyClicks(shell::control<shell::TextField>(s, QStringLiteral("Text1")), password);
        shell::control<QPushButton>(s, QStringLiteral("Command1"))->click();
        // Read straight after the click, with no waiting: the login counts only if the record
        // window is there when the click returns. A refused password gives null and so false,
        // while the session lives on with its start-up screen.
        return shell::Session::current()->record();
    }
    bool login(const QString &password = QStringLiteral("patient"))
    {
        return login(db(), ini(), password);
    }
    // Opens the settings by path at each call, so no Settings object stays open in the test while
    // the program writes the same file.
    QString storedHash() const { return shell::Settings(ini()).passwordHash(); }

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        responder = std::make_unique<shell::ScriptedResponder>();
    }
    void cleanup()
    {
        // Qt Test runs this after a failed case too, so a session may or may not exist; deleting
        // null does nothing. The session goes first because it works on files in dir, and the
        // folder goes last because its destructor removes those files.
        delete shell::Session::current();
        responder.reset();
        dir.reset();
    }

    void defaultPasswordIsOfferedToBeChanged()
    {
        QVERIFY(login());
        QDialog *offer = test::passwordOffer();
        QVERIFY(offer);
        QVERIFY(offer->isModal());
        // The helper and the session must mean the same dialog, as later checks ask now the one,
        // now the other.
        QCOMPARE(offer, shell::Session::current()->passwordOffer());
        QVERIFY(shell::control<QLabel>(offer, QStringLiteral("Label1"))
                    ->text()
                    .contains(QStringLiteral("still the default one")));
        // Both entries are checked, since a single unmasked one would show the password. The name
        // is passed to QVERIFY2 so that a failure tells which field is missing.
        for (const char *name : {"Text1", "Text2"}) {
            auto *entry = shell::control<QLineEdit>(offer, QLatin1String(name));
            QVERIFY2(entry, name);
            QCOMPARE(entry->echoMode(), QLineEdit::Password);
        }
        QVERIFY(
            test::changeAtTheOffer(QStringLiteral("Ward seven 7"), QStringLiteral("Ward seven 7")));
        // The whole list is compared, so a second message fails the case as surely as a wrong path
        // would.
        QCOMPARE(responder->take(),
                 QStringList{QStringLiteral("The start-up password has been changed in %1.")
                                 .arg(QDir::toNativeSeparators(ini()))});
        // QTRY_VERIFY keeps the event loop running while it waits, so the dialog may close after
        // the click has returned.
        QTRY_VERIFY(!shell::Session::current()->passwordOffer());
        // Stored as the terminal's --set-password stores it, and taken at once.
        QVERIFY(shell::PasswordCheck::wellFormed(storedHash()));
        QVERIFY(shell::PasswordCheck::verify(QStringLiteral("Ward seven 7"), storedHash()));
        QVERIFY(!shell::PasswordCheck::verify(QStringLiteral("patient"), storedHash()));
        // The lines above ask the settings file, these two the running session: a change that
        // reached only one of them would be caught here.
        QVERIFY(shell::Session::current()->passwordMatches(QStringLiteral("Ward seven 7")));
        QVERIFY(!shell::Session::current()->passwordMatches(QStringLiteral("patient")));

        // The next start takes the new password only, and offers nothing.
        delete shell::Session::current();
        // Called without an argument, login types "patient", which is now the wrong password. The
        // session it leaves is used again below for the right one.
        QVERIFY(!login());
        QCOMPARE(responder->take(), QStringList{QStringLiteral("Your password is wrong")});
        shell::frmSplash *s = shell::Session::current()->splash();
        // Nothing is cleared by the test before typing. If the refused "patient" stayed in front
        // of the new text, the entry would be wrong and record() below would be null.
        QTest::keyClicks(shell::control<shell::TextField>(s, QStringLiteral("Text1")),
                         QStringLiteral("Ward seven 7"));
        shell::control<QPushButton>(s, QStringLiteral("Command1"))->click();
        QVERIFY(shell::Session::current()->record());
        QVERIFY(!test::passwordOffer(500));
    }

    void refusedEntriesKeepTheDefault_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("refusal");
        // "Ward 77" is 4 + 1 + 2 = 7 characters, one short of the limit.
        QTest::addRow("seven characters")
            << QStringLiteral("Ward 77") << QStringLiteral("Ward 77")
            << QStringLiteral("A password must have at least 8 characters; nothing was changed.");
        // Each of these letters takes two UTF-16 units, so QString::size() gives 14 for the seven
        // of them. A check by size() would let them pass; the refusal shows that characters are
        // counted.
        QTest::addRow("seven characters beyond the first plane")
            << QStringLiteral("\U0001D538\U0001D539\U0001D53B\U0001D53C\U0001D53D\U0001D53E"
                              "\U0001D540")
            << QStringLiteral("\U0001D538\U0001D539\U0001D53B\U0001D53C\U0001D53D\U0001D53E"
                              "\U0001D540")
            << QStringLiteral("A password must have at least 8 characters; nothing was changed.");
        // Both entries have 12 characters and differ only in the last, so length cannot be the
        // reason for the refusal.
        QTest::addRow("entries differ")
            << QStringLiteral("Ward seven 7") << QStringLiteral("Ward seven 8")
            << QStringLiteral("The two entries differ; nothing was changed.");
        QTest::addRow("nothing typed")
            << QString() << QString() << QStringLiteral("No password given; nothing was changed.");
        // Ten blanks are long enough for the length rule, so this row reaches the rule on blanks.
        QTest::addRow("blanks only")
            << QStringLiteral("          ") << QStringLiteral("          ")
            << QStringLiteral("A password of blanks only is not allowed; nothing was changed.");
    }
    void refusedEntriesKeepTheDefault()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, refusal);
        QVERIFY(login());
        // Kept as text and compared as text later, which is stricter than verifying the password:
        // a hash written anew would show as well.
        const QString before = storedHash();
        QVERIFY(test::changeAtTheOffer(first, second));
        QCOMPARE(responder->take(), QStringList{refusal});
        // The dialog stays, emptied, for another try.
        QDialog *offer = shell::Session::current()->passwordOffer();
        QVERIFY(offer && offer->isVisible());
        // Both fields must be empty, or the refused text could mix with the next try, which is
        // made in this same dialog.
        QVERIFY(shell::control<QLineEdit>(offer, QStringLiteral("Text1"))->text().isEmpty());
        QVERIFY(shell::control<QLineEdit>(offer, QStringLiteral("Text2"))->text().isEmpty());
        QCOMPARE(storedHash(), before);
        QVERIFY(shell::Session::current()->passwordMatches(QStringLiteral("patient")));
        // A right pair after a refused one is taken.
        QVERIFY(
            test::changeAtTheOffer(QStringLiteral("Ward seven 7"), QStringLiteral("Ward seven 7")));
        QVERIFY(shell::PasswordCheck::verify(QStringLiteral("Ward seven 7"), storedHash()));
    }

    void laterKeepsTheDefaultAndEachStartAsksAgain()
    {
        QVERIFY(login());
        const QString before = storedHash();
        QVERIFY(test::declineTheOffer());
        QTRY_VERIFY(!shell::Session::current()->passwordOffer());
        QCOMPARE(storedHash(), before);
        // Declining is silent: neither a confirmation nor a warning may have been shown since the
        // start.
        QVERIFY(responder->texts().isEmpty());
        // Only the session ends here. The folder and its settings file stay, so the second start
        // meets the same stored hash and has to ask again.
        delete shell::Session::current();
        QVERIFY(login());
        QVERIFY(test::passwordOffer());
    }

    void ownPasswordIsNotOffered()
    {
        {
            // The inner block ends this Settings object before the program opens the same file.
            shell::Settings settings(ini());
            QVERIFY(shell::PasswordCheck::store(QStringLiteral("Ward seven 7"), settings));
        }
        QVERIFY(login(QStringLiteral("Ward seven 7")));
        QVERIFY(!test::passwordOffer(500));
        QVERIFY(responder->texts().isEmpty());
    }

    void offerWithRealBoxes()
    {
        // The operator's boxes, not the scripted ones: the refusal and the
        // confirmation are real modal boxes over the modal dialog.
        responder.reset();
        test::RealBoxes boxes;
        QVERIFY(login());
        QVERIFY(test::changeAtTheOffer(QStringLiteral("short"), QStringLiteral("short")));
        // texts() keeps what was shown, so the count grows from 1 for the refusal of "short", with
        // its five characters, to 2 for the confirmation, which is then found at index 1.
        QTRY_COMPARE(boxes.texts().size(), 1);
        QVERIFY(shell::Session::current()->passwordOffer());
        QVERIFY(
            test::changeAtTheOffer(QStringLiteral("Ward seven 7"), QStringLiteral("Ward seven 7")));
        QTRY_COMPARE(boxes.texts().size(), 2);
        QVERIFY(boxes.texts().at(1).startsWith(QStringLiteral("The start-up password has been")));
        QTRY_VERIFY(!shell::Session::current()->passwordOffer());
        // The operator goes on in the main window.
        QVERIFY(QTest::qWaitForWindowActive(shell::Session::current()->record()));
        QVERIFY(shell::PasswordCheck::verify(QStringLiteral("Ward seven 7"), storedHash()));
    }

    void convertedFileIsToldWithItsCopy()
    {
        // Must come before login, because the start is what finds the earlier file and converts
        // it.
        test::makeEarlierFile(db());
        QVERIFY(login());
        QTRY_COMPARE(responder->texts().size(), 1);
        // The end of the copy's name is chosen by the program, so the copy is found by pattern.
        // There must be exactly one, and the message must give its full path.
        const QStringList copies =
            QDir(dir->path())
                .entryList({QStringLiteral("Hospital.mdb.before-conversion-*")}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QVERIFY2(responder->last().contains(QDir::toNativeSeparators(dir->filePath(copies[0]))),
                 qPrintable(responder->last()));
        QVERIFY(responder->last().contains(QStringLiteral("has been converted")));
        // Then the offer, since the default password was typed.
        QVERIFY(test::declineTheOffer());
    }
};

// QTEST_MAIN sets up a full application with widgets, which the dialogs and simulated keys need.
QTEST_MAIN(PasswordOfferTest)
#include "tst_passwordoffer.moc"
