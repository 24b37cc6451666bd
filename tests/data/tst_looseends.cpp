// Who is in which bed, and what roads cut short leave behind: the house as
// the file holds it, kept up to date from this program's and another
// connection's writes, and named by --check at a terminal.
#include "data/database.h"
#include "data/housestate.h"
#include "data/looseends.h"
#include "data/textnumbers.h"

#include "../support/tempdatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

using namespace wardlyn;
using namespace wardlyn::data;

namespace {

// Fills a temporary database with a small house and checks what is read out of it. HouseState
// loads the beds and patients, mapHouse() matches the two, and both the words for a bed and the
// list of loose ends are made from that one map. Later tests write to the file after load() and
// expect update() to report a change once and then nothing more. The last test runs the built
// program with --check on the same house. Dates are stored relative to today, because the expected
// texts count days up to the current date.
QString daysAgo(int days)
{
    return storedDate(QDate::currentDate().addDays(-days));
}

// The ward is the first letter of the code, so "AGA" goes into ward "A". The flag is stored as
// spelled, which lets the house mix "FALSE" and "false".
void bed(test::TempDatabase &t, const char *code, const char *number, const char *flag,
         const char *rate = "500")
{
    t.insert(QStringLiteral("Availability"),
             {{QStringLiteral("Wards"), QString::fromLatin1(code).left(1)},
              {QStringLiteral("Gender"), QStringLiteral("Gents")},
              {QStringLiteral("BedCode"), QString::fromLatin1(code)},
              {QStringLiteral("BedNo"), QString::fromLatin1(number)},
              {QStringLiteral("Reserved"), QString::fromLatin1(flag)},
              {QStringLiteral("Charge"), QString::fromLatin1(rate)}});
}

// Every admission is dated 10 days back, while the expected texts say 3 days and 1 day. A count
// taken from the admission instead of the last bed move would therefore show up at once.
void admission(test::TempDatabase &t, const char *id, const char *name, const char *code,
               const char *number, const char *entry = "Admit")
{
    t.insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), QString::fromLatin1(id)},
                                      {QStringLiteral("Name"), QString::fromLatin1(name)},
                                      {QStringLiteral("BedCode"), QString::fromLatin1(code)},
                                      {QStringLiteral("BedNo"), QString::fromLatin1(number)},
                                      {QStringLiteral("EntryType"), QString::fromLatin1(entry)},
                                      {QStringLiteral("AdmissionDate"), daysAgo(10)}});
}

// The bed left is "--" in every move, also when patient 1 changes beds, so the house has to be
// worked out from where the moves lead. Passing "--" as the target as well makes a move out of the
// house.
QVariantMap move(const char *id, const char *code, const char *number, int daysBack)
{
    return {{QStringLiteral("PatientID"), QString::fromLatin1(id)},
            {QStringLiteral("FromBedCode"), QStringLiteral("--")},
            {QStringLiteral("FromBedNo"), QStringLiteral("--")},
            {QStringLiteral("ToBedCode"), QString::fromLatin1(code)},
            {QStringLiteral("ToBedNo"), QString::fromLatin1(number)},
            {QStringLiteral("Charge"), QStringLiteral("0")},
            {QStringLiteral("Date"), daysAgo(daysBack)}};
}

