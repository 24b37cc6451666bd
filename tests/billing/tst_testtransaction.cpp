// The test transaction screen: a new test row with its treatment number,
// charge, first payment and balance, the update panel's later payments, and
// the price list behind the start-up password.
#include "billing/pricelist.h"
#include "billing/testtransaction.h"
#include "records/printouts.h"
#include "shell/record.h"
#include "toolkit/datacontrol.h"
#include "toolkit/flexgrid.h"

#include "../support/realboxes.h"
#include "billingfixture.h"

#include <QClipboard>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

using namespace wardlyn;
using billing::TestTransaction;

namespace {
// TestTransaction columns in table order.
enum { Date, PatientID, Treatment, TreatNo, Charge, Received, Balance, RefDoc, Cause };
} // namespace

// Drives the test transaction screen by keys and clicks and compares its fields, messages, focus
// and slip with the rows stored in TestTransaction. A test usually prepares rows, calls open(),
// then begin() and fill() for a new entry or search() for a later payment, and presses the button
// under test. The screen pointer set by open() is shared by the short lookup helpers, so open()
// has to come first. Tests that need a settled treatment bill call settle(), and when they call it
// decides whether the screen or the write has to refuse.
class TestTransactionTest : public test::BillingTest
{
    Q_OBJECT

    TestTransaction *m_screen = nullptr;

    TestTransaction *open()
    {
        // The pointer is kept for the helpers below, which search inside this screen and have
        // nothing to search before this has run.
        triggerAction(QStringLiteral("mnuOther"));
        m_screen = host().existing<TestTransaction>();
        return m_screen;
    }
    shell::TextField *f(const char *name) { return field(m_screen, name); }
    QPushButton *b(const char *name) { return button(m_screen, name); }
    shell::ComboField *combo() { return find<shell::ComboField>(m_screen, "Combo1"); }
    shell::MemoField *cause() { return find<shell::MemoField>(m_screen, "Text3"); }

    // New, the patient ID, and a click into the doctor's field.
    void begin(const QString &id)
    {
        // The patient is looked up when the ID field is left, which is why this ends with a click
        // into another field. Messages are not checked here, because the refusal tests use the
        // same steps and expect one.
        click(b("Command1"));
        QCOMPARE(focused(), f("Text2"));
        QTest::keyClicks(f("Text2"), id);
        clickInto(f("Text7"));
    }
    // Update, and the patient ID and treatment number of the row to find.
    void search(const QString &id, const QString &treatNo)
    {
        // Stops with the treatment number typed but not left, so that the caller can choose how to
        // start the search, with the button or with Enter.
        click(b("Command5"));
        QTest::keyClicks(f("Text11"), id);
        tab(f("Text11"));
        QTest::keyClicks(f("Text10"), treatNo);
    }
    // The rest of an entry, up to the received amount left with Tab.
    void fill(const QString &treatment, const QString &typedCharge, const QString &received)
    {
        // Expects begin() to have been accepted, since the fields must be open for typing.
        QTest::keyClicks(f("Text7"), QStringLiteral("Dr Mehta"));
        enter(combo(), treatment);
        clickInto(cause());
        QTest::keyClicks(cause(), QStringLiteral("chest pain"));
        // An empty typedCharge means that the price list supplies the charge. Otherwise the field
        // must be unlocked, and a click must be able to reach it.
        if (!typedCharge.isEmpty()) {
            clickInto(f("Text4"));
            QCOMPARE(focused(), f("Text4"));
            QVERIFY(!f("Text4")->isLocked());
            QTest::keyClicks(f("Text4"), typedCharge);
        }
        clickInto(f("Text5"));
        QTest::keyClicks(f("Text5"), received);
        // Leaving the received amount is what checks the payment and works out the balance, so a
        // refusal shows up here and not first at Save.
        tab(f("Text5"));
    }
    QStringList lastTest() const
    {
        const auto all = rows(QStringLiteral("TestTransaction"));
        // Without rows this is an empty list, and mid() of it is empty too, so a comparison fails
        // with a message instead of reading past the end.
        return all.isEmpty() ? QStringList() : all.last();
    }

private Q_SLOTS:
    void init()
    {
        // Patients 1 and 3 are admitted and 2 is discharged. By habit of these tests, 3 is the one
        // whose treatment bill gets settled.
        startProgram();
        admit(QStringLiteral("1"));
        admit(QStringLiteral("2"), QStringLiteral("Discharge"));
        admit(QStringLiteral("3"));
    }
    void cleanup()
    {
        // Slips are closed first, also those left open by a test that stopped at a failed check.
        shell::Printout::closeAll();
        stopProgram();
    }

    void opensNarrowWithTheEntryInView()
    {
        QVERIFY(open());
        QCOMPARE(m_screen->caption(), QStringLiteral("Test Transaction"));
        // 5160 is the narrow form without the update panel. With the panel in view the width is
        // 9435, as the later payment tests check.
        QCOMPARE(m_screen->widthTwips(), 5160);
        QCOMPARE(m_screen->heightTwips(), 8460);
        QCOMPARE(find<shell::DataControl>(m_screen, "Data1")->caption(), QStringLiteral("Bill"));
        QCOMPARE(find<QLabel>(m_screen, "Label12")->text(), QStringLiteral("Discharge"));
        QVERIFY(!f("Text2")->isEnabled());
        QVERIFY(b("Command1")->isEnabled() && b("Command5")->isEnabled());
        // Save and Cancel have nothing to act on before New is pressed.
        QVERIFY(!b("Command2")->isEnabled() && !b("Command4")->isEnabled());
        checkModes(m_screen);
    }

