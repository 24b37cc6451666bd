// A file the program may only read (found damaged before, or holding a
// trigger another program planted) is said so at the start, and every save
// on a screen is refused in plain words, with message boxes answered by a
// script and as real boxes.
#include "contacts/contact.h"
#include "data/damagemark.h"
#include "data/database.h"
#include "data/failure.h"
#include "data/foldcollation.h"
#include "data/schema.h"
#include "toolkit/fields.h"
#include "toolkit/screenhost.h"

#include "../support/guitest.h"
#include "../support/realboxes.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

using namespace wardlyn;

namespace {

// Hashes the whole content, so a change of a single byte shows. A file that cannot be opened gives
// an empty array, which differs from any real hash: even an empty file hashes to 32 bytes.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A file with one contact, and what makes it one to read only.
void makeFile(const QString &path, const QString &why)
{
    {
        // The program's own code makes the tables. The block closes that connection before the
        // file is opened again through plain SQLite.
        QString error;
        auto db = data::Database::open(path, &error);
        QVERIFY2(db, qPrintable(error));
    }
    sqlite3 *handle = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
    // SQLite stores only the name of a collation in the file, so each connection has to register
    // the function itself. Without it, a statement that compares by this collation fails.
    sqlite3_create_collation(handle, data::kFoldCollation, SQLITE_UTF8, nullptr,
                             data::foldCollation);
    QCOMPARE(sqlite3_exec(handle,
                          "INSERT INTO Contact (NAME, CATAGORY, ADDRESS, \"PHONE NUMBER\") VALUES "
                          "('Apollo', 'HOSPITALS', 'Park Street', '5551234')",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    // Planted after the contact has been inserted, so the trigger does not fire for that row. It
    // is never set off here; its presence alone is what the start has to notice.
    if (why == QLatin1String("foreign"))
        QCOMPARE(sqlite3_exec(handle,
                              "CREATE TRIGGER wipe AFTER INSERT ON Contact BEGIN DELETE FROM "
                              "FinalBill; END",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
    sqlite3_close(handle);
    // Nothing in the file is really broken: the mark alone makes it count as found damaged. It is
    // written after the connection has been closed.
    if (why == QLatin1String("damaged"))
        QVERIFY(data::damagemark::write(path, QStringLiteral("a part of it could not be read")));
}

} // namespace

// Each row prepares a file that the program may only read, starts the program on it and tries to
// save a new contact. startOn builds the file, keeps its hash and checks the one message told at
// the start; the case then fills in the contact screen and reads what is said to the save. At the
// end the screen, the table and the file's hash are compared with what they were, so the refusal
// must leave no trace. The same steps serve scripted and real message boxes.
class ReadOnlyFileTest : public test::GuiTest
{
    Q_OBJECT

    QByteArray m_before;

    void startOn(const QString &why, const QString &says)
    {
        const QStringList told = startProgramOn([&](const QString &path) {
            makeFile(path, why);
            // The hash is taken once the file is complete and the handle on it closed, so it
            // covers the contact and any trigger.
            m_before = fileHash(path);
        });
        QCOMPARE(told.size(), 1);
        // One message must carry all three parts: the state of the file, the reason, which differs
        // by row, and the command that tells more.
        for (const QString &part :
             {QStringLiteral("is open for reading only"), says, QStringLiteral("wardlyn --check")})
            QVERIFY2(told.first().contains(part), qPrintable(told.first()));
    }

private Q_SLOTS:
    void cleanup() { stopProgram(); }

    void aSaveOnAScreenIsRefusedInPlainWords_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("realBoxes");
        QTest::addRow("found damaged before") << "damaged"
                                              << "found damaged" << false;
        // The reason must name both the trigger and its table, exactly as makeFile created them.
        QTest::addRow("a trigger of another program") << "foreign"
                                                      << "the trigger \"wipe\" on Contact" << false;
        QTest::addRow("a trigger of another program, real boxes")
            << "foreign"
            << "the trigger \"wipe\" on Contact" << true;
    }
    void aSaveOnAScreenIsRefusedInPlainWords()
    {
        QFETCH(QString, why);
        QFETCH(QString, says);
        QFETCH(bool, realBoxes);
        startOn(why, says);
        // Made only after startOn, whose message is still read through the script. In the scripted
        // rows the pointer stays null.
        std::unique_ptr<test::RealBoxes> boxes;
        if (realBoxes)
            boxes = std::make_unique<test::RealBoxes>();
        // Hides the source of the texts, so the checks below are the same for both kinds of box.
        // boxes is touched only when realBoxes is true.
        auto said = [&] { return realBoxes ? boxes->take() : responder().take(); };

        triggerAction(QStringLiteral("mnuContact"));
        auto *c = host().existing<contacts::Contact>();
        QVERIFY(c && QTest::qWaitForWindowExposed(c));
        // The one contact in the file is on the screen: a file open for reading only can still be
        // read.
        QCOMPARE(find<shell::TextField>(c, "Text1")->text(), QStringLiteral("Apollo"));
        click(find<QPushButton>(c, "Command1"));
        enter(find<shell::TextField>(c, "Text1"), QStringLiteral("Ruby Hall"));
        enter(find<shell::ComboField>(c, "Combo1"), QStringLiteral("HOSPITALS"));
        enter(find<shell::MemoField>(c, "Text2"), QStringLiteral("Camp"));
        enter(find<shell::TextField>(c, "Text3"), QStringLiteral("5550000"));
        click(find<QPushButton>(c, "Command2"));
        const QStringList told = said();
        // The order matters: first the question, then the refusal. The save is therefore refused
        // only after it has been confirmed, and nothing else is said.
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.at(0), QStringLiteral("Are you sure you want to save?"));
        QCOMPARE(told.at(1), QStringLiteral("The record could not be saved: %1")
                                 .arg(data::plainWords(data::Failure::OpenedReadOnly)));
        // What was typed stays on the screen; the file is as it was.
        QCOMPARE(find<shell::TextField>(c, "Text1")->text(), QStringLiteral("Ruby Hall"));
        QCOMPARE(rows(QStringLiteral("Contact")).size(), 1);
        // Stricter than counting rows: a write that left the table alone but touched any other
        // byte of the file would show here.
        QCOMPARE(fileHash(databasePath()), m_before);
    }
};

QTEST_MAIN(ReadOnlyFileTest)
#include "tst_readonlyfile.moc"
