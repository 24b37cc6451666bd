// The bed-code rules: code lists, the age rule, the from-bed check and the
// vacant-bed list read from the register.
#include "beds/bedcodes.h"

#include "../support/tempdatabase.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace wardlyn;

// Checks the bed rules in two parts: fixed lists and text rules that need no stored data, and a
// vacancy list read from a temporary register. Qt Test runs init and cleanup around each data row
// as well as each plain test, so no row sees beds added by another. A slot ending in _data builds
// the table that the slot of the same name fetches by column name. The vacancy tests fill the
// register through addBed and compare bed numbers as text, in order.
class BedCodesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> t;

    // The ward is the first letter of the code, so "AGA" is stored under "A" and "ICU" under "I".
    // Gender and charge are the same for all beds because no test here compares them.
    void addBed(const QString &code, const QString &number, const QString &reserved)
    {
        t->insert(QStringLiteral("Availability"),
                  {{QStringLiteral("Wards"), code.left(1)},
                   {QStringLiteral("Gender"), QStringLiteral("Gents")},
                   {QStringLiteral("BedCode"), code},
                   {QStringLiteral("BedNo"), number},
                   {QStringLiteral("Charge"), QStringLiteral("100")},
                   {QStringLiteral("Reserved"), reserved}});
    }

