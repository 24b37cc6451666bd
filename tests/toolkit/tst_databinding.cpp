// Bound fields over a file that another program writes too: a write stores
// only what the operator changed, refuses to overwrite another program's
// change, shows a number the write took, and a find that misses leaves the
// fields alone.
#include "data/database.h"
#include "data/recordset.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"

#include "../support/tempdatabase.h"

#include <QLocale>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace wardlyn;
using namespace wardlyn::shell;

namespace {

const QString kName = QStringLiteral("NAME");
const QString kAddress = QStringLiteral("ADDRESS");
const QString kCategory = QStringLiteral("CATAGORY");

// Runs a statement through a connection of its own, as another program does.
void elsewhere(const test::TempDatabase &t, const QString &sql)
{
    QString error;
    auto other = data::Database::open(t.path(), &error);
    QVERIFY2(other, qPrintable(error));
    QSqlQuery q(other->connection());
    QVERIFY(q.exec(sql));
}

} // namespace

class DataBindingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> t;

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<test::TempDatabase>();
        t->insert(QStringLiteral("Contact"),
                  {{kName, "Apollo"}, {kAddress, "Old Street"}, {kCategory, "HOSPITALS"}});
    }
    void cleanup() { t.reset(); }

    void writeKeepsAnotherProgramsChangeToOtherColumns()
    {
        DataControl data(t->db(), QStringLiteral("Contact"));
        TextField name, address;
        data.bind(&name, kName);
        data.bind(&address, kAddress);
        data.refresh();
        elsewhere(*t, QStringLiteral("UPDATE Contact SET ADDRESS = 'New Street'"));
        name.setText(QStringLiteral("Apollo Clinic"));
        QCOMPARE(data.write(), DataControl::WriteResult::Written);
        const QStringList row = test::readTable(t->path(), QStringLiteral("Contact")).at(0);
        QCOMPARE(row.at(4), QStringLiteral("Apollo Clinic"));
        QCOMPARE(row.at(1), QStringLiteral("New Street"));
        // After the write the fields show the row as the file holds it.
        QCOMPARE(address.text(), QStringLiteral("New Street"));
    }

    void writeOverAnotherProgramsChangeIsRefused()
    {
        DataControl data(t->db(), QStringLiteral("Contact"));
        TextField name;
        data.bind(&name, kName);
        data.refresh();
        elsewhere(*t, QStringLiteral("UPDATE Contact SET NAME = 'Apollo Hospital'"));
        name.setText(QStringLiteral("Apollo Clinic"));
        QCOMPARE(data.write(), DataControl::WriteResult::Failed);
        QVERIFY2(data.error().contains(QStringLiteral("\"Apollo Hospital\"")),
                 qPrintable(data.error()));
        QCOMPARE(t->column(QStringLiteral("SELECT NAME FROM Contact")),
                 QStringList{"Apollo Hospital"});
        // What the operator typed stays; saved again, knowing, it stores.
        QCOMPARE(name.text(), QStringLiteral("Apollo Clinic"));
        QCOMPARE(data.write(), DataControl::WriteResult::Written);
        QCOMPARE(t->column(QStringLiteral("SELECT NAME FROM Contact")),
                 QStringList{"Apollo Clinic"});
    }

    void boundFieldShowsTheNumberTheWriteTook()
    {
        DataControl data(t->db(), QStringLiteral("AInt"));
        TextField id, patient;
        data.bind(&id, QStringLiteral("PatientID"));
        data.bind(&patient, QStringLiteral("Name"));
        data.setNumbering(data::Numbering{QStringLiteral("PatientID"), {}, 1});
        data.refresh();
        data.addNew();
        id.setText(QStringLiteral("1"));
        patient.setText(QStringLiteral("Ravi"));
        // Another desk admits a patient meanwhile and takes number 1.
        elsewhere(*t, QStringLiteral("INSERT INTO AInt (PatientID, Name) VALUES ('1', 'Asha')"));
        QCOMPARE(data.write(), DataControl::WriteResult::Written);
        QCOMPARE(id.text(), QStringLiteral("2"));
        QCOMPARE(t->column(QStringLiteral("SELECT PatientID FROM AInt WHERE Name = 'Ravi'")),
                 QStringList{"2"});
    }

    // Text typed while no row is shown becomes the new row's; the rows in
    // the file stay as they were.
    void addNewFromFieldsKeepsWhatWasTyped()
    {
        DataControl data(t->db(), QStringLiteral("Contact"));
        TextField name, address;
        data.bind(&name, kName);
        data.bind(&address, kAddress);
        data.setSource(QStringLiteral("Contact"), {{kName, QStringLiteral("Nobody")}});
        data.refresh();
        QVERIFY(!data.recordset().hasCurrent());
        name.setText(QStringLiteral("Lotus"));
        address.setText(QStringLiteral("Lake Road"));
        data.addNewFromFields();
        QCOMPARE(data.recordset().editMode(), data::RecordSet::EditMode::Adding);
        QCOMPARE(name.text(), QStringLiteral("Lotus"));
        QCOMPARE(address.text(), QStringLiteral("Lake Road"));
        QCOMPARE(data.write(), DataControl::WriteResult::Written);
        QCOMPARE(
            t->column(QStringLiteral("SELECT NAME || '|' || ADDRESS FROM Contact")),
            (QStringList{QStringLiteral("Apollo|Old Street"), QStringLiteral("Lotus|Lake Road")}));
    }

    void findThatMissesLeavesTheFieldsAlone()
    {
        t->insert(QStringLiteral("Contact"), {{kName, "Lotus"}, {kCategory, "BLOOD BANKS"}});
        DataControl data(t->db(), QStringLiteral("Contact"));
        TextField name;
        data.bind(&name, kName);
        data.refresh();
        const data::Conditions hospitals{{kCategory, QStringLiteral("HOSPITALS")}};
        QVERIFY(data.findFirst(hospitals));
        QSignalSpy rewritten(&name, &QLineEdit::textChanged);
        QSignalSpy moved(&data.recordset(), &data::RecordSet::currentChanged);
        QVERIFY(!data.findNext(hospitals));
        QVERIFY(!data.findNext(hospitals));
        QCOMPARE(moved.size(), 0);
        QCOMPARE(rewritten.size(), 0);
        QCOMPARE(name.text(), QStringLiteral("Apollo"));
        QVERIFY(data.recordset().noMatch());
    }

    // A field bound to a date column shows the desk's short date form with
    // a four-digit year; what is typed in that form, or as yyyy-MM-dd, is
    // stored as yyyy-MM-dd; anything else as typed.
    void dateFieldsShowTheShortFormAndStoreIso_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addRow("en_US") << "en_US"
                               << "12/1/2026"
                               << "1/5/2027"
                               << "2027-01-05";
        QTest::addRow("de_DE") << "de_DE"
                               << "01.12.2026"
                               << "5.1.2027"
                               << "2027-01-05";
        QTest::addRow("en_US iso typed") << "en_US"
                                         << "12/1/2026"
                                         << "2027-01-05"
                                         << "2027-01-05";
        QTest::addRow("en_US two-digit year") << "en_US"
                                              << "12/1/2026"
                                              << "1/5/27"
                                              << "1/5/27";
        QTest::addRow("de_DE two-digit year") << "de_DE"
                                              << "01.12.2026"
                                              << "05.01.27"
                                              << "05.01.27";
    }
    void dateFieldsShowTheShortFormAndStoreIso()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        t->insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), "1"},
                                           {QStringLiteral("Name"), "Ravi"},
                                           {QStringLiteral("AdmissionDate"), "2026-12-01"},
                                           {QStringLiteral("DischargeDate"), "not yet"}});
        DataControl data(t->db(), QStringLiteral("AInt"));
        TextField admitted, discharged, name;
        data.bind(&admitted, QStringLiteral("AdmissionDate"));
        data.bind(&discharged, QStringLiteral("DischargeDate"));
        data.bind(&name, QStringLiteral("Name"));
        data.refresh();
        QCOMPARE(admitted.text(), shown);
        // A text that is no date is shown as the file holds it.
        QCOMPARE(discharged.text(), QStringLiteral("not yet"));
        // An untouched date is not written, whatever its form.
        name.setText(QStringLiteral("Ravi Kumar"));
        QCOMPARE(data.write(), DataControl::WriteResult::Written);
        const QString read =
            QStringLiteral("SELECT AdmissionDate || '|' || DischargeDate FROM AInt");
        QCOMPARE(t->column(read), QStringList{QStringLiteral("2026-12-01|not yet")});
        admitted.setText(typed);
        QCOMPARE(data.storedText(&admitted), stored);
        QCOMPARE(data.write(), DataControl::WriteResult::Written);
        QCOMPARE(t->column(read), QStringList{stored + QStringLiteral("|not yet")});
        // A new row takes the date typed in the short form.
        data.addNew();
        admitted.setText(shown);
        name.setText(QStringLiteral("Asha"));
        QCOMPARE(data.write(), DataControl::WriteResult::Written);
        QCOMPARE(t->column(QStringLiteral("SELECT AdmissionDate FROM AInt WHERE Name = 'Asha'")),
                 QStringList{QStringLiteral("2026-12-01")});
        QLocale::setDefault(before);
    }
};

QTEST_MAIN(DataBindingTest)
#include "tst_databinding.moc"
