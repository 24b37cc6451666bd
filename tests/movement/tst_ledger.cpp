// The rules of the bed-move ledger: the place a patient's moves lead to,
// the discharged test, the charge of a stay, the day rate of a bed code and
// the patient ID of a new admission.
#include "movement/ledger.h"

#include "data/recordset.h"

#include "../support/tempdatabase.h"

#include <QTest>

using namespace wardlyn;
using movement::Bed;

// Checks the ledger rules directly on a database, with no screen involved. init() gives each test,
// and each data row, an empty temporary database, and the helpers insert only the columns the
// rules need. Some rules are plain functions given a rate, a bed or a record set; BedRegister,
// Ledger and PatientNumbers work on the connection instead. Several tests keep one such object
// while rows are added or changed behind it, to show that its answers follow the file.
class LedgerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> t;

    // Every bed starts with Reserved at FALSE, which the vacancy test relies on for its first
    // check.
    void addBed(const QString &code, const QString &number, const QString &rate)
    {
        t->insert(QStringLiteral("Availability"),
                  {{QStringLiteral("Wards"), code.left(1)},
                   {QStringLiteral("Gender"), QStringLiteral("Gents")},
                   {QStringLiteral("BedCode"), code},
                   {QStringLiteral("BedNo"), number},
                   {QStringLiteral("Charge"), rate},
                   {QStringLiteral("Reserved"), QStringLiteral("FALSE")}});
    }
    // The bed a move leaves is not given, since the place depends only on where moves lead. The
    // order of the calls matters: the last row inserted for a patient counts as his last move.
    void addMove(const QString &patient, const QString &toCode, const QString &toNo)
    {
        t->insert(QStringLiteral("TransferIntimation"),
                  {{QStringLiteral("PatientID"), patient},
                   {QStringLiteral("ToBedCode"), toCode},
                   {QStringLiteral("ToBedNo"), toNo},
                   {QStringLiteral("Charge"), QStringLiteral("0")}});
    }
    void addAdmission(const QString &patient)
    {
        t->insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), patient},
                                           {QStringLiteral("EntryType"), QStringLiteral("Admit")}});
    }
    // placeAfter() reads the row the record set stands on, so the set is narrowed to one patient,
    // filled and moved to its end first. Without moves there is no row to stand on, and the
    // expected result is an empty Bed.
    Bed lastPlaceOf(const QString &patient)
    {
        data::RecordSet moves(t->db(), QStringLiteral("TransferIntimation"));
        moves.setSource(QStringLiteral("TransferIntimation"),
                        {{QStringLiteral("PatientID"), patient}});
        moves.refresh();
        moves.moveLast();
        return movement::placeAfter(moves);
    }

