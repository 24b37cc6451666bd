// Every screen with a mode table, driven through its widgets into each of its
// modes: after each step the widgets must be as the table says, and each
// mode of the table must be reached. In every mode in which a row of a data
// control waits to be written (added or edited), no navigator can move off
// it: the row being made is never left for another one that a Save would
// then write over.
#include "beds/availability.h"
#include "beds/reservation.h"
#include "beds/vacancy.h"
#include "billing/dischargebill.h"
#include "billing/pricelist.h"
#include "billing/testtransaction.h"
#include "billing/treatmentbill.h"
#include "contacts/contact.h"
#include "movement/admissionint.h"
#include "movement/dischargeint.h"
#include "movement/transferint.h"
#include "records/printouts.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/modes.h"

#include "../support/guitest.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace wardlyn;

// Walks each screen through its modes by script and checks it after every step the script reports.
// A data row carries a Drive, which opens its screen, presses and types through the helpers here,
// and calls the Reached callback made in widgetsFollowTheTable. The callback finds the screen's
// ModeTable, compares the widgets with it, looks for navigators that could leave a pending row and
// notes the current mode. At the end the noted modes must equal the table's whole list, so a mode
// added to a table needs a step here that enters it.
class ModeTablesTest;
// Drives one screen; calls `reached` after each step that enters a mode.
using Reached = std::function<void(shell::Screen *)>;
using Drive = std::function<void(ModeTablesTest &, const Reached &)>;
// QTest keeps a column's values in QVariants, so the function type has to be registered before
// addColumn<Drive>() and QFETCH can use it. The forward declaration above is enough for a
// reference parameter.
Q_DECLARE_METATYPE(Drive)

class ModeTablesTest : public test::GuiTest
{
    Q_OBJECT

public:
    // The screen is asked for only after the command has run, so the pointer is that of the screen
    // the command brought up. The reached callback checks it for null.
    template <class S> S *open(const char *action)
    {
        triggerAction(QLatin1String(action));
        return host().existing<S>();
    }
    void press(const QObject *screen, const char *name)
    {
        // Looked up as QAbstractButton, so that radio buttons such as Option1 can be pressed as
        // well as push buttons. A missing one stops here with its name, before click gets a null
        // pointer.
        auto *b = shell::control<QAbstractButton>(screen, QLatin1String(name));
        QVERIFY2(b, name);
        click(b);
    }
    void typeInto(const QObject *screen, const char *name, const QString &text)
    {
        auto *w = shell::control<QWidget>(screen, QLatin1String(name));
        // Clicking first moves the focus as an operator would, so the field left behind goes
        // through its own leave handling before the keys arrive. Nothing here clears the field.
        clickInto(w);
        QTest::keyClicks(w, text);
    }
    // The bed AGA 1 is the one the scripts below refer to by code and number, so these values and
    // theirs must change together.
    void addBed()
    {
        insert(QStringLiteral("Availability"),
               {{QStringLiteral("Wards"), QStringLiteral("A")},
                {QStringLiteral("Gender"), QStringLiteral("Gents")},
                {QStringLiteral("BedNo"), QStringLiteral("1")},
                {QStringLiteral("BedCode"), QStringLiteral("AGA")},
                {QStringLiteral("Charge"), QStringLiteral("100")},
                {QStringLiteral("Reserved"), QStringLiteral("FALSE")}});
    }
    void admitPatient(const QString &id)
    {
        insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), id},
                                        {QStringLiteral("Name"), QStringLiteral("Asha")},
                                        {QStringLiteral("EntryType"), QStringLiteral("Admit")}});
    }
    // The amounts agree with each other: 6000 charged less 3000 received leaves the balance of
    // 3000.
    void addTestRow(const QString &id, const QString &treatNo)
    {
        insert(QStringLiteral("TestTransaction"),
               {{QStringLiteral("PatientID"), id},
                {QStringLiteral("TreatNo"), treatNo},
                {QStringLiteral("Treatment"), QStringLiteral("X_Ray")},
                {QStringLiteral("Charge"), QStringLiteral("6000")},
                {QStringLiteral("Received"), QStringLiteral("3000")},
                {QStringLiteral("Balance"), QStringLiteral("3000")}});
    }
    // The navigators of the screen that could move off a row pending in
    // their data control, each as a line saying which.
    static QStringList navigatorsOffPending(const shell::Screen *screen,
                                            const QStringList &mayLeave)
    {
        QStringList open;
        // findChildren goes through the whole widget tree and does not look at visibility, so a
        // hidden navigator is held to the same rule.
        const auto controls = screen->findChildren<shell::DataControl *>();
        for (const shell::DataControl *d : controls) {
            // A control without a pending row has nothing to lose, so its buttons may be on. The
            // exceptions go by object name, such as Data1, and so cover that one control of the
            // screen, not the others.
            if (!d->pending() || mayLeave.contains(d->objectName()))
                continue;
            for (const QToolButton *b :
                 {d->firstButton(), d->previousButton(), d->nextButton(), d->lastButton()}) {
                // Being enabled is enough to count; no button is clicked, so the check itself
                // changes nothing. One control can give up to four lines, one per button.
                if (b->isEnabled())
                    open << QStringLiteral("%1: %2 leaves a pending row with %3")
                                .arg(screen->objectName(), d->objectName(), b->objectName());
            }
        }
        return open;
    }
    void modify(beds::Availability *s)
    {
        press(s, "ModifyAccess");
        QTest::keyClicks(shell::control<QWidget>(s, "ModifyPassword"), QStringLiteral("patient"));
        QTest::keyClick(shell::control<QWidget>(s, "ModifyPassword"), Qt::Key_Return);
        press(s, "Command6");
    }