    void newRowGetsTheNextTreatmentNumber_data()
    {
        QTest::addColumn<int>("earlier");
        QTest::addRow("first test") << 0;
        QTest::addRow("third test") << 2;
    }
    void newRowGetsTheNextTreatmentNumber()
    {
        QFETCH(int, earlier);
        // Writes treatment numbers 1 up to earlier. With 0 the loop adds nothing and the new row
        // must get 1; with 2 it must get 3.
        for (int i = 1; i <= earlier; ++i)
            addTest(QStringLiteral("1"), QString::number(i), "100", "100", "0");
        // A row of another patient, to show that numbers are counted for each patient. Counted
        // over the whole table, the first case would give 2 instead of 1.
        addTest(QStringLiteral("3"), QStringLiteral("1"), "100", "100", "0");
        open();
        begin(QStringLiteral("1"));
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().last()));
        const QString number = QString::number(earlier + 1);
        QCOMPARE(f("Text8")->text(), number);
        QCOMPARE(f("Text1")->text(), shownToday());
        // The accepted ID can no longer be edited, as the number shown beside it was worked out
        // for that patient.
        QVERIFY(!f("Text2")->isEnabled());
        QCOMPARE(f("Text2")->text(), QStringLiteral("1"));
        checkModes(m_screen);
        // The price list gives 500 for X_Ray, so 200 received leaves 300. Nothing is typed into
        // the charge.
        fill(QStringLiteral("X_Ray"), {}, QStringLiteral("200"));
        QCOMPARE(f("Text4")->text(), QStringLiteral("500"));
        QCOMPARE(f("Text6")->text(), QStringLiteral("300"));
        QCOMPARE(focused(), b("Command2"));
        click(b("Command2"));
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().last()));
        const QStringList row = lastTest();
        // Compares the first nine columns, which are the ones the enum above names.
        QCOMPARE(row.mid(0, 9), (QStringList{today(), "1", "X_Ray", number, "500", "200", "300",
                                             "Dr Mehta", "chest pain"}));
        // The slip shows the row just written.
        auto *slip = shell::Printout::existing<records::Form3oo>();
        QVERIFY(slip);
        const QStringList expected{shownToday(), "1",        "chest pain", "500",  "200",
                                   "300",        "Dr Mehta", number,       "X_Ray"};
        // The slip's fields are named from Text1 on, so the index is moved up by one.
        for (int i = 0; i < 9; ++i)
            QCOMPARE(slip->text(QStringLiteral("Text%1").arg(i + 1)), expected.at(i));
        QVERIFY(b("Command1")->isEnabled() && b("Command5")->isEnabled());
        QVERIFY(!f("Text2")->isEnabled());
        checkModes(m_screen);
        // A key closes the slip and the focus goes to New.
        QTest::keyClick(slip, Qt::Key_Space);
        // Both the closing and the move of the focus are waited for, since they may finish only
        // after the key press has returned.
        QTRY_VERIFY(!shell::Printout::existing<records::Form3oo>());
        QTRY_COMPARE(focused(), b("Command1"));
    }

    void treatmentNumberIsNeverGivenTwice()
    {
        open();
        begin(QStringLiteral("1"));
        // This number is worked out when the patient is accepted and is not yet reserved for the
        // entry.
        QCOMPARE(f("Text8")->text(), QStringLiteral("1"));
        // Another desk records the patient's first test meanwhile.
        addTest(QStringLiteral("1"), QStringLiteral("1"), "100", "100", "0");
        fill(QStringLiteral("X_Ray"), {}, QStringLiteral("200"));
        click(b("Command2"));
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().last()));
        // The row of the other desk has taken number 1, so the write must work the number out
        // again. Storing the one on the screen would give two rows with number 1.
        const auto tests = rows(QStringLiteral("TestTransaction"));
        QCOMPARE(tests.size(), 2);
        QCOMPARE(tests.last().at(1), QStringLiteral("1"));
        QCOMPARE(tests.last().at(3), QStringLiteral("2"));
        // The slip has to carry the number that was stored, not the 1 shown while the entry was
        // typed.
        QCOMPARE(shell::Printout::existing<records::Form3oo>()->text(QStringLiteral("Text8")),
                 QStringLiteral("2"));
    }

    void patientRefused_data()
    {
        // Messages are compared character by character, including the blank that one of them
        // starts with.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("message");
        QTest::addRow("no admission") << "9"
                                      << " Your Entry is wrong";
        QTest::addRow("discharged") << "2"
                                    << "Patient with this ID is already discharged.";
    }
    void patientRefused()
    {
        QFETCH(QString, id);
        QFETCH(QString, message);
        settle(QStringLiteral("3"));
        open();
        begin(id);
        QCOMPARE(responder().take(), QStringList{message});
        // A refused ID is cleared and its field disabled again, so the operator must press New
        // before trying another.
        QCOMPARE(f("Text2")->text(), QString());
        QCOMPARE(f("Text1")->text(), QString());
        QVERIFY(!f("Text2")->isEnabled());
        QVERIFY(b("Command1")->isEnabled() && b("Command3")->isEnabled());
        QVERIFY(!b("Command2")->isEnabled() && !b("Command4")->isEnabled());
        // Unlike on a freshly opened screen, Update is not available after a refusal.
        QVERIFY(!b("Command5")->isEnabled());
        QCOMPARE(focused(), b("Command1"));
        checkModes(m_screen);
        QVERIFY(rows(QStringLiteral("TestTransaction")).isEmpty());
    }

    void firstPayment_data()
    {
        // An empty message means that the payment is accepted. The cases sit at the limits: 5000
        // may be left unpaid at first, while 5001 needs at least half. Half of 5001 is 2500.5, so
        // 2500 is too little and 2501 is enough.
        QTest::addColumn<QString>("charge");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("balance");
        QTest::addRow("5000, nothing at once") << "5000"
                                               << "0"
                                               << ""
                                               << "5000";
        QTest::addRow("5001, 2500") << "5001"
                                    << "2500"
                                    << "Please pay at least 50% of charge."
                                    << "";
        QTest::addRow("5001, 2501") << "5001"
                                    << "2501"
                                    << ""
                                    << "2500";
        // Exactly half is accepted, so the comparison must not ask for more than half.
        QTest::addRow("6000, half") << "6000"
                                    << "3000"
                                    << ""
                                    << "3000";
        QTest::addRow("6000, all") << "6000"
                                   << "6000"
                                   << ""
                                   << "0";
        QTest::addRow("6000, 6001") << "6000"
                                    << "6001"
                                    << "Amount more than charge is not acceptable"
                                    << "";
        // The upper limit holds for small charges too, where no least payment is asked.
        QTest::addRow("200, 201") << "200"
                                  << "201"
                                  << "Amount more than charge is not acceptable"
                                  << "";
    }
    void firstPayment()
    {
        QFETCH(QString, charge);
        QFETCH(QString, received);
        QFETCH(QString, message);
        QFETCH(QString, balance);
        open();
        begin(QStringLiteral("1"));
        // "Daily" has no fixed price: the charge is typed.
        fill(QStringLiteral("Daily"), charge, received);
        if (!message.isEmpty()) {
            QCOMPARE(responder().take(), QStringList{message});
            // The refused amount is cleared and the focus comes back to it, ready for another one.
            QCOMPARE(f("Text5")->text(), QString());
            QCOMPARE(focused(), f("Text5"));
            click(b("Command2"));
            // An empty received amount becomes 0 first; the rule still holds.
            QVERIFY(rows(QStringLiteral("TestTransaction")).isEmpty());
            return;
        }
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().last()));
        QCOMPARE(f("Text6")->text(), balance);
        click(b("Command2"));
        // Charge, Received and Balance are neighbouring columns, so three values from Charge on
        // cover the whole sum.
        QCOMPARE(lastTest().mid(Charge, 3), (QStringList{charge, received, balance}));
    }

    void saveWithNothingReceivedShowsZeroFirst()
    {
        open();
        begin(QStringLiteral("1"));
        // Nothing is typed as received, so the field is still empty when Save is pressed.
        fill(QStringLiteral("X_Ray"), {}, {});
        click(b("Command2"));
        // The first press fills in 0 and the balance of 500 and stops there, so the operator sees
        // the figures before they are stored. The second press writes them.
        QCOMPARE(f("Text5")->text(), QStringLiteral("0"));
        QCOMPARE(f("Text6")->text(), QStringLiteral("500"));
        QVERIFY(rows(QStringLiteral("TestTransaction")).isEmpty());
        click(b("Command2"));
        QCOMPARE(lastTest().mid(Charge, 3), (QStringList{"500", "0", "500"}));
    }

    void balanceFollowsALaterChangeOfTreatment()
    {
        open();
        begin(QStringLiteral("1"));
        fill(QStringLiteral("X_Ray"), {}, QStringLiteral("100"));
        // 500 less 100. After the change to Blood Test the charge is 200, and the same 100 leaves
        // 100.
        QCOMPARE(f("Text6")->text(), QStringLiteral("400"));
        enter(combo(), QStringLiteral("Blood Test"));
        QCOMPARE(f("Text4")->text(), QStringLiteral("200"));
        // The balance is worked out anew without the received field being visited again. Kept at
        // 400, it would no longer match the charge that is stored.
        QCOMPARE(f("Text6")->text(), QStringLiteral("100"));
        click(b("Command2"));
        QCOMPARE(lastTest().mid(Treatment, 1), QStringList{"Blood Test"});
        QCOMPARE(lastTest().mid(Charge, 3), (QStringList{"200", "100", "100"}));
    }

    void requiredFieldsAndCharge_data()
    {
        // The doctor and the treatment are left out in turn. The last case has both but names a
        // treatment without a price, so it gets as far as the charge.
        QTest::addColumn<QString>("treatment");
        QTest::addColumn<bool>("doctor");
        QTest::addColumn<QString>("message");
        QTest::addRow("no doctor") << "X_Ray" << false << "Please fill all required information";
        QTest::addRow("no treatment") << "" << true << "Please fill all required information";
        QTest::addRow("unknown treatment, no charge") << "Massage" << true << "What's the charge?";
    }
    void requiredFieldsAndCharge()
    {
        QFETCH(QString, treatment);
        QFETCH(bool, doctor);
        QFETCH(QString, message);
        open();
        begin(QStringLiteral("1"));
        if (doctor)
            QTest::keyClicks(f("Text7"), QStringLiteral("Dr Rao"));
        if (!treatment.isEmpty())
            enter(combo(), treatment);
        // The cause is filled in each case, so it cannot be what the message is about.
        clickInto(cause());
        QTest::keyClicks(cause(), QStringLiteral("checkup"));
        click(b("Command2"));
        // One message is expected, so the checks must stop at the first that fails.
        QCOMPARE(responder().take(), QStringList{message});
        QVERIFY(rows(QStringLiteral("TestTransaction")).isEmpty());
        // Save stays available, so the operator can fill the gap and press it again without
        // starting over.
        QVERIFY(b("Command2")->isEnabled());
    }

    void chargeLookup()
    {
        // A second X_Ray row: the later one gives the charge.
        insert(QStringLiteral("TestDescription"),
               {{QStringLiteral("Treatment"), QStringLiteral("X_Ray")},
                {QStringLiteral("Charge"), QStringLiteral("650")}});
        open();
        begin(QStringLiteral("1"));
        combo()->setFocus();
        // Chosen from the list.
        static_cast<QComboBox *>(combo())->showPopup();
        // Two steps down end on X_Ray, the third name in the list.
        QTest::keyClick(combo()->view(), Qt::Key_Down);
        QTest::keyClick(combo()->view(), Qt::Key_Down);
        QTest::keyClick(combo()->view(), Qt::Key_Return);
        QCOMPARE(combo()->text(), QStringLiteral("X_Ray"));
        // 650 comes from the row added above. The first X_Ray row, with 500, is passed over.
        QCOMPARE(f("Text4")->text(), QStringLiteral("650"));
        // Typed in small letters, the name must still find "Blood Test", so the lookup takes no
        // notice of case.
        enter(combo(), QStringLiteral("blood test"));
        QCOMPARE(f("Text4")->text(), QStringLiteral("200"));
        // A name the list does not hold has its charge typed: the price of
        // the earlier name is not kept for it.
        enter(combo(), QStringLiteral("Massage"));
        QCOMPARE(f("Text4")->text(), QString());
        QVERIFY(!f("Text4")->isLocked());
        // A typed charge, then a treatment with a fixed price: the price
        // list's charge stands and cannot be typed over.
        enter(combo(), QStringLiteral("Daily"));
        clickInto(f("Text4"));
        QVERIFY(!f("Text4")->isLocked());
        QTest::keyClicks(f("Text4"), QStringLiteral("90"));
        enter(combo(), QStringLiteral("Urine Test"));
        // The typed 90 is replaced by 150 and the field is locked again. A locked field shows that
        // the charge came from the price list.
        QCOMPARE(f("Text4")->text(), QStringLiteral("150"));
        QVERIFY(f("Text4")->isLocked());
    }

    // A treatment the price list does not hold is recorded with the charge
    // the operator types.
    void treatmentWithoutAPriceTakesATypedCharge_data()
    {
        // The second case starts from a locked charge, since the lock left by a priced treatment
        // is what could keep the operator from typing.
        QTest::addColumn<QString>("before");
        QTest::addRow("typed at once") << "";
        QTest::addRow("after a priced treatment") << "X_Ray";
    }
    void treatmentWithoutAPriceTakesATypedCharge()
    {
        QFETCH(QString, before);
        open();
        begin(QStringLiteral("1"));
        if (!before.isEmpty()) {
            enter(combo(), before);
            QVERIFY(f("Text4")->isLocked());
        }
        // 250 is less than half of 750 but is accepted, because the charge is not above 5000. It
        // leaves 500.
        fill(QStringLiteral("Massage"), QStringLiteral("750"), QStringLiteral("250"));
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().last()));
        QCOMPARE(f("Text6")->text(), QStringLiteral("500"));
        click(b("Command2"));
        // The name is stored as typed, although the price list does not hold it.
        QCOMPARE(lastTest().mid(Treatment, 1), QStringList{"Massage"});
        QCOMPARE(lastTest().mid(Charge, 3), (QStringList{"750", "250", "500"}));
        checkModes(m_screen);
    }

    // The drop-down offers the price list as it stands, in its order, each
    // name once, also after the price list was changed on its screen.
    void treatmentsOfferedAreThePriceList()
    {
        // MRI is a new name and must be offered. The second X_Ray row repeats a name and must not
        // add a line to the drop-down.
        insert(QStringLiteral("TestDescription"),
               {{QStringLiteral("Treatment"), QStringLiteral("MRI")},
                {QStringLiteral("Charge"), QStringLiteral("7000")}});
        insert(QStringLiteral("TestDescription"),
               {{QStringLiteral("Treatment"), QStringLiteral("X_Ray")},
                {QStringLiteral("Charge"), QStringLiteral("650")}});
        open();
        // Reads the combo box afresh at each call, so the same lambda serves before and after the
        // price list changes.
        auto offered = [this] {
            QStringList items;
            for (int i = 0; i < combo()->count(); ++i)
                items << combo()->itemText(i);
            return items;
        };
        const QStringList six{"Blood Test", "Urine Test", "X_Ray",
                              "Scaning",    "SonoGraphy", "Daily"};
        QCOMPARE(offered(), six + QStringList{"MRI"});
        begin(QStringLiteral("1"));
        // Half a name is typed and the entry cancelled. The list read afterwards must still be
        // whole and not narrowed to names that match.
        enter(combo(), QStringLiteral("Blood"));
        click(b("Command4"));
        click(b("PricesAccess"));
        QTest::keyClicks(f("PricesPassword"), QStringLiteral("patient"));
        QTest::keyClick(f("PricesPassword"), Qt::Key_Return);
        auto *prices = host().existing<billing::PriceList>();
        QVERIFY(prices);
        click(button(prices, "Command1"));
        QTest::keyClicks(field(prices, "Text1"), QStringLiteral("ECG"));
        clickInto(field(prices, "Text2"));
        QTest::keyClicks(field(prices, "Text2"), QStringLiteral("300"));
        click(button(prices, "Command3"));
        // The drop-down already holds ECG while the price list is still open, so it has to follow
        // the save and not the closing.
        QCOMPARE(offered(), (six + QStringList{"MRI", "ECG"}));
        // Removed: MRI, shown first in the grid after the six.
        auto *grid = find<shell::FlexGrid>(prices, "MSFlexGrid1");
        // Lines count from 0: the six starting treatments are 0 to 5 and MRI is 6.
        const QModelIndex mri = grid->model()->index(6, 1);
        // The click goes to a point in the visible part of the grid, so the line has to be
        // scrolled into view first.
        grid->scrollTo(mri);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(mri).center());
        // Makes sure the click picked the right row before that row is removed.
        QCOMPARE(field(prices, "Text1")->text(), QStringLiteral("MRI"));
        // Set beforehand, because the removal asks its question during the click.
        responder().answerYes();
        click(button(prices, "Command5"));
        click(button(prices, "Command6"));
        QCOMPARE(offered(), six + QStringList{"ECG"});
        // Chosen from the list, the new treatment takes its price.
        begin(QStringLiteral("1"));
        combo()->setFocus();
        static_cast<QComboBox *>(combo())->showPopup();
        // End goes to the last line, which is ECG now that MRI is gone.
        QTest::keyClick(combo()->view(), Qt::Key_End);
        QTest::keyClick(combo()->view(), Qt::Key_Return);
        QCOMPARE(combo()->text(), QStringLiteral("ECG"));
        QCOMPARE(f("Text4")->text(), QStringLiteral("300"));
    }

    // After the treatment bill a test is still recorded when it is paid in
    // full at once; one that leaves a balance is refused.
    void testAfterTheTreatmentBill_data()
    {
        // The cases marked as real boxes run the same steps with the program's own message boxes,
        // where a box also takes the focus and gives it back.
        QTest::addColumn<QString>("received");
        QTest::addColumn<bool>("realBoxes");
        QTest::addRow("paid in full") << "500" << false;
        QTest::addRow("paid in full, real boxes") << "500" << true;
        QTest::addRow("balance left") << "100" << false;
        QTest::addRow("balance left, real boxes") << "100" << true;
        QTest::addRow("nothing received") << "" << false;
    }
    void testAfterTheTreatmentBill()
    {
        QFETCH(QString, received);
        QFETCH(bool, realBoxes);
        const QString refusal =
            QStringLiteral("This patient's treatment bill is already settled: a test for him is "
                           "recorded only when it is paid in full.");
        settle(QStringLiteral("3"));
        // Created only in the cases that ask for it, and held by the test so that it lives until
        // the test ends.
        std::unique_ptr<test::RealBoxes> boxes;
        if (realBoxes)
            boxes = std::make_unique<test::RealBoxes>();
        // Picks where messages are read from, so the checks below are the same for both kinds of
        // box.
        auto said = [&] { return realBoxes ? boxes->take() : responder().take(); };
        open();
        begin(QStringLiteral("3"));
        // A settled bill does not refuse the patient as such. He still gets a number, and what
        // counts is the balance the test would leave.
        QCOMPARE(said(), QStringList{});
        QCOMPARE(f("Text8")->text(), QStringLiteral("1"));
        fill(QStringLiteral("X_Ray"), {}, received);
        if (received == QLatin1String("500")) {
            // 500 received on a charge of 500 leaves 0, so nothing is added to what the bill has
            // settled.
            QCOMPARE(said(), QStringList{});
            QCOMPARE(f("Text6")->text(), QStringLiteral("0"));
            click(b("Command2"));
            QCOMPARE(said(), QStringList{});
            QCOMPARE(lastTest().mid(Charge, 3), (QStringList{"500", "500", "0"}));
            QVERIFY(shell::Printout::existing<records::Form3oo>());
            return;
        }
        if (!received.isEmpty()) {
            // With 100 received, 400 would stay open. This is told as soon as the amount is left,
            // and the field is cleared for another try.
            QCOMPARE(said(), QStringList{refusal});
            QCOMPARE(f("Text5")->text(), QString());
            QTRY_COMPARE(focused(), f("Text5"));
        }
        click(b("Command2")); // nothing received: 0
        // The first press turned the empty amount into 0, leaving a balance of 500. This one tries
        // to save that and is refused, so a single message is expected from the two.
        click(b("Command2"));
        QCOMPARE(said(), QStringList{refusal});
        QVERIFY(rows(QStringLiteral("TestTransaction")).isEmpty());
        // The refusal keeps the entry open, which is what lets the full payment below be saved
        // without pressing New again.
        QVERIFY(b("Command2")->isEnabled());
        // Paying the whole charge then records it.
        enter(f("Text5"), QStringLiteral("500"));
        tab(f("Text5"));
        click(b("Command2"));
        QCOMPARE(said(), QStringList{});
        QCOMPARE(lastTest().mid(Charge, 3), (QStringList{"500", "500", "0"}));
    }

    // Held at the write, in its own transaction: a bill settled by another
    // desk while the entry was typed, and a balance that is not the charge
    // less what was received.
    void testRowsAreCheckedAtTheWrite_data()
    {
        // An empty refusal means that the row is expected to be written.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("refusal");
        QTest::addRow("settled meanwhile, balance left")
            << "3"
            << "100"
            << "400"
            << "This patient's treatment bill is already settled: a test for him is recorded "
               "only when it is paid in full.";
        QTest::addRow("settled meanwhile, paid in full") << "3"
                                                         << "500"
                                                         << "0"
                                                         << "";
        QTest::addRow("balance not charge less received")
            << "1"
            << "100"
            << "500"
            << "The balance of a test must be its charge less what was received.";
    }
    void testRowsAreCheckedAtTheWrite()
    {
        QFETCH(QString, id);
        QFETCH(QString, received);
        QFETCH(QString, balance);
        QFETCH(QString, refusal);
        open();
        begin(id);
        fill(QStringLiteral("X_Ray"), {}, received);
        // The bill is settled after the amount was left, so the check at that field has already
        // passed and only the write can notice it.
        settle(QStringLiteral("3"));
        // Sets the balance without typing. For a charge of 500 with 100 received, 400 is right,
        // and the last case puts 500 there to break the sum.
        f("Text6")->setText(balance);
        auto *tests = find<shell::DataControl>(m_screen, "Data1");
        if (refusal.isEmpty()) {
            // The write is called on the data control itself and not through Save, so the result
            // comes from the checks made at the write and not from those of the button.
            QCOMPARE(tests->write(), shell::DataControl::WriteResult::Written);
            QCOMPARE(lastTest().mid(Charge, 3), (QStringList{"500", received, balance}));
            return;
        }
        QCOMPARE(tests->write(), shell::DataControl::WriteResult::Failed);
        QCOMPARE(tests->error(), refusal);
        // A failed write leaves the row pending, so the entry can be corrected and written again.
        QVERIFY(tests->pending());
        QVERIFY(rows(QStringLiteral("TestTransaction")).isEmpty());
    }

    // Another desk settles the bill after Find: the payment is not taken.
    void laterPaymentRefusedAtTheWriteOnceTheBillIsSettled()
    {
        addTest(QStringLiteral("3"), QStringLiteral("1"), "6000", "3000", "3000");
        open();
        search(QStringLiteral("3"), QStringLiteral("1"));
        // Find is pressed while there is no bill yet, so the row opens for payment. The bill
        // settled on the next line is left for the write to discover.
        click(b("Command6"));
        settle(QStringLiteral("3"));
        QTest::keyClicks(f("Text13"), QStringLiteral("1000"));
        tab(f("Text13"));
        click(b("Command7"));
        // The general text about saving comes first and the reason given by the write follows it.
        QCOMPARE(responder().take(),
                 QStringList{"The record could not be saved: This patient's treatment bill is "
                             "already settled: the balance of this test was paid with it."});
        // The stored row keeps 3000 and 3000, and no slip is shown for a payment that was not
        // taken.
        QCOMPARE(lastTest().mid(Charge, 3), (QStringList{"6000", "3000", "3000"}));
        QVERIFY(!shell::Printout::existing<records::Form3oo>());
    }

    void keyFilters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Just the digits are dropped. The blanks on both sides of 42 stay, which leaves two in a
        // row.
        QTest::addRow("doctor refuses digits") << "Text7"
                                               << "Dr 42 Rao"
                                               << "Dr  Rao";
        // In the ID field, refused characters are skipped and typing goes on, so the 2 after the
        // dash still counts.
        QTest::addRow("patient ID digits only") << "Text2"
                                                << "1a-2."
                                                << "12";
        // The digits after a point are not joined to the amount.
        QTest::addRow("received digits only") << "Text5"
                                              << "3x0-.5"
                                              << "30";
        // Longer amounts would not read as the numbers they show.
        QTest::addRow("received twelve digits at most")
            << "Text5" << QString(400, QLatin1Char('9')) << QString(12, QLatin1Char('9'));
    }
    void keyFilters()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        open();
        // New has to be pressed first, as the fields are locked or disabled until an entry is
        // started.
        click(b("Command1"));
        shell::TextField *t = f(name.toLatin1().constData());
        t->setFocus();
        // The keys are sent one by one, so each passes the field's filter as it would from the
        // keyboard.
        QTest::keyClicks(t, typed);
        QCOMPARE(t->text(), shown);
    }

    // The editing shortcuts work in the filtered fields; a paste into a
    // digit field is held to what could be typed there.
    void editingShortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("shown");
        QTest::addRow("digits pasted into the patient ID") << "Text2"
                                                           << "34"
                                                           << "34";
        // A paste with one character that does not belong is refused whole. It is not cut down to
        // the digits, which would give 3 here.
        QTest::addRow("letters refused by the patient ID") << "Text2"
                                                           << "3a"
                                                           << "";
        QTest::addRow("digits pasted into the received amount") << "Text5"
                                                                << "250"
                                                                << "250";
        QTest::addRow("blanks refused by the received amount") << "Text5"
                                                               << " 250"
                                                               << "";
        QTest::addRow("a name pasted into the doctor's field") << "Text7"
                                                               << "Dr Rao"
                                                               << "Dr Rao";
    }
    void editingShortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, clipboard);
        QFETCH(QString, shown);
        open();
        click(b("Command1"));
        shell::TextField *t = f(name.toLatin1().constData());
        t->setFocus();
        // The first text has to pass the field's own filter: letters for the doctor's name, digits
        // for the others.
        const QString typed = name == QLatin1String("Text7") ? "Dr Shah" : "12";
        QTest::keyClicks(t, typed);
        QTest::keySequence(t, QKeySequence::SelectAll);
        QCOMPARE(t->selectedText(), typed);
        QTest::keySequence(t, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), typed);
        QTest::keySequence(t, QKeySequence::Cut);
        // Cut empties the field, so what is compared at the end comes from the paste alone.
        QCOMPARE(t->text(), QString());
        // Cut has just put the field's own text on the clipboard, so the text to paste has to be
        // set after it.
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::keySequence(t, QKeySequence::Paste);
        QCOMPARE(t->text(), shown);
    }

    void cancelDropsTheStartedRow()
    {
        open();
        begin(QStringLiteral("1"));
        fill(QStringLiteral("X_Ray"), {}, QStringLiteral("500"));
        click(b("Command4"));
        // Everything the entry filled is cleared, including the date and the number that the
        // screen had put in itself.
        for (const char *name : {"Text1", "Text2", "Text4", "Text5", "Text6", "Text7", "Text8"})
            QCOMPARE(f(name)->text(), QString());
        QCOMPARE(combo()->text(), QString());
        QVERIFY(b("Command5")->isEnabled());
        checkModes(m_screen);
        // Moving through the rows afterwards writes nothing either.
        addTest(QStringLiteral("3"), QStringLiteral("1"), "100", "0", "100");
        // Moving to another row is a point where a row still pending could be written, so this
        // shows that Cancel really dropped it.
        find<shell::DataControl>(m_screen, "Data1")->lastButton()->click();
        // The one row is that of patient 3, added just above. The cancelled entry of patient 1 is
        // not among them.
        QCOMPARE(rows(QStringLiteral("TestTransaction")).size(), 1);
        QCOMPARE(lastTest().mid(Charge, 3), (QStringList{"100", "0", "100"}));
    }

    void refusedWriteIsToldAndKeepsTheEntry()
    {
        refuseWritesTo(QStringLiteral("TestTransaction"));
        open();
        begin(QStringLiteral("1"));
        fill(QStringLiteral("X_Ray"), {}, QStringLiteral("300"));
        click(b("Command2"));
        const QStringList said = responder().take();
        QCOMPARE(said.size(), 1);
        // The rest of the message is the store's own wording, so no more than the start is
        // compared.
        QVERIFY2(said.first().startsWith(QLatin1String("The record could not be saved: ")),
                 qPrintable(said.first()));
        QVERIFY(rows(QStringLiteral("TestTransaction")).isEmpty());
        // The slip follows a successful write, so none may be shown here.
        QVERIFY(!shell::Printout::existing<records::Form3oo>());
        // Save and Cancel both stay available and the typed figures stay in place, so the operator
        // can try again or give up.
        QVERIFY(b("Command2")->isEnabled() && b("Command4")->isEnabled());
        QCOMPARE(f("Text5")->text(), QStringLiteral("300"));
        QCOMPARE(f("Text2")->text(), QStringLiteral("1"));
    }

    void enterInTheTreatmentNumberFinds()
    {
        addTest(QStringLiteral("1"), QStringLiteral("1"), "6000", "3000", "3000");
        open();
        search(QStringLiteral("1"), QStringLiteral("1"));
        // Enter has to do what the Find button does: open the payment fields with the focus in the
        // amount and the balance shown.
        QTest::keyClick(f("Text10"), Qt::Key_Return);
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().last()));
        QVERIFY(find<QFrame>(m_screen, "Frame3")->isVisible());
        QCOMPARE(focused(), f("Text13"));
        QCOMPARE(f("Text12")->text(), QStringLiteral("3000"));
        checkModes(m_screen);
    }

    // A payment the store refused is taken once when Save is pressed again.
    void refusedPaymentIsNotTakenTwice()
    {
        addTest(QStringLiteral("1"), QStringLiteral("1"), "6000", "3000", "3000");
        open();
        search(QStringLiteral("1"), QStringLiteral("1"));
        click(b("Command6"));
        QTest::keyClicks(f("Text13"), QStringLiteral("1000"));
        tab(f("Text13"));
        // Refuses changes to existing rows, which is how a later payment is stored.
        refuseWrites(QStringLiteral("TestTransaction"), QStringLiteral("UPDATE"),
                     QStringLiteral("the disk is full"));
        click(b("Command7"));
        QCOMPARE(responder().take().size(), 1);
        // The stored row is untouched, and the entry side of the screen must show the same 3000
        // and 3000. The new 4000 and 2000 stand in the update panel alone.
        QCOMPARE(lastTest().mid(Charge, 3), (QStringList{"6000", "3000", "3000"}));
        QCOMPARE(f("Text5")->text(), QStringLiteral("3000"));
        QCOMPARE(f("Text6")->text(), QStringLiteral("3000"));
        QCOMPARE(f("Text9")->text(), QStringLiteral("4000"));
        QCOMPARE(f("Text12")->text(), QStringLiteral("2000"));
        QVERIFY(b("Command7")->isEnabled());
        allowWrites(QStringLiteral("TestTransaction"));
        click(b("Command7"));
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().last()));
        // Had the first press already moved the figures on, the second would have taken the 1000
        // again and stored 5000 and 1000.
        QCOMPARE(lastTest().mid(Charge, 3), (QStringList{"6000", "4000", "2000"}));
    }

    void laterPayments()
    {
        addTest(QStringLiteral("1"), QStringLiteral("1"), "6000", "3000", "3000");
        open();
        // Goes from Update to the amount left with Tab and stops before Save, so that each call
        // can be followed by its own checks.
        auto pay = [this](const QString &amount) {
            click(b("Command5"));
            // The screen widens to bring the update panel into view, and the focus goes to its
            // first field.
            QCOMPARE(m_screen->widthTwips(), 9435);
            QCOMPARE(focused(), f("Text11"));
            checkModes(m_screen);
            QTest::keyClicks(f("Text11"), QStringLiteral("1"));
            tab(f("Text11"));
            QCOMPARE(focused(), f("Text10"));
            QTest::keyClicks(f("Text10"), QStringLiteral("1"));
            click(b("Command6"));
            // Once the row is found, the payment frame takes the place of the search frame, so the
            // two are not visible together.
            QVERIFY(find<QFrame>(m_screen, "Frame3")->isVisible());
            QVERIFY(!find<QFrame>(m_screen, "Frame2")->isVisible());
            QCOMPARE(focused(), f("Text13"));
            checkModes(m_screen);
            QTest::keyClicks(f("Text13"), amount);
            tab(f("Text13"));
        };
        pay(QStringLiteral("1000"));
        // 3000 + 1000 received, 3000 - 1000 still owed.
        QCOMPARE(f("Text9")->text(), QStringLiteral("4000"));
        QCOMPARE(f("Text12")->text(), QStringLiteral("2000"));
        QCOMPARE(focused(), b("Command7"));
        // Leaving the amount again does not take it off a second time.
        clickInto(f("Text13"));
        tab(f("Text13"));
        // The new figures must be worked out from the stored ones. Worked out from those on the
        // screen, a second Tab would give 5000 and 1000.
        QCOMPARE(f("Text9")->text(), QStringLiteral("4000"));
        QCOMPARE(f("Text12")->text(), QStringLiteral("2000"));
        checkModes(m_screen);
        click(b("Command7"));
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().last()));
        // The same row is updated, and its date moves to the day of the payment. Treatment, number
        // and charge stay as they were.
        QCOMPARE(lastTest().mid(0, 7),
                 (QStringList{today(), "1", "X_Ray", "1", "6000", "4000", "2000"}));
        QCOMPARE(lastTest().mid(RefDoc, 2), (QStringList{"Dr. Rao", "fever"}));
        // The screen is hidden while its slip is up and comes back when the slip is closed.
        QVERIFY(!m_screen->isShown());
        auto *slip = shell::Printout::existing<records::Form3oo>();
        QVERIFY(slip);
        QCOMPARE(slip->text(QStringLiteral("Text5")), QStringLiteral("4000"));
        QCOMPARE(slip->text(QStringLiteral("Text6")), QStringLiteral("2000"));
        // Closing the slip brings the screen back, ready for the next entry.
        QTest::keyClick(slip, Qt::Key_Return);
        QTRY_VERIFY(m_screen->isShown());
        QCOMPARE(m_screen->widthTwips(), 5160);
        checkModes(m_screen);
        QTRY_COMPARE(focused(), b("Command1"));

        pay(QStringLiteral("2000"));
        click(b("Command7"));
        // 4000 + 2000 gives the full 6000, and the balance of 0 is what the next search runs into.
        QCOMPARE(lastTest().mid(Charge, 3), (QStringList{"6000", "6000", "0"}));
        shell::Printout::closeAll();
        // This time the slip is not closed with a key, so the screen is brought back directly.
        host().show(m_screen);
        click(b("Command5"));
        QTest::keyClicks(f("Text11"), QStringLiteral("1"));
        tab(f("Text11"));
        QTest::keyClicks(f("Text10"), QStringLiteral("1"));
        click(b("Command6"));
        QCOMPARE(responder().take(), QStringList{"Patient has paid all the charge"});
        // A search that ends this way closes the panel, but to 5325 and not to the 5160 of a
        // freshly opened screen.
        QCOMPARE(m_screen->widthTwips(), 5325);
        QVERIFY(b("Command1")->isEnabled() && b("Command5")->isEnabled());
        checkModes(m_screen);
    }

    // The balance a test row still shows was paid with the treatment bill:
    // Find does not take it a second time.
    void laterPaymentRefusedOnceTheTreatmentBillIsSettled()
    {
        addTest(QStringLiteral("3"), QStringLiteral("1"), "6000", "3000", "3000");
        // Settled before the screen is opened, so Find itself can refuse and no payment field is
        // reached.
        settle(QStringLiteral("3"));
        open();
        click(b("Command5"));
        QTest::keyClicks(f("Text11"), QStringLiteral("3"));
        tab(f("Text11"));
        QTest::keyClicks(f("Text10"), QStringLiteral("1"));
        click(b("Command6"));
        QCOMPARE(responder().take(),
                 QStringList{"This patient's treatment bill is already settled: the balance of "
                             "this test was paid with it."});
        QCOMPARE(m_screen->widthTwips(), 5325);
        QVERIFY(b("Command1")->isEnabled() && b("Command5")->isEnabled());
        checkModes(m_screen);
        // The row still shows 3000 owed, because the refusal changes nothing in it.
        QCOMPARE(lastTest().mid(Charge, 3), (QStringList{"6000", "3000", "3000"}));
    }

    void laterPaymentRefusals()
    {
        addTest(QStringLiteral("1"), QStringLiteral("1"), "6000", "3000", "3000");
        open();
        click(b("Command5"));
        // Find is pressed with both fields empty. The focus goes to the ID, the first of the two
        // to fill in.
        click(b("Command6"));
        QCOMPARE(responder().take(),
                 QStringList{"PatientID and TreatmentNo is neccessary for search"});
        QCOMPARE(focused(), f("Text11"));
        // A discharged patient is refused as the ID is left.
        QTest::keyClicks(f("Text11"), QStringLiteral("2"));
        tab(f("Text11"));
        QCOMPARE(responder().take(), QStringList{"Patient with this ID is already discharged."});
        QCOMPARE(f("Text11")->text(), QString());
        QCOMPARE(focused(), f("Text11"));
        QTest::keyClicks(f("Text11"), QStringLiteral("1"));
        tab(f("Text11"));
        // The patient is in order but has no treatment number 7, so the search finds nothing and
        // both fields are cleared.
        QTest::keyClicks(f("Text10"), QStringLiteral("7"));
        click(b("Command6"));
        QCOMPARE(responder().take(), QStringList{" No record found, Please check your entry"});
        QCOMPARE(f("Text10")->text(), QString());
        QCOMPARE(f("Text11")->text(), QString());
        QVERIFY(b("Command6")->isEnabled());
        // Unlike the refusals about paid or settled tests, a failed search leaves the panel open
        // for another try.
        QCOMPARE(m_screen->widthTwips(), 9435);

        QTest::keyClicks(f("Text11"), QStringLiteral("1"));
        tab(f("Text11"));
        QTest::keyClicks(f("Text10"), QStringLiteral("1"));
        click(b("Command6"));
        // One more than the balance of 3000, and therefore the smallest amount that must be
        // refused.
        QTest::keyClicks(f("Text13"), QStringLiteral("3001"));
        tab(f("Text13"));
        QCOMPARE(responder().take(), QStringList{"Amount more than balance is not acceptable"});
        QCOMPARE(f("Text13")->text(), QString());
        QVERIFY(!b("Command7")->isEnabled());
        QTest::keyClicks(f("Text13"), QStringLiteral("3000"));
        tab(f("Text13"));
        // Paying exactly the balance is allowed and leaves 0.
        QCOMPARE(f("Text12")->text(), QStringLiteral("0"));
        // Cancel restores the stored figures and keeps the row open.
        click(b("Command8"));
        QCOMPARE(f("Text9")->text(), QStringLiteral("3000"));
        QCOMPARE(f("Text12")->text(), QStringLiteral("3000"));
        QCOMPARE(f("Text13")->text(), QString());
        QVERIFY(!b("Command7")->isEnabled() && !b("Command8")->isEnabled());
        checkModes(m_screen);
        // Can be typed without a new search, since Cancel has kept the row open.
        QTest::keyClicks(f("Text13"), QStringLiteral("500"));
        tab(f("Text13"));
        // End drops the payment without writing it.
        click(b("Command9"));
        QCOMPARE(m_screen->widthTwips(), 5160);
        QCOMPARE(focused(), b("Command1"));
        checkModes(m_screen);
        QCOMPARE(lastTest().mid(Charge, 3), (QStringList{"6000", "3000", "3000"}));
        // The old date shows that the row was not written at all, because a saved payment would
        // have set it to today.
        QCOMPARE(lastTest().at(Date), QStringLiteral("2026-01-05"));
    }

    void thePasswordBoxClosesWhenTheOperatorMovesOn_data()
    {
        // An empty focus means that any widget of the screen will do. The other cases name the one
        // that must have it.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("focus");
        QTest::addRow("New pressed") << "new"
                                     << "Text2";
        QTest::addRow("Tab") << "tab"
                             << "";
        QTest::addRow("Escape") << "escape"
                                << "PricesAccess";
        // The price list opened and closed: back on the button.
        QTest::addRow("right password") << "password"
                                        << "PricesAccess";
    }
    void thePasswordBoxClosesWhenTheOperatorMovesOn()
    {
        QFETCH(QString, step);
        QFETCH(QString, focus);
        open();
        click(b("PricesAccess"));
        auto *password = f("PricesPassword");
        QVERIFY(password->isVisible());
        // Only part of the password, so that something is left in the box for the screen to clear
        // when the operator moves on.
        QTest::keyClicks(password, QStringLiteral("pat"));
        if (step == QLatin1String("new")) {
            click(b("Command1"));
        } else if (step == QLatin1String("tab")) {
            tab(password);
        } else if (step == QLatin1String("escape")) {
            QTest::keyClick(password, Qt::Key_Escape);
        } else {
            // Completes what was typed before. Enter then opens the price list, and its close
            // button leads back here.
            QTest::keyClicks(password, QStringLiteral("ient"));
            QTest::keyClick(password, Qt::Key_Return);
            auto *prices = host().existing<billing::PriceList>();
            QVERIFY(prices && prices->isShown());
            click(button(prices, "Command6"));
        }
        QVERIFY(responder().texts().isEmpty());
        QVERIFY(!password->isVisible());
        // Hiding the box is not enough. Text left in it would still be there the next time it
        // opens.
        QVERIFY(password->text().isEmpty());
        // Checked first, because the lines below use the focused widget.
        QVERIFY(focused());
        QVERIFY(m_screen->isAncestorOf(focused()));
        if (!focus.isEmpty())
            QCOMPARE(focused()->objectName(), focus);
        // Pressed again, the box opens empty.
        if (b("PricesAccess")->isEnabled()) {
            click(b("PricesAccess"));
            QVERIFY(password->isVisible());
            QVERIFY(password->text().isEmpty());
        }
    }

    void tabStaysOutOfTheUpdatePanelWhileItIsOutOfView()
    {
        open();
        auto *panel = find<QWidget>(m_screen, "UpdatePanel");
        b("Command1")->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 40; ++i) {
            // Each Tab is sent to the widget that has the focus at that moment, so the loop
            // follows the real tab order and not a list kept here.
            QWidget *at = focused();
            QVERIFY(at && m_screen->isAncestorOf(at));
            // A failure names the widget of the panel that took the focus.
            QVERIFY2(!panel->isAncestorOf(at), qPrintable(at->objectName()));
            QTest::keyClick(at, Qt::Key_Tab);
        }
        // In view, its fields take the focus.
        click(b("Command5"));
        QCOMPARE(focused(), f("Text11"));
        tab(f("Text11"));
        QCOMPARE(focused(), f("Text10"));
        checkModes(m_screen);
    }

    // A price list row written after the screen opened gives the charge at
    // once: a new treatment, and a later row of a treatment already priced.
    void chargeOfAPriceAddedSinceTheScreenOpened_data()
    {
        QTest::addColumn<QString>("treatment");
        QTest::addColumn<QString>("charge");
        QTest::addRow("a new treatment") << "MRI"
                                         << "7000";
        QTest::addRow("a later row of a priced one") << "X_Ray"
                                                     << "650";
    }
    void chargeOfAPriceAddedSinceTheScreenOpened()
    {
        QFETCH(QString, treatment);
        QFETCH(QString, charge);
        open();
        begin(QStringLiteral("1"));
        enter(combo(), QStringLiteral("Blood Test"));
        // A charge is looked up before the prices change, so a screen that reads the list just
        // once would be caught out below.
        QCOMPARE(f("Text4")->text(), QStringLiteral("200"));
        click(b("Command4"));
        click(b("PricesAccess"));
        QTest::keyClicks(f("PricesPassword"), QStringLiteral("patient"));
        QTest::keyClick(f("PricesPassword"), Qt::Key_Return);
        auto *prices = host().existing<billing::PriceList>();
        QVERIFY(prices);
        click(button(prices, "Command1"));
        QTest::keyClicks(field(prices, "Text1"), treatment);
        clickInto(field(prices, "Text2"));
        QTest::keyClicks(field(prices, "Text2"), charge);
        click(button(prices, "Command3"));
        click(button(prices, "Command6"));
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().last()));
        // The same screen is used again without being reopened, so the new row has to reach it
        // while it is open.
        begin(QStringLiteral("1"));
        enter(combo(), treatment);
        // For X_Ray the later row with 650 must win over the 500 the database started with.
        QCOMPARE(f("Text4")->text(), charge);
    }

    // A field that takes typing shows the ground of one that does, also
    // after it was locked: locked and open fields are told apart at a
    // glance.
    void openFieldsLookOpen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("doctor") << "Text7";
        QTest::addRow("cause") << "Text3";
        QTest::addRow("received") << "Text5";
    }
    void openFieldsLookOpen()
    {
        QFETCH(QString, name);
        open();
        // Searched for as a plain widget, because the cause is a memo field and the other two are
        // text fields.
        QWidget *w = m_screen->findChild<QWidget *>(name);
        QVERIFY(w);
        auto ground = [w] {
            // Draws the widget as it looks now and takes a point near the right edge at half
            // height, where an empty field shows its background and no text.
            const QImage shot = w->grab().toImage();
            return shot.pixelColor(shot.width() - 6, shot.height() / 2);
        };
        QVERIFY(w->property("locked").toBool());
        // Kept as the colour to compare with: it must differ once the field opens and be the same
        // again after Cancel.
        const QColor locked = ground();
        click(b("Command1"));
        QVERIFY(!w->property("locked").toBool());
        QCOMPARE_NE(ground(), locked);
        click(b("Command4"));
        QVERIFY(w->property("locked").toBool());
        QCOMPARE(ground(), locked);
    }

    // The close box ends the price list, also in the middle of an entry:
    // the row typed is not stored and the list opens afresh the next time.
    void priceListCloseBoxDropsAnUnsavedRow()
    {
        open();
        // Used twice, so the second opening goes through the password box just as the first did.
        auto openPrices = [this] {
            click(b("PricesAccess"));
            QTest::keyClicks(f("PricesPassword"), QStringLiteral("patient"));
            QTest::keyClick(f("PricesPassword"), Qt::Key_Return);
            return host().existing<billing::PriceList>();
        };
        auto *prices = openPrices();
        QVERIFY(prices);
        click(button(prices, "Command1"));
        QTest::keyClicks(field(prices, "Text1"), QStringLiteral("ECG"));
        // Closes the window itself and not through the button, with a new row typed and not saved.
        prices->subWindow()->close();
        // The host no longer holds the price list, so the old pointer must not be used. It is set
        // again by the next opening.
        QVERIFY(!host().existing<billing::PriceList>());
        QCOMPARE(rows(QStringLiteral("TestDescription")).size(), 6);
        prices = openPrices();
        QVERIFY(prices);
        // New is enabled and the name locked, so the reopened list is not still in the middle of
        // the dropped entry.
        QVERIFY(button(prices, "Command1")->isEnabled());
        QVERIFY(field(prices, "Text1")->isLocked());
        checkModes(prices);
    }

    void priceListBehindThePassword()
    {
        open();
        click(b("PricesAccess"));
        auto *password = f("PricesPassword");
        QVERIFY(password->isVisible());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QTest::keyClicks(password, QStringLiteral("wrong"));
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(responder().take(), QStringList{"Your password is wrong"});
        QVERIFY(!host().existing<billing::PriceList>());
        // Typed straight after the refusal, so the box must have stayed open and been emptied.
        // With the wrong text still in it the password would not match.
        QTest::keyClicks(password, QStringLiteral("patient"));
        QTest::keyClick(password, Qt::Key_Return);
        auto *prices = host().existing<billing::PriceList>();
        QVERIFY(prices && prices->isShown());
        checkModes(prices);

        // Add a treatment; the charge takes digits (and "--") only.
        click(button(prices, "Command1"));
        checkModes(prices);
        QTest::keyClicks(field(prices, "Text1"), QStringLiteral("Massage"));
        clickInto(field(prices, "Text2"));
        // The x is dropped but the dash is let through, because "--" has to be possible. The mixed
        // "4-00" is therefore caught at Save and not while typing.
        QTest::keyClicks(field(prices, "Text2"), QStringLiteral("4-0x0"));
        QCOMPARE(field(prices, "Text2")->text(), QStringLiteral("4-00"));
        click(button(prices, "Command3"));
        QCOMPARE(responder().take(),
                 QStringList{"The charge is digits only, or -- when it is typed at each entry."});
        // The refused row is still open, so correcting the charge and saving again is enough to
        // add it.
        enter(field(prices, "Text2"), QStringLiteral("400"));
        click(button(prices, "Command3"));
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().last()));
        QCOMPARE(rows(QStringLiteral("TestDescription")).last(), (QStringList{"Massage", "400"}));
        checkModes(prices);

        // Change a charge: the row shown is the one clicked in the grid.
        auto *grid = find<shell::FlexGrid>(prices, "MSFlexGrid1");
        // Lines count from 0, and each is scrolled into view first so that the click lands on it.
        auto clickLine = [grid](int line) {
            const QModelIndex index = grid->model()->index(line, 1);
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(index).center());
        };
        clickLine(2);
        QCOMPARE(field(prices, "Text1")->text(), QStringLiteral("X_Ray"));
        // The row picked in the grid is only shown. This button opens it for a change.
        click(button(prices, "Command2"));
        enter(field(prices, "Text2"), QStringLiteral("550"));
        click(button(prices, "Command3"));
        // X_Ray keeps its place as the third row: the change is written into it and does not add a
        // later one.
        QCOMPARE(rows(QStringLiteral("TestDescription")).at(2), (QStringList{"X_Ray", "550"}));

        // Remove, after a question.
        clickLine(6);
        QCOMPARE(field(prices, "Text1")->text(), QStringLiteral("Massage"));
        responder().answerYes();
        click(button(prices, "Command5"));
        QCOMPARE(responder().take(), QStringList{"Remove Massage from the price list?"});
        QCOMPARE(rows(QStringLiteral("TestDescription")).size(), 6);

        // The new price is the one a new test row takes.
        click(button(prices, "Command6"));
        QVERIFY(!host().existing<billing::PriceList>());
        begin(QStringLiteral("1"));
        enter(combo(), QStringLiteral("X_Ray"));
        // The entry screen was open during the change and must still take 550, not the 500 it
        // could have read before.
        QCOMPARE(f("Text4")->text(), QStringLiteral("550"));
    }
};

QTEST_MAIN(TestTransactionTest)
#include "tst_testtransaction.moc"