// A small house with each state once:
//   AGA 1  vacant (patient 1 left it for AGA 2)
//   AGA 2  patient 1, moved in 3 days ago
//   ALB 3  reserved, nobody in it (patient 2's admission names it, no move)
//   ICU 4  patient 3's bed, but marked vacant ("false")
//   BGA 5  vacant (patient 4 was discharged from it)
//   CGA 6  the bed of patients 5 and 6
//   patient 7's last move leads to AGA 99, which the register lacks
void fillHouse(test::TempDatabase &t)
{
    // The beds are listed in the order they are inserted here, and the expected lists below rely
    // on it.
    bed(t, "AGA", "1", "FALSE");
    bed(t, "AGA", "2", "TRUE");
    bed(t, "ALB", "3", "TRUE", "400");
    bed(t, "ICU", "4", "false", "2500");
    bed(t, "BGA", "5", "FALSE");
    bed(t, "CGA", "6", "TRUE");
    admission(t, "1", "Ravi Kumar", "AGA", "1");
    admission(t, "2", "Asha Das", "ALB", "3");
    admission(t, "3", "Meena Iyer", "ICU", "4");
    admission(t, "4", "Sunil Nair", "BGA", "5", "Discharge");
    admission(t, "5", "Leela Bose", "CGA", "6");
    admission(t, "6", "Mohan Rao", "CGA", "6");
    admission(t, "7", "Priya Shah", "AGA", "99");
    const QString ledger = QStringLiteral("TransferIntimation");
    // The order of these rows matters, as a patient's last move decides the bed. Patient 1 goes to
    // AGA 1 here and to AGA 2 further down, which leaves AGA 1 vacant.
    t.insert(ledger, move("1", "AGA", "1", 8));
    t.insert(ledger, move("3", "ICU", "4", 2));
    t.insert(ledger, move("4", "BGA", "5", 9));
    t.insert(ledger, move("5", "CGA", "6", 1));
    // Lower case and a leading space on purpose: this must still be found as bed CGA 6, next to
    // patient 5.
    t.insert(ledger, move("6", "cga", " 6", 1));
    t.insert(ledger, move("7", "AGA", "99", 1));
    t.insert(ledger, move("1", "AGA", "2", 3));
    // Patient 4's last move leads to no bed, so BGA 5 is free although an earlier move names it.
    t.insert(ledger, move("4", "--", "--", 0));
}

// The map holds one entry per bed at the same index as house.beds(), so it has to be made from the
// very lists it is read with.
QStringList stateTexts(const HouseState &house)
{
    const HouseMap map = mapHouse(house.beds(), house.patients());
    QStringList texts;
    for (size_t b = 0; b < house.beds().size(); ++b)
        texts << bedStateText(house.beds()[b], map.beds[b], house.patients(), QDate::currentDate());
    return texts;
}

// The colon belongs to the search: without it "AGA 1" would also find a bed "AGA 10". An unknown
// bed gives an empty text, which no expected text equals.
QString textOf(const HouseState &house, const QString &code)
{
    for (const QString &t : stateTexts(house))
        if (t.startsWith(code + QLatin1Char(':')))
            return t;
    return {};
}

// Runs on the bare connection, so the Database object is not told about the write. A test that
// wants this program's own write noticed has to call noteWrite() afterwards.
void exec(Database &db, const QString &sql)
{
    QSqlQuery q(db.connection());
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

} // namespace

class LooseEndsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachBedSaysItsStateInWords()
    {
        test::TempDatabase t;
        fillHouse(t);
        HouseState house(t.db());
        QVERIFY2(house.load(), qPrintable(house.error()));
        QCOMPARE(
            stateTexts(house),
            (QStringList{"AGA 1: vacant", "AGA 2: Ravi Kumar (ID 1), 3 days, 500 a day",
                         "ALB 3: reserved, no patient",
                         "ICU 4: Meena Iyer (ID 3) but marked vacant", "BGA 5: vacant",
                         "CGA 6: Leela Bose (ID 5), 1 days, 500 a day; also Mohan Rao (ID 6)"}));
        const HouseMap map = mapHouse(house.beds(), house.patients());
        QList<bool> looks;
        for (const BedLook &look : map.beds)
            looks << look.needsLook();
        // Only the plain states, vacant and one patient in a reserved bed, need no look. The three
        // that do are ALB 3, ICU 4 and CGA 6.
        QCOMPARE(looks, (QList<bool>{false, false, true, true, false, true}));
    }

    void theLooseEndsAreNamed()
    {
        test::TempDatabase t;
        fillHouse(t);
        HouseState house(t.db());
        QVERIFY(house.load());
        const HouseMap map = mapHouse(house.beds(), house.patients());
        QStringList texts;
        QList<LooseEnd::Kind> kinds;
        for (const LooseEnd &end : looseEnds(house.beds(), house.patients(), map)) {
            texts << end.text;
            kinds << end.kind;
        }
        // Ends found at a bed come first, in the order of the beds, then those found at a patient.
        // This comparison also makes sure that there are five texts before they are read by index.
        QCOMPARE(kinds, (QList<LooseEnd::Kind>{LooseEnd::ReservedEmpty, LooseEnd::MarkedVacant,
                                               LooseEnd::SharedBed, LooseEnd::WithoutMove,
                                               LooseEnd::Outside}));
        QCOMPARE(texts.at(0), QStringLiteral("Bed ALB 3 is reserved, but nobody is in it."));
        QCOMPARE(texts.at(1), QStringLiteral("Bed ICU 4 is marked vacant, but it is the bed of "
                                             "patient 3, Meena Iyer."));
        QCOMPARE(texts.at(2), QStringLiteral("Bed CGA 6 is the bed of 2 patients: 5, Leela Bose; "
                                             "6, Mohan Rao."));
        QCOMPARE(texts.at(3), QStringLiteral("The admission of patient 2, Asha Das, has no bed "
                                             "move (it names bed ALB 3)."));
        QVERIFY2(texts.at(4).contains(QStringLiteral("patient 7, Priya Shah")),
                 qPrintable(texts.at(4)));
    }

    void daysCountFromTheStoredDate_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("days");
        // Counted up to 10 March 2024, the day the test passes in: from the 7th that is 3 days.
        QTest::addRow("iso") << QStringLiteral("2024-03-07") << 3;
        QTest::addRow("today") << QStringLiteral("2024-03-10") << 0;
        // Written in the short format of the system running the test, since that is how it is read
        // back. 2024 is a leap year, so 29 February to 10 March is 1 + 9 = 10 days.
        QTest::addRow("short form of an older file")
            << QLocale::system().toString(QDate(2024, 2, 29), QLocale::ShortFormat) << 10;
        // A text that is no date gives -1, which keeps it apart from 0 for today.
        QTest::addRow("no date") << QStringLiteral("soon") << -1;
        QTest::addRow("empty") << QString() << -1;
    }

    void daysCountFromTheStoredDate()
    {
        QFETCH(QString, stored);
        QFETCH(int, days);
        QCOMPARE(daysSince(stored, QDate(2024, 3, 10)), days);
    }

    // Each write is made by another connection to the file, as another desk
    // or program makes it, or by this program's own connection.
    void anUpdateFollowsWrites_data()
    {
        QTest::addColumn<bool>("otherConnection");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("bed");
        QTest::addColumn<QString>("after");
        // Patient 2 is already admitted and lacks only a move. The new one is dated today with a
        // charge of 0, yet the text must say "0 days, 400 a day": the rate comes from the bed, not
        // from the move.
        const QString admitAsha =
            QStringLiteral("INSERT INTO TransferIntimation (PatientID, FromBedCode, FromBedNo, "
                           "ToBedCode, ToBedNo, Charge, Date) VALUES ('2', '--', '--', 'ALB', "
                           "'3', '0', '%1')")
                .arg(daysAgo(0));
        const QString freeBed =
            QStringLiteral("UPDATE Availability SET Reserved = 'FALSE' WHERE BedNo = '3'");
        // Only the admission changes, while the bed keeps its flag. AGA 2 then reads as reserved
        // with no patient, not as vacant.
        const QString discharge =
            QStringLiteral("UPDATE AInt SET EntryType = 'Discharge' WHERE PatientID = '1'");
        const QString rename =
            QStringLiteral("UPDATE AInt SET Name = 'Ravi K. Kumar' WHERE PatientID = '1'");
        for (bool other : {true, false}) {
            const char *who = other ? "another connection" : "this program";
            QTest::addRow("%s: a first bed move", who)
                << other << admitAsha << "ALB 3"
                << "ALB 3: Asha Das (ID 2), 0 days, 400 a day";
            QTest::addRow("%s: a bed freed", who) << other << freeBed << "ALB 3"
                                                  << "ALB 3: vacant";
            QTest::addRow("%s: a discharge", who) << other << discharge << "AGA 2"
                                                  << "AGA 2: reserved, no patient";
            QTest::addRow("%s: a name corrected", who)
                << other << rename << "AGA 2"
                << "AGA 2: Ravi K. Kumar (ID 1), 3 days, 500 a day";
        }
    }

    void anUpdateFollowsWrites()
    {
        QFETCH(bool, otherConnection);
        QFETCH(QString, sql);
        QFETCH(QString, bed);
        QFETCH(QString, after);
        test::TempDatabase t;
        fillHouse(t);
        HouseState house(t.db());
        QVERIFY(house.load());
        // Nothing was written since load(), so the first update() must find nothing. Otherwise the
        // true expected further down would prove nothing about the write.
        QVERIFY(!house.update());
        // The table is the third word of "INSERT INTO TransferIntimation ..." and the second of
        // "UPDATE Availability ...", counted from 0 in section().
        const QString table = sql.section(QLatin1Char(' '), 1, 1) == QLatin1String("INTO")
                                  ? sql.section(QLatin1Char(' '), 2, 2)
                                  : sql.section(QLatin1Char(' '), 1, 1);
        if (otherConnection) {
            QString error;
            // A second Database on the same file stands for the other desk. No noteWrite()
            // follows, so the house has to notice this write from the file alone.
            auto desk = Database::open(t.path(), &error);
            QVERIFY2(desk, qPrintable(error));
            exec(*desk, sql);
        } else {
            exec(t.db(), sql);
            // The write went past the Database object, so the changed table is named to it here.
            t.db().noteWrite(table);
        }
        QVERIFY(house.update());
        QCOMPARE(textOf(house, bed), after);
        // Nothing more changed: nothing more is read.
        QVERIFY(!house.update());
        QVERIFY(house.error().isEmpty());
    }

    void aWriteToAnotherTableReadsNothing()
    {
        test::TempDatabase t;
        fillHouse(t);
        HouseState house(t.db());
        QVERIFY(house.load());
        test::insertRow(t.db(), QStringLiteral("Contact"),
                        {{QStringLiteral("NAME"), QStringLiteral("Apollo")}});
        // Contact plays no part in the house, so a write to it must not count as a change, even
        // though it was made through this program's own connection.
        QVERIFY(!house.update());
        QCOMPARE(textOf(house, QStringLiteral("AGA 2")),
                 QStringLiteral("AGA 2: Ravi Kumar (ID 1), 3 days, 500 a day"));
    }

    void checkNamesTheLooseEndsAndChangesNothing()
    {
        const QString program = qEnvironmentVariable("WARDLYN_PROGRAM");
        QVERIFY2(!program.isEmpty(), "WARDLYN_PROGRAM names the built program");
        test::TempDatabase t;
        fillHouse(t);
        const QString path = t.path();
        // The three tables the house is read from, joined into one list, so a single comparison
        // after the run covers them all.
        const QList<QStringList> before =
            test::tableRows(t.db(), QStringLiteral("Availability")) +
            test::tableRows(t.db(), QStringLiteral("AInt")) +
            test::tableRows(t.db(), QStringLiteral("TransferIntimation"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With the display variables gone the program has no screen to open, as at a bare
        // terminal, and --check must work all the same.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("--check"), QStringLiteral("--database"), path});
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // Code 3 goes with a file that is sound but has loose ends, and 0 with one that has none,
        // as the second run below shows. A script can tell the two apart without reading the text.
        QCOMPARE(p.exitCode(), 3);
        // The five are the same ones the test of looseEnds() expects from this house, one of each
        // kind.
        QVERIFY2(out.contains(QStringLiteral("is sound, but 5 things need a look:")),
                 qPrintable(out));
        for (const char *named :
             {"Bed ALB 3 is reserved, but nobody is in it.",
              "The admission of patient 2, Asha Das, has no bed move", "Bed ICU 4 is marked vacant",
              "6, Mohan Rao", "patient 7, Priya Shah"})
            QVERIFY2(out.contains(QString::fromUtf8(named)), qPrintable(out));
        const QList<QStringList> after =
            test::tableRows(t.db(), QStringLiteral("Availability")) +
            test::tableRows(t.db(), QStringLiteral("AInt")) +
            test::tableRows(t.db(), QStringLiteral("TransferIntimation"));
        QCOMPARE(after, before);

        // Put right at the desk: sound again, exit 0.
        exec(t.db(), QStringLiteral("DELETE FROM AInt WHERE PatientID IN ('2','3','6','7')"));
        // Freeing ALB 3 settles the last end. The deletes have taken away patient 2 without a
        // move, patient 3 in the bed marked vacant, patient 6 sharing CGA 6 and patient 7 outside
        // the register. Their moves stay in the ledger, so moves without an admission must not be
        // counted.
        exec(t.db(),
             QStringLiteral("UPDATE Availability SET Reserved = 'FALSE' WHERE BedNo = '3'"));
        // The same QProcess can be started again because the first run has finished, and it keeps
        // the environment without a display.
        p.start(program, {QStringLiteral("--check"), QStringLiteral("--database"), path});
        QVERIFY(p.waitForFinished(60000));
        const QString sound = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(sound.contains(QStringLiteral("is sound.")), qPrintable(sound));
    }
};

// Only a QCoreApplication is made, so the tests themselves need no display either.
QTEST_GUILESS_MAIN(LooseEndsTest)
#include "tst_looseends.moc"