private Q_SLOTS:
    void init()
    {
        startProgram();
        addBed();
    }
    void cleanup() { stopProgram(); }

    void widgetsFollowTheTable_data()
    {
        // The scripts are only built here, before init() has started a program for their row. They
        // capture nothing and reach the program through t when the test calls them; a pointer
        // taken here would belong to no running program.
        QTest::addColumn<Drive>("drive");
        // The navigators whose move may leave a pending row because the
        // screen writes that row when it is left (after asking).
        QTest::addColumn<QStringList>("mayLeave");

        QTest::addRow("Availability") << Drive([](ModeTablesTest &t, const Reached &reached) {
            auto *s = t.open<beds::Availability>("mnuAvailable");
            reached(s);
            t.modify(s);
            t.press(s, "Command2"); // Add
            reached(s);
            t.press(s, "Command1"); // Cancel
            reached(s);
            t.press(s, "Command5"); // Update
            reached(s);
            // The register's navigator may leave a changed row: leaving asks
            // to save it first, and writes that row only.
        }) << QStringList{QStringLiteral("Data1")};
        QTest::addRow("Vacancy") << Drive([](ModeTablesTest &t, const Reached &reached) {
            t.open<beds::Availability>("mnuAvailable");
            // The vacancy screen is reached from the availability screen's Command12, not from a
            // menu action of its own, so that screen has to be open first.
            t.press(t.host().existing<beds::Availability>(), "Command12");
            auto *s = t.host().existing<beds::Vacancy>();
            reached(s);
            t.press(s, "Command2"); // Search
            for (const char *option : {"Option2", "Option1", "Option3"}) {
                t.press(s, option);
                reached(s);
            }
            t.press(s, "Command1"); // Ok
            reached(s);
        }) << QStringList{};
        QTest::addRow("Reservation") << Drive([](ModeTablesTest &t, const Reached &reached) {
            // Taken straight from the host without a menu command, then put on the bed that init()
            // inserted.
            auto *s = t.host().get<beds::Reservation>();
            s->showOnBed(QStringLiteral("AGA"), QStringLiteral("1"));
            reached(s);
        }) << QStringList{};
        QTest::addRow("Reservation2") << Drive([](ModeTablesTest &t, const Reached &reached) {
            auto *s = t.host().get<beds::Reservation2>();
            s->showOnBed(QStringLiteral("AGA"), QStringLiteral("1"));
            reached(s);
        }) << QStringList{};
        // The diary's navigator writes an added or edited contact when it
        // leaves it, after "Are you sure you want to save?".
        QTest::addRow("Contact") << Drive([](ModeTablesTest &t, const Reached &reached) {
            auto *s = t.open<contacts::Contact>("mnuContact");
            reached(s);
            t.press(s, "Command1"); // ADD
            reached(s);
            t.typeInto(s, "Text1", QStringLiteral("Apollo"));
            t.typeInto(s, "Combo1", QStringLiteral("HOSPITALS"));
            t.typeInto(s, "Text2", QStringLiteral("Park Street"));
            t.typeInto(s, "Text3", QStringLiteral("555"));
            t.press(s, "Command2"); // SAVE
            reached(s);
            t.press(s, "Command3"); // UPDATE
            reached(s);
        }) << QStringList{QStringLiteral("Data1")};
        QTest::addRow("TransferInt") << Drive([](ModeTablesTest &t, const Reached &reached) {
            // Gives patient 1 a transfer into AGA 1, so that the search for 1 finds a row while
            // the search for 9 finds none. Tab matters in both: leaving Text3 is what sets off the
            // search.
            t.insert(QStringLiteral("TransferIntimation"),
                     {{QStringLiteral("PatientID"), QStringLiteral("1")},
                      {QStringLiteral("FromBedCode"), QStringLiteral("--")},
                      {QStringLiteral("FromBedNo"), QStringLiteral("--")},
                      {QStringLiteral("ToBedCode"), QStringLiteral("AGA")},
                      {QStringLiteral("ToBedNo"), QStringLiteral("1")},
                      {QStringLiteral("Charge"), QStringLiteral("0")}});
            auto *s = t.host().get<movement::TransferInt>();
            reached(s);
            s->enterFindMode();
            reached(s);
            t.typeInto(s, "Text3", QStringLiteral("9"));
            t.tab(shell::control<QWidget>(s, "Text3"));
            reached(s); // no such patient
            s->enterFindMode();
            t.typeInto(s, "Text3", QStringLiteral("1"));
            t.tab(shell::control<QWidget>(s, "Text3"));
            reached(s);
            t.press(s, "Command1"); // Add
            reached(s);
            // From his bed to none yet.
            const std::pair<const char *, const char *> move[] = {
                {"Text5", "AGA"}, {"Text6", "1"}, {"Text8", "1"}, {"Text7", "1"}};
            // setText fills the fields without moving the focus or sending keys, so no leave
            // handling runs between them.
            for (const auto &[field, value] : move)
                shell::control<shell::TextField>(s, QLatin1String(field))
                    ->setText(QLatin1String(value));
            t.press(s, "Command2"); // Save
            reached(s);
            // Patient 2 has just been admitted into the bed 1 left.
            t.insert(QStringLiteral("AInt"),
                     {{QStringLiteral("PatientID"), QStringLiteral("2")},
                      {QStringLiteral("EntryType"), QStringLiteral("Admit")},
                      {QStringLiteral("BedCode"), QStringLiteral("AGA")},
                      {QStringLiteral("BedNo"), QStringLiteral("1")}});
            t.insert(QStringLiteral("Availability"),
                     {{QStringLiteral("BedCode"), QStringLiteral("AGA")},
                      {QStringLiteral("BedNo"), QStringLiteral("1")},
                      {QStringLiteral("Reserved"), QStringLiteral("TRUE")}});
            // This move and the discharge move below are begun by calls with a patient and his
            // bed; no button of this screen is pressed for them. The first is saved and ended
            // before the second begins.
            s->beginAdmissionMove(QStringLiteral("2"), QStringLiteral("AGA"), QStringLiteral("1"));
            reached(s);
            t.press(s, "Command2");
            reached(s);
            t.press(s, "Command6"); // End
            reached(s);
            s->beginDischargeMove(QStringLiteral("1"), QStringLiteral("AGA"), QStringLiteral("1"));
            reached(s);
        }) << QStringList{};
        QTest::addRow("AdmissionInt") << Drive([](ModeTablesTest &t, const Reached &reached) {
            t.insert(QStringLiteral("AInt"),
                     {{QStringLiteral("AdmissionDate"), QStringLiteral("x")},
                      {QStringLiteral("PatientID"), QStringLiteral("1")},
                      {QStringLiteral("Name"), QStringLiteral("Asha")},
                      {QStringLiteral("Gender"), QStringLiteral("Fmale")},
                      {QStringLiteral("EntryType"), QStringLiteral("Admit")},
                      {QStringLiteral("Age"), QStringLiteral("30")},
                      {QStringLiteral("Address"), QStringLiteral("Lane")},
                      {QStringLiteral("PhoneNo"), QStringLiteral("5")},
                      {QStringLiteral("BedCode"), QStringLiteral("ICU")},
                      {QStringLiteral("BedNo"), QStringLiteral("7")}});
            auto *s = t.open<movement::AdmissionInt>("mnuAdInt");
            reached(s);
            t.press(s, "Command1"); // Add
            reached(s);
            t.typeInto(s, "Text8", QStringLiteral("40"));
            t.typeInto(s, "Combo5", QStringLiteral("AGA"));
            // List1 is expected to offer AGA 1 once Combo5 is left, and item 0 is that bed.
            // visualItemRect gives viewport coordinates, so the click goes to the viewport, where
            // an item view takes its mouse events.
            auto *list = shell::control<QListWidget>(s, "List1");
            t.tab(shell::control<QWidget>(s, "Combo5"));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(0)).center());
            t.tab(list); // confirmed
            reached(s);
            t.press(s, "Command5"); // Cancel
            reached(s);
            // Cancel has dropped the new row, so Update works on the admission of patient 1
            // inserted above.
            t.press(s, "Command4"); // Update
            reached(s);
            t.press(s, "Command2"); // the admission's Save
            reached(s);
            // A printout put up by the Save is closed here, so that no window of it stays open
            // into the next data row.
            shell::Printout::closeAll();
        }) << QStringList{};
        QTest::addRow("DischargeInt") << Drive([](ModeTablesTest &t, const Reached &reached) {
            // The rows make three cases for the look-ups: 8 has neither bill nor admission, 9 has
            // a bill only, and 1 has both.
            for (const char *id : {"1", "9"})
                t.insert(QStringLiteral("TreatBill"),
                         {{QStringLiteral("PatientID"), QLatin1String(id)}});
            t.insert(QStringLiteral("AInt"),
                     {{QStringLiteral("PatientID"), QStringLiteral("1")},
                      {QStringLiteral("EntryType"), QStringLiteral("Admit")}});
            auto *s = t.open<movement::DischargeInt>("mnuDisInt");
            reached(s);
            // Each look-up reports by itself. It goes on using the s of the first open, so
            // choosing the command again has to bring back the same screen, not a new one.
            auto lookUp = [&](const char *id) {
                t.typeInto(s, "Text2", QLatin1String(id));
                t.tab(shell::control<QWidget>(s, "Text2"));
                reached(s);
            };
            t.press(s, "Command4"); // Discharge Entry
            reached(s);
            lookUp("8"); // no bill: the treatment bill screen takes over
            t.open<movement::DischargeInt>("mnuDisInt");
            t.press(s, "Command4");
            lookUp("9"); // a bill, no admission
            lookUp("1");
            t.press(s, "Command3"); // Cancel
            reached(s);
        }) << QStringList{};
        QTest::addRow("TreatmentBill") << Drive([](ModeTablesTest &t, const Reached &reached) {
            t.addTestRow(QStringLiteral("1"), QStringLiteral("1"));
            // A stored bill the navigator could move to.
            t.insert(QStringLiteral("TreatBill"),
                     {{QStringLiteral("PatientID"), QStringLiteral("2")}});
            auto *s = t.open<billing::TreatmentBill>("tbill");
            reached(s);
            t.press(s, "Command1"); // New
            reached(s);
            t.typeInto(s, "Text2", QStringLiteral("1"));
            t.tab(shell::control<QWidget>(s, "Text2"));
            reached(s);             // listed
            t.press(s, "Command3"); // Cancel
            reached(s);
            t.press(s, "Command1");
            t.typeInto(s, "Text2", QStringLiteral("9"));
            t.tab(shell::control<QWidget>(s, "Text2"));
            reached(s); // nobody's tests
            // The way to the listed bill is repeated because Save needs it; it was reported above,
            // so only the state after Save is reported now.
            t.press(s, "Command1");
            t.typeInto(s, "Text2", QStringLiteral("1"));
            t.tab(shell::control<QWidget>(s, "Text2"));
            t.press(s, "Command2"); // Save, answered Yes
            reached(s);
            shell::Printout::closeAll();
        }) << QStringList{};
        QTest::addRow("TestTransaction") << Drive([](ModeTablesTest &t, const Reached &reached) {
            // Patient 1 is admitted and has a test with treatment number 1; patient 9 is not
            // admitted, which is why that number is refused.
            t.admitPatient(QStringLiteral("1"));
            t.addTestRow(QStringLiteral("1"), QStringLiteral("1"));
            auto *s = t.open<billing::TestTransaction>("mnuOther");
            reached(s);
            t.press(s, "Command1"); // New
            reached(s);
            t.typeInto(s, "Text2", QStringLiteral("9"));
            t.tab(shell::control<QWidget>(s, "Text2"));
            reached(s); // refused
            t.press(s, "Command1");
            t.typeInto(s, "Text2", QStringLiteral("1"));
            t.tab(shell::control<QWidget>(s, "Text2"));
            reached(s);             // the row is started
            t.press(s, "Command4"); // Cancel
            reached(s);
            t.press(s, "Command5"); // Update
            reached(s);
            // Both fields get 1, matching the PatientID and the TreatNo of the row inserted above.
            t.typeInto(s, "Text11", QStringLiteral("1"));
            t.typeInto(s, "Text10", QStringLiteral("1"));
            t.press(s, "Command6"); // Find: the row is open for editing
            reached(s);
            t.typeInto(s, "Text13", QStringLiteral("100"));
            t.tab(shell::control<QWidget>(s, "Text13"));
            reached(s);
            t.press(s, "Command9"); // End
            reached(s);
        }) << QStringList{};
        QTest::addRow("DischargeBill") << Drive([](ModeTablesTest &t, const Reached &reached) {
            auto *s = t.open<billing::DischargeBill>("mnuDisBill");
            reached(s);
            t.press(s, "Command1"); // Add
            reached(s);
            t.press(s, "Command2"); // Cancel
            reached(s);
        }) << QStringList{};
        QTest::addRow("PriceList") << Drive([](ModeTablesTest &t, const Reached &reached) {
            auto *s = t.host().show<billing::PriceList>();
            reached(s);
            t.press(s, "Command1"); // Add
            reached(s);
            t.press(s, "Command4"); // Cancel
            reached(s);
            t.press(s, "Command2"); // Change
            reached(s);
        }) << QStringList{};
    }
    void widgetsFollowTheTable()
    {
        QFETCH(Drive, drive);
        QFETCH(QStringList, mayLeave);
        QSet<int> visited;
        // Set by the callback, so it is still null at the end if the script reported nothing. One
        // drive must report one screen only: the modes noted are compared with the table of the
        // last one.
        shell::ModeTable *table = nullptr;
        drive(*this, [&](shell::Screen *screen) {
            // A failed check returns from this callback only: the script runs on, the row is
            // already marked as failed, and the mode is not noted.
            QVERIFY(screen);
            table = shell::ModeTable::of(screen);
            QVERIFY2(table, qPrintable(screen->objectName()));
            QVERIFY(table->current() >= 0);
            const QStringList off = table->mismatches();
            QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1Char('\n'))));
            const QStringList open = navigatorsOffPending(screen, mayLeave);
            QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
            visited.insert(table->current());
        });
        QVERIFY(table);
        // Kept in a variable because begin() and end() must come from one list; two calls of
        // modes() could give iterators into two temporaries. As sets, order and repeats do not
        // count, but a mode that was not reached fails the comparison.
        const QList<int> modes = table->modes();
        QCOMPARE(visited, QSet<int>(modes.begin(), modes.end()));
    }
};

QTEST_MAIN(ModeTablesTest)
#include "tst_modetables.moc"