private Q_SLOTS:
    void init() { t = std::make_unique<test::TempDatabase>(); }
    void cleanup() { t.reset(); }

    // Rate and days come in as text, as the fields and the file hold them, and the charge goes out
    // as text. Anything without a usable number, such as an empty rate, no days or the "--" of an
    // admission move, must give "0" and not an empty string.
    void stayCharge_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("charge");
        QTest::addRow("4 days at 250") << "250"
                                       << "4"
                                       << "1000";
        QTest::addRow("one day") << "250"
                                 << "1"
                                 << "250";
        QTest::addRow("no days typed") << "250"
                                       << ""
                                       << "0";
        QTest::addRow("days of an admission move") << "250"
                                                   << "--"
                                                   << "0";
        QTest::addRow("zero days") << "250"
                                   << "0"
                                   << "0";
        // The fraction has to survive the multiplication: 120.5 times 3 is 361.5, while a rate cut
        // to 120 would give 360.
        QTest::addRow("rate with a fraction") << "120.5"
                                              << "3"
                                              << "361.5";
        // 100.50 times 2 is written as 201, without the decimals of the rate.
        QTest::addRow("rate with trailing zeros") << "100.50"
                                                  << "2"
                                                  << "201";
        QTest::addRow("rate with blanks") << " 300 "
                                          << "2"
                                          << "600";
        QTest::addRow("empty rate") << ""
                                    << "5"
                                    << "0";
        QTest::addRow("many days") << "1500"
                                   << "365"
                                   << "547500";
        // 3000000 times 1000 is 3000000000, above the 2147483647 a 32-bit int can hold, and it
        // must be written out in full digits without an exponent.
        QTest::addRow("rate beyond an int") << "3000000"
                                            << "1000"
                                            << "3000000000";
    }
    void stayCharge()
    {
        QFETCH(QString, rate);
        QFETCH(QString, days);
        QFETCH(QString, charge);
        QCOMPARE(movement::stayCharge(rate, days), charge);
    }

    // The move of patient 8 lies between the two of patient 7, so the test fails if the patient
    // filter is lost as well as when an earlier move is taken.
    void placeIsTheLastMovesToBed()
    {
        addMove(QStringLiteral("7"), QStringLiteral("AGB"), QStringLiteral("7"));
        addMove(QStringLiteral("8"), QStringLiteral("ICU"), QStringLiteral("40"));
        addMove(QStringLiteral("7"), QStringLiteral("BLA"), QStringLiteral("12"));
        QCOMPARE(lastPlaceOf(QStringLiteral("7")), (Bed{"BLA", "12"}));
        QVERIFY(!movement::isDischarged(lastPlaceOf(QStringLiteral("7"))));
        QCOMPARE(lastPlaceOf(QStringLiteral("8")), (Bed{"ICU", "40"}));
        // A patient without moves has no place, and is not discharged.
        QCOMPARE(lastPlaceOf(QStringLiteral("9")), Bed{});
        QVERIFY(!movement::isDischarged(lastPlaceOf(QStringLiteral("9"))));
    }

    void dischargedIsALastMoveToNoBed()
    {
        addMove(QStringLiteral("7"), QStringLiteral("AGB"), QStringLiteral("7"));
        addMove(QStringLiteral("7"), QStringLiteral("--"), QStringLiteral("--"));
        QVERIFY(movement::isDischarged(lastPlaceOf(QStringLiteral("7"))));
        // Only the bed number counts.
        QVERIFY(movement::isDischarged(Bed{"AGB", "--"}));
        QVERIFY(!movement::isDischarged(Bed{"--", "7"}));
        // An empty number is not the same as "--". This is what keeps a patient without moves,
        // whose place is an empty Bed, from counting as discharged.
        QVERIFY(!movement::isDischarged(Bed{"AGB", ""}));
    }

    // Beds of one code may carry different rates, and the row added last decides: AGB has 200 and
    // then 250, so its rate is 250. The ALA row in between must not disturb that.
    void rateIsTheLastRegisterRowOfTheCode()
    {
        addBed(QStringLiteral("AGB"), QStringLiteral("1"), QStringLiteral("200"));
        addBed(QStringLiteral("ALA"), QStringLiteral("2"), QStringLiteral("300"));
        addBed(QStringLiteral("AGB"), QStringLiteral("3"), QStringLiteral("250"));
        movement::BedRegister rates(t->db());
        QCOMPARE(rates.rate(QStringLiteral("AGB")), std::optional<QString>(QStringLiteral("250")));
        QCOMPARE(rates.rate(QStringLiteral("ALA")), std::optional<QString>(QStringLiteral("300")));
        // The bed code is matched without regard to case, and a code that is unknown or empty
        // gives nullopt, which a caller can tell from a rate of zero.
        QCOMPARE(rates.rate(QStringLiteral("agb")), std::optional<QString>(QStringLiteral("250")));
        QCOMPARE(rates.rate(QStringLiteral("CCC")), std::nullopt);
        QCOMPARE(rates.rate(QString()), std::nullopt);
        // A bed added later with another rate gives the code its new rate.
        addBed(QStringLiteral("AGB"), QStringLiteral("4"), QStringLiteral("275"));
        // The same BedRegister answered 250 a moment ago, so a rate remembered from the first call
        // would fail here.
        QCOMPARE(rates.rate(QStringLiteral("AGB")), std::optional<QString>(QStringLiteral("275")));
    }

    // Only the word FALSE, in any case, means vacant. An empty flag counts as taken, so a bed with
    // no clear state is not handed out.
    void vacancyIsReadFromTheFileNow_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("vacant");
        QTest::addRow("FALSE") << "FALSE" << true;
        QTest::addRow("False") << "False" << true;
        QTest::addRow("false") << "false" << true;
        QTest::addRow("TRUE") << "TRUE" << false;
        QTest::addRow("empty") << "" << false;
    }
    void vacancyIsReadFromTheFileNow()
    {
        QFETCH(QString, flag);
        QFETCH(bool, vacant);
        addBed(QStringLiteral("AGB"), QStringLiteral("1"), QStringLiteral("200"));
        movement::BedRegister beds(t->db());
        // Asking once before the change makes the second answer meaningful: the object has already
        // seen the bed as vacant and must not repeat that.
        QVERIFY(beds.isVacant({QStringLiteral("AGB"), QStringLiteral("1")}));
        // The UPDATE has no WHERE because the table holds just this one bed. It is run as plain
        // SQL, so the write is announced with noteWrite() before the bed is asked about again.
        t->column(QStringLiteral("UPDATE Availability SET Reserved = ?"), {flag});
        t->db().noteWrite(QStringLiteral("Availability"));
        QCOMPARE(beds.isVacant({QStringLiteral("AGB"), QStringLiteral("1")}), vacant);
        // A bed that is not in the register is not vacant.
        QVERIFY(!beds.isVacant({QStringLiteral("AGB"), QStringLiteral("2")}));
        // Code and number must both match: AGB 2 shares only the code with the bed in the
        // register, ALA 1 only the number.
        QVERIFY(!beds.isVacant({QStringLiteral("ALA"), QStringLiteral("1")}));
    }

    // One Ledger is kept from the empty table to the last move, so each answer has to come from
    // the rows present at that call. Patient 17 is there because his ID contains a 7; a loose
    // match on the ID would mix up the two places.
    void ledgerGivesThePlaceAsTheFileHoldsIt()
    {
        movement::Ledger ledger(t->db());
        QVERIFY(!ledger.hasMoves(QStringLiteral("7")));
        QCOMPARE(ledger.placeOf(QStringLiteral("7")), Bed{});
        addMove(QStringLiteral("7"), QStringLiteral("AGB"), QStringLiteral("7"));
        QVERIFY(ledger.hasMoves(QStringLiteral("7")));
        QCOMPARE(ledger.placeOf(QStringLiteral("7")), (Bed{"AGB", "7"}));
        addMove(QStringLiteral("17"), QStringLiteral("ALA"), QStringLiteral("2"));
        addMove(QStringLiteral("7"), QStringLiteral("CCA"), QStringLiteral("9"));
        QCOMPARE(ledger.placeOf(QStringLiteral("7")), (Bed{"CCA", "9"}));
        QCOMPARE(ledger.placeOf(QStringLiteral("17")), (Bed{"ALA", "2"}));
    }

    // The expected numbers start at the count of rows plus one and go up while that ID is taken.
    // With 1 and 3 the count gives 3, which is taken, so the next is 4. With 2, 3 and 4 it gives
    // 4, also taken, so 5, and the free 1 is not used. With 1, 2 and 9 it gives 4, which is free,
    // so the 9 has no effect.
    void patientNumbers_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("next");
        QTest::addRow("empty register") << QStringList{} << "1";
        QTest::addRow("three rows") << QStringList{"1", "2", "3"} << "4";
        QTest::addRow("a row removed by hand") << QStringList{"1", "3"} << "4";
        QTest::addRow("the count plus one is taken") << QStringList{"2", "3", "4"} << "5";
        QTest::addRow("gap further up stays") << QStringList{"1", "2", "9"} << "4";
    }
    void patientNumbers()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, next);
        for (const QString &id : existing)
            addAdmission(id);
        movement::PatientNumbers numbers(t->db());
        QCOMPARE(numbers.next(), next);
    }

    // The number is worked out at each call: with no rows it is 1, and once that admission is in
    // the file the same object gives 2.
    void patientNumbersSeeAdmissionsAddedMeanwhile()
    {
        movement::PatientNumbers numbers(t->db());
        QCOMPARE(numbers.next(), QStringLiteral("1"));
        addAdmission(QStringLiteral("1"));
        QCOMPARE(numbers.next(), QStringLiteral("2"));
    }
};

QTEST_MAIN(LedgerTest)
#include "tst_ledger.moc"