private Q_SLOTS:
    void init() { t = std::make_unique<test::TempDatabase>(); }
    // Runs after the test body has returned, so a VacantBedList local to that body is gone before
    // the database it was built on.
    void cleanup() { t.reset(); }

    void codeListsHaveTheirMembersInOrder()
    {
        // Four wards, three sections and three groups give 4 x 3 x 3 = 36 codes, of which 12 are
        // children's and 24 are for adults.
        QCOMPARE(beds::wardCodes().size(), 36);
        QCOMPARE(beds::wardCodes().first(), QStringLiteral("AGA"));
        QCOMPARE(beds::wardCodes().last(), QStringLiteral("DCC"));
        QCOMPARE(beds::childrensCodes(), QStringList({"ACA", "ACB", "ACC", "BCA", "BCB", "BCC",
                                                      "CCA", "CCB", "CCC", "DCA", "DCB", "DCC"}));
        QCOMPARE(beds::gentsOrLadiesCodes().size(), 24);
        // A set drops duplicates, so a size of 36 proves that no code is repeated. Both calls must
        // hand back the same list, since the two iterators have to belong together.
        QCOMPARE(QSet<QString>(beds::wardCodes().begin(), beds::wardCodes().end()).size(), 36);
        // Unequal answers mean exactly one of the two is true. A code in both lists fails here,
        // and so does a code in neither.
        for (const QString &code : beds::wardCodes())
            QVERIFY2(beds::isChildrensCode(code) != beds::isGentsOrLadiesCode(code),
                     qPrintable(code));
        // The offered list is not the ward list: the nine ward D codes are left out and ICU is
        // added, which makes 27 + 1 = 28.
        QCOMPARE(beds::offeredCodes(),
                 QStringList({"AGA", "AGB", "AGC", "ALA", "ALB", "ALC", "ACA", "ACB", "ACC", "BGA",
                              "BGB", "BGC", "BLA", "BLB", "BLC", "BCA", "BCB", "BCC", "CGA", "CGB",
                              "CGC", "CLA", "CLB", "CLC", "CCA", "CCB", "CCC", "ICU"}));
        QCOMPARE(beds::wardLetters(), QStringList({"A", "B", "C", "D"}));
        QCOMPARE(beds::sectionWords(), QStringList({"Gents", "Ladies", "Children"}));
    }

    void membership_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ward");
        QTest::addColumn<bool>("children");
        QTest::addColumn<bool>("adults");
        QTest::addRow("gents A") << "AGA" << true << false << true;
        QTest::addRow("ladies D") << "DLC" << true << false << true;
        QTest::addRow("children D") << "DCC" << true << true << false;
        // ICU is offered as a bed code but belongs to no ward list, so the from-bed check refuses
        // it.
        QTest::addRow("ICU") << "ICU" << false << false << false;
        QTest::addRow("small letters") << "aga" << false << false << false;
        QTest::addRow("mixed case") << "aCa" << false << false << false;
        // This row and the next each put a single letter out of range: the ward in "EGA", the
        // group in "AGD".
        QTest::addRow("ward E") << "EGA" << false << false << false;
        QTest::addRow("group D") << "AGD" << false << false << false;
        QTest::addRow("trailing blank") << "AGA " << false << false << false;
        QTest::addRow("two letters") << "AG" << false << false << false;
        QTest::addRow("empty") << "" << false << false << false;
    }
    void membership()
    {
        QFETCH(QString, text);
        QFETCH(bool, ward);
        QFETCH(bool, children);
        QFETCH(bool, adults);
        QCOMPARE(beds::isWardCode(text), ward);
        QCOMPARE(beds::isChildrensCode(text), children);
        QCOMPARE(beds::isGentsOrLadiesCode(text), adults);
        // The expected message follows from the ward column: "DCC" gives an empty text, "ICU" and
        // "aga" give the error.
        QCOMPARE(beds::fromBedMessage(text),
                 ward ? QString() : QStringLiteral("Entered bed code was wrong"));
    }

    // The limit is 15, and 15 itself passes on both sides. Above it a children's code is refused,
    // below it a gents or ladies code is.
    void ageRule_data()
    {
        const QString adult = QStringLiteral("You can't select children's ward");
        const QString child = QStringLiteral("Please select children's ward");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addRow("15 in children's") << "15"
                                          << "ACA" << QString();
        QTest::addRow("15 in gents") << "15"
                                     << "AGA" << QString();
        QTest::addRow("16 in children's D") << "16"
                                            << "DCC" << adult;
        QTest::addRow("40 in ladies") << "40"
                                      << "BLB" << QString();
        QTest::addRow("14 in children's") << "14"
                                          << "CCA" << QString();
        QTest::addRow("14 in gents") << "14"
                                     << "AGA" << child;
        // An empty age counts as below the limit, so it is refused in a ladies ward and accepted
        // in a children's ward.
        QTest::addRow("empty in ladies") << ""
                                         << "ALB" << child;
        QTest::addRow("empty in children's") << ""
                                             << "BCB" << QString();
        // The fraction must count: cut down to 15, this age would be accepted.
        QTest::addRow("15.5 in children's") << "15.5"
                                            << "ACA" << adult;
        // The blanks must not spoil the number. Read as 0, this age would pass in a children's
        // ward.
        QTest::addRow("leading blanks") << "  30"
                                        << "ACA" << adult;
        // ICU is in neither section list, so the rule is silent at any age tried here.
        QTest::addRow("ICU child") << "2"
                                   << "ICU" << QString();
        QTest::addRow("ICU adult") << "80"
                                   << "ICU" << QString();
        // Membership is exact about case, so "aga" is no gents code and age 3 draws no message,
        // though "AGA" would.
        QTest::addRow("small letters child") << "3"
                                             << "aga" << QString();
        QTest::addRow("small letters adult") << "60"
                                             << "aca" << QString();
        QTest::addRow("empty code") << "60"
                                    << "" << QString();
    }
    void ageRule()
    {
        QFETCH(QString, age);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QCOMPARE(beds::ageRuleMessage(age, code), message);
    }

    void vacantBedsInStoredOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("numbers");
        QTest::addRow("mixed flags") << "AGA" << QStringList({"3", "1", "7", "8"});
        // Unlike the membership checks, the vacancy list finds beds whatever the case of the code.
        QTest::addRow("code in small letters") << "aga" << QStringList({"3", "1", "7", "8"});
        QTest::addRow("all taken") << "BLA" << QStringList();
        QTest::addRow("no such beds") << "CCC" << QStringList();
        QTest::addRow("ICU") << "ICU" << QStringList({"9"});
        QTest::addRow("empty code") << "" << QStringList();
    }
    void vacantBedsInStoredOrder()
    {
        // For AGA the stored numbers run 3, 2, 1, 7, 6, 8, 3, 10. Dropping the taken beds 2 and 6,
        // the repeated 3 and the unflagged 10 leaves 3, 1, 7, 8.
        QFETCH(QString, code);
        QFETCH(QStringList, numbers);
        // Stored order is not number order; flags as a hand-edited file may hold them.
        addBed(QStringLiteral("AGA"), QStringLiteral("3"), QStringLiteral("FALSE"));
        addBed(QStringLiteral("AGA"), QStringLiteral("2"), QStringLiteral("TRUE"));
        addBed(QStringLiteral("BLA"), QStringLiteral("4"), QStringLiteral("TRUE"));
        addBed(QStringLiteral("AGA"), QStringLiteral("1"), QStringLiteral("false"));
        // A neighbouring code that differs in its last letter, so a match on the first two letters
        // alone would let bed 5 in.
        addBed(QStringLiteral("AGB"), QStringLiteral("5"), QStringLiteral("FALSE"));
        addBed(QStringLiteral("AGA"), QStringLiteral("7"), QStringLiteral("False"));
        addBed(QStringLiteral("AGA"), QStringLiteral("6"), QStringLiteral("true"));
        addBed(QStringLiteral("AGA"), QStringLiteral("8"), QStringLiteral("FALSE"));
        // The same code and number stored twice must be listed once, at its first place.
        addBed(QStringLiteral("AGA"), QStringLiteral("3"), QStringLiteral("FALSE"));
        addBed(QStringLiteral("ICU"), QStringLiteral("9"), QStringLiteral("FALSE"));
        // An empty flag does not count as FALSE, so bed 10 is not offered.
        addBed(QStringLiteral("AGA"), QStringLiteral("10"), QStringLiteral(""));
        QCOMPARE(beds::VacantBedList(t->db()).of(code), numbers);
    }

    void vacantBedsSeeLaterWrites()
    {
        // One list kept by a screen sees what was written since it last looked.
        beds::VacantBedList list(t->db());
        addBed(QStringLiteral("ALA"), QStringLiteral("1"), QStringLiteral("FALSE"));
        QCOMPARE(list.of(QStringLiteral("ALA")), QStringList{"1"});
        // There is no WHERE, so bed 1 is taken before bed 2 arrives. A list that held on to its
        // first answer would still show 1.
        t->column(QStringLiteral("UPDATE Availability SET Reserved = 'TRUE'"));
        addBed(QStringLiteral("ALA"), QStringLiteral("2"), QStringLiteral("FALSE"));
        QCOMPARE(list.of(QStringLiteral("ALA")), QStringList{"2"});
        QCOMPARE(list.of(QStringLiteral("ALB")), QStringList());
    }

    void vacantBedsSeeAnotherProgramsReservation()
    {
        // A second copy of the program reserves a bed: the list kept here
        // no longer offers it, though this program wrote nothing.
        addBed(QStringLiteral("ALA"), QStringLiteral("1"), QStringLiteral("FALSE"));
        addBed(QStringLiteral("ALA"), QStringLiteral("2"), QStringLiteral("FALSE"));
        beds::VacantBedList list(t->db());
        // This first reading matters: anything the list keeps from it is now in place before the
        // other program writes.
        QCOMPARE(list.of(QStringLiteral("ALA")), (QStringList{"1", "2"}));
        QString error;
        auto other = data::Database::open(t->path(), &error);
        QVERIFY2(other, qPrintable(error));
        // Declared after the second database, so it is destroyed before the connection it uses.
        QSqlQuery q(other->connection());
        QVERIFY(q.exec(QStringLiteral("UPDATE Availability SET Reserved = 'TRUE' "
                                      "WHERE BedNo = '1'")));
        QCOMPARE(list.of(QStringLiteral("ALA")), QStringList{"2"});
    }

    void codeTextNeverBecomesQueryText()
    {
        // One vacant bed must exist, or the empty answers below would prove nothing. Pasted into
        // the query, either text could make the condition true and return bed 1.
        addBed(QStringLiteral("AGA"), QStringLiteral("1"), QStringLiteral("FALSE"));
        beds::VacantBedList list(t->db());
        QCOMPARE(list.of(QStringLiteral("AGA' OR '1'='1")), QStringList());
        QCOMPARE(list.of(QStringLiteral("AGA\" OR 1=1 --")), QStringList());
        QCOMPARE(t->column(QStringLiteral("SELECT COUNT(*) FROM Availability")), QStringList{"1"});
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included below for the
// slots to be found.
QTEST_MAIN(BedCodesTest)
#include "tst_bedcodes.moc"
