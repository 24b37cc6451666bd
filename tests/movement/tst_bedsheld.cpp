// The beds stay right whatever path the operator takes: real message boxes
// answered as they appear, every way of leaving a reservation screen, a
// second desk writing between two steps. After each step the whole file is
// checked: every admitted patient's bed holds "TRUE", and no bed is the
// current bed of two patients.
#include "movement/admissionint.h"
#include "movement/dischargeint.h"
#include "movement/transferint.h"

#include "data/occupancy.h"
#include "data/textnumbers.h"
#include "records/printouts.h"
#include "shell/record.h"

#include "movementtest.h"

#include "../support/realboxes.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace wardlyn;
using movement::AdmissionInt;
using movement::DischargeInt;
using movement::TransferInt;

class BedsHeldTest : public test::MovementTest
{
    Q_OBJECT

    std::unique_ptr<test::RealBoxes> boxes;
    AdmissionInt *a = nullptr;
    DischargeInt *d = nullptr;

    template <class T> T *on(QWidget *screen, const char *name) const
    {
        return find<T>(screen, name);
    }
    beds::Reservation *reservation() const { return host().existing<beds::Reservation>(); }
    shell::ComboField *flagBox(QWidget *screen) const
    {
        return on<shell::ComboField>(screen, "Combo1");
    }

    // The rules over the whole file, as another program would read it.
    void checkHospital()
    {
        data::Occupancy occupancy(database());
        QHash<QString, QString> bedOf;
        for (const QStringList &row : rows(QStringLiteral("AInt"))) {
            if (row.at(4) == QLatin1String("Discharge"))
                continue;
            const std::optional<data::Occupancy::Place> place = occupancy.placeOf(row.at(1));
            QVERIFY(place);
            if (!place->isBed())
                continue;
            QVERIFY2(occupancy.flagOf(*place) == QStringLiteral("TRUE"),
                     qPrintable(QStringLiteral("patient %1 in %2 %3, marked %4")
                                    .arg(row.at(1), place->code, place->number,
                                         occupancy.flagOf(*place).value_or(QString()))));
            const QString key = place->code.toUpper() + QLatin1Char(' ') + place->number;
            QVERIFY2(
                !bedOf.contains(key),
                qPrintable(
                    QStringLiteral("%1 holds %2 and %3").arg(key, bedOf.value(key), row.at(1))));
            bedOf.insert(key, row.at(1));
        }
        for (const QStringList &test : rows(QStringLiteral("TestTransaction")))
            QCOMPARE(data::numericValue(test.at(6)),
                     data::numericValue(test.at(4)) - data::numericValue(test.at(5)));
    }

    // Add, the particulars and the bed picked and confirmed: the
    // reservation screen stands on it, unanswered.
    void chooseBed(const QString &number)
    {
        triggerAction(QStringLiteral("mnuAdInt"));
        a = host().existing<AdmissionInt>();
        QVERIFY(a);
        click(on<QPushButton>(a, "Command1"));
        QTRY_COMPARE(focused(), on<shell::TextField>(a, "Text5"));
        QTest::keyClicks(on<shell::TextField>(a, "Text5"), QStringLiteral("Asha Rao"));
        tab(on<shell::TextField>(a, "Text5"));
        QTest::keyClicks(on<shell::TextField>(a, "Text8"), QStringLiteral("30"));
        tab(on<shell::TextField>(a, "Text8"));
        QTest::keyClicks(on<shell::MemoField>(a, "Text4"), QStringLiteral("2 Hill Road"));
        tab(on<shell::MemoField>(a, "Text4"));
        QTest::keyClicks(on<shell::TextField>(a, "Text7"), QStringLiteral("5550101"));
        enter(on<shell::ComboField>(a, "Combo1"), QStringLiteral("Male"));
        enter(on<shell::ComboField>(a, "Combo5"), QStringLiteral("AGA"));
        tab(on<shell::ComboField>(a, "Combo5"));
        auto *list = on<shell::ListField>(a, "List1");
        QTRY_COMPARE(focused(), static_cast<QWidget *>(list));
        clickItem(list, number);
        tab(list);
        QCOMPARE(boxes->take(),
                 QStringList{QStringLiteral("Are you sure you want to be on this bed ?")});
        QTRY_VERIFY(reservation() && reservation()->isShown());
        QTRY_COMPARE(focused(), static_cast<QWidget *>(flagBox(reservation())));
        checkHospital();
    }
    // The operator is back on the reservation screen's flag box.
    void checkKeptOnReservation()
    {
        QVERIFY(reservation()->isShown());
        QTRY_COMPARE(host().area()->activeSubWindow(), reservation()->subWindow());
        QTRY_COMPARE(focused(), static_cast<QWidget *>(flagBox(reservation())));
    }

    // The release screen, once the step that asked for it is over, on
    // the bed with this number.
    beds::Reservation2 *releaseScreenOn(const QString &number)
    {
        [&] { QTRY_VERIFY(host().existing<beds::Reservation2>()); }();
        auto *release = host().existing<beds::Reservation2>();
        [&] {
            QTRY_COMPARE(on<shell::TextField>(release, "Text4")->text(), number);
            QVERIFY(release->isShown());
        }();
        return release;
    }
    // Discharge Entry for patient 1, looked up, his bed number left: the
    // release screen stands on his bed, unanswered.
    void beginDischarge()
    {
        insert(QStringLiteral("TreatBill"), {{QStringLiteral("PatientID"), QStringLiteral("1")}});
        triggerAction(QStringLiteral("mnuDisInt"));
        d = host().existing<DischargeInt>();
        click(on<QPushButton>(d, "Command4"));
        QTest::keyClicks(on<shell::TextField>(d, "Text2"), QStringLiteral("1"));
        tab(on<shell::TextField>(d, "Text2"));
        QCOMPARE(on<shell::TextField>(d, "Text11")->text(), QStringLiteral("3"));
        enter(on<shell::MemoField>(d, "Text7"), QStringLiteral("Recovered"));
        clickInto(on<shell::TextField>(d, "Text11"));
        tab(on<shell::TextField>(d, "Text11"));
        releaseScreenOn(QStringLiteral("3"));
    }

private Q_SLOTS:
    void init()
    {
        startProgram();
        boxes = std::make_unique<test::RealBoxes>();
        addBed("AGA", "1", "FALSE");
        addBed("AGA", "2", "FALSE");
        addBed("AGA", "3", "TRUE");
        addAdmission("1", "AGA", "3");
        addMove("1", "--", "--", "AGA", "3");
    }
    void cleanup()
    {
        a = nullptr;
        d = nullptr;
        boxes.reset();
        shell::Printout::closeAll();
        stopProgram();
    }

    // Every way out of the reservation screen with the bed still vacant
    // brings the operator back with one message; the admission cannot be
    // stored into the bed, whatever button is pressed.
    void reservationInsists_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("said");
        const QStringList leave{QStringLiteral("Please Reserve the Bed")};
        const QStringList end{QStringLiteral("Please Reserve the bed")};
        QTest::addRow("a menu item") << "menu" << leave;
        QTest::addRow("the next child window") << "next" << leave;
        QTest::addRow("Ctrl+Tab") << "ctrl+tab" << leave;
        QTest::addRow("a click on the admission screen") << "click" << leave;
        QTest::addRow("Tab") << "tab" << leave;
        QTest::addRow("End") << "end" << end;
        QTest::addRow("End, the box emptied") << "end empty" << end;
        QTest::addRow("End, true in lower case") << "end lower" << end;
        QTest::addRow("the close box") << "close" << end;
        QTest::addRow("the close box, the box emptied") << "close empty" << end;
    }
    void reservationInsists()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, said);
        chooseBed(QStringLiteral("1"));
        beds::Reservation *r = reservation();
        auto *box = flagBox(r);
        if (how.endsWith(QLatin1String("empty")))
            typeInto(box, {});
        if (how.endsWith(QLatin1String("lower")))
            typeInto(box, QStringLiteral("true"));
        if (how == QLatin1String("menu"))
            triggerAction(QStringLiteral("mnuAdInt"));
        else if (how == QLatin1String("next"))
            host().area()->activateNextSubWindow();
        else if (how == QLatin1String("ctrl+tab"))
            QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
        else if (how == QLatin1String("click"))
            clickInto(on<shell::TextField>(a, "Text5"));
        else if (how == QLatin1String("tab"))
            tab(box);
        else if (how.startsWith(QLatin1String("end")))
            click(on<QPushButton>(r, "Command2"));
        else
            r->subWindow()->close();
        QTRY_COMPARE(boxes->texts(), said);
        checkKeptOnReservation();
        // Once: the way back says nothing more.
        QCOMPARE(boxes->take(), said);
        QCOMPARE(flagOf("1"), QStringLiteral("FALSE"));
        checkHospital();

        // Save reached anyway: the admission is not stored into a bed that
        // is not reserved for it, and the bed is chosen again.
        on<QPushButton>(a, "Command2")->click();
        QTRY_COMPARE(boxes->texts(),
                     QStringList{QStringLiteral("Bed AGA 1 is not reserved for this admission. "
                                                "Please choose the bed again.")});
        boxes->take();
        QVERIFY(rows(QStringLiteral("AInt")).size() == 1);
        QCOMPARE(flagOf("1"), QStringLiteral("FALSE"));
        QVERIFY(on<shell::TextField>(a, "Text9")->text().isEmpty());
        QVERIFY(!on<shell::ComboField>(a, "Combo5")->isLocked());
        QVERIFY(!r->isShown());
        checkHospital();
    }

    // Where no focus event fires (no window manager gave the window the
    // keyboard back), the value in the box is still written when End is
    // pressed, and the screen hides only then.
    void endWritesWithoutAFocusEvent()
    {
        chooseBed(QStringLiteral("1"));
        flagBox(reservation())->setText(QStringLiteral("TRUE"));
        QTest::keyClick(on<QPushButton>(reservation(), "Command2"), Qt::Key_Space);
        QTRY_VERIFY(!reservation()->isShown());
        QVERIFY(boxes->texts().isEmpty());
        QCOMPARE(flagOf("1"), QStringLiteral("TRUE"));
        checkHospital();
    }

    // Answered as asked, the bed is reserved and the admission stored.
    void reservationAnswered()
    {
        chooseBed(QStringLiteral("1"));
        typeInto(flagBox(reservation()), QStringLiteral("TRUE"));
        click(on<QPushButton>(reservation(), "Command2"));
        QVERIFY(!reservation()->isShown());
        QCOMPARE(flagOf("1"), QStringLiteral("TRUE"));
        click(on<QPushButton>(a, "Command2"));
        QVERIFY(boxes->texts().isEmpty());
        QCOMPARE(rows(QStringLiteral("AInt")).size(), 2);
        QCOMPARE(rows(QStringLiteral("AInt")).last().at(9), QStringLiteral("1"));
        checkHospital();
    }

    // Two desks choose the same vacant bed: the second one's reservation is
    // refused, its bed choice starts again, and its Save stores nothing.
    void secondDeskReservedTheBed()
    {
        chooseBed(QStringLiteral("1"));
        execute(QStringLiteral("UPDATE Availability SET Reserved = 'TRUE' WHERE BedNo = '1'"),
                QStringLiteral("Availability"));
        typeInto(flagBox(reservation()), QStringLiteral("TRUE"));
        click(on<QPushButton>(reservation(), "Command2"));
        QTRY_COMPARE(boxes->texts(), QStringList{QStringLiteral(
                                         "Another program has reserved this bed in the meantime. "
                                         "Please choose another bed.")});
        boxes->take();
        QVERIFY(!reservation()->isShown());
        QVERIFY(on<shell::TextField>(a, "Text9")->text().isEmpty());
        QVERIFY(!on<shell::ComboField>(a, "Combo5")->isLocked());
        QCOMPARE(itemsOf(on<shell::ListField>(a, "List1")), QStringList{"2"});
        on<QPushButton>(a, "Command2")->click();
        QTRY_COMPARE(boxes->texts(),
                     QStringList{QStringLiteral("Please fill all the information")});
        boxes->take();
        QCOMPARE(rows(QStringLiteral("AInt")).size(), 1);
        checkHospital();
    }

    // The release screen on the bed a transfer leaves: another desk moved
    // the patient on meanwhile and gave his old bed to someone else, so the
    // release is refused and that patient's bed stays taken.
    void releaseOfABedThePatientLeft()
    {
        insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), QStringLiteral("2")},
                                        {QStringLiteral("EntryType"), QStringLiteral("Admit")},
                                        {QStringLiteral("BedCode"), QStringLiteral("AGA")},
                                        {QStringLiteral("BedNo"), QStringLiteral("2")}});
        auto *t = host().get<TransferInt>();
        triggerAction(QStringLiteral("mnuTransInt"));
        QTRY_COMPARE(focused(), on<shell::TextField>(t, "Text3"));
        QTest::keyClicks(on<shell::TextField>(t, "Text3"), QStringLiteral("1"));
        tab(on<shell::TextField>(t, "Text3"));
        click(on<QPushButton>(t, "Command1"));
        QTRY_COMPARE(focused(), on<shell::TextField>(t, "Text4"));
        tab(on<shell::TextField>(t, "Text4"));
        QCOMPARE(on<shell::TextField>(t, "Text6")->text(), QStringLiteral("3"));
        // Another desk: patient 1 to AGA 1, his bed AGA 3 to patient 2.
        addMove("1", "AGA", "3", "AGA", "1");
        execute(QStringLiteral("UPDATE Availability SET Reserved = 'TRUE' WHERE BedNo IN "
                               "('1', '2', '3')"),
                QStringLiteral("Availability"));
        execute(QStringLiteral("UPDATE AInt SET BedNo = '3' WHERE PatientID = '2'"),
                QStringLiteral("AInt"));
        checkHospital();
        // The operator goes on from the bed he read.
        typeInto(on<shell::TextField>(t, "Text5"), QStringLiteral("AGA"));
        enter(on<shell::TextField>(t, "Text6"), QStringLiteral("3"));
        tab(on<shell::TextField>(t, "Text6"));
        // The screen comes once the step that asked for it is over.
        QTRY_VERIFY(host().existing<beds::Reservation2>());
        auto *release = host().existing<beds::Reservation2>();
        QTRY_COMPARE(on<shell::TextField>(release, "Text4")->text(), QStringLiteral("3"));
        QVERIFY(release->isShown());
        typeInto(flagBox(release), QStringLiteral("FALSE"));
        click(on<QPushButton>(release, "Command2"));
        QTRY_COMPARE(boxes->texts(),
                     QStringList{QStringLiteral("Bed AGA 3 is not the bed of patient 1 now (his "
                                                "bed now is AGA 1): it is left as it is.")});
        boxes->take();
        QVERIFY(!release->isShown());
        QCOMPARE(flagOf("3"), QStringLiteral("TRUE"));
        QVERIFY(on<shell::TextField>(t, "Text6")->text().isEmpty());
        // Nor is a move from that bed written.
        on<shell::TextField>(t, "Text6")->setText(QStringLiteral("3"));
        on<shell::TextField>(t, "Text8")->setText(QStringLiteral("2"));
        on<shell::TextField>(t, "Text7")->setText(QStringLiteral("600"));
        const int moves = rows(QStringLiteral("TransferIntimation")).size();
        on<QPushButton>(t, "Command2")->click();
        QTRY_COMPARE(boxes->texts(),
                     QStringList{QStringLiteral("Patient 1 is not in bed AGA 3 now (his bed now is "
                                                "AGA 1): the move is not written.")});
        boxes->take();
        QCOMPARE(rows(QStringLiteral("TransferIntimation")).size(), moves);
        checkHospital();
    }
    // Cancel while the release waits: the bed was never released, so it
    // is still the patient's and stays as it is.
    void dischargeCancelledBeforeTheRelease()
    {
        beginDischarge();
        on<QPushButton>(d, "Command3")->click();
        QTRY_COMPARE(boxes->texts(),
                     QStringList{QStringLiteral("you really don't want to take discharge?")});
        boxes->take();
        QVERIFY(!host().existing<beds::Reservation2>()->isShown());
        QVERIFY(!reservation() || !reservation()->isShown());
        QCOMPARE(flagOf("3"), QStringLiteral("TRUE"));
        QCOMPARE(rows(QStringLiteral("AInt")).first().at(4), QStringLiteral("Admit"));
        checkHospital();
    }

    // Save while the release waits: the discharge is not written, and the
    // release screen stands on the bed again; released, it is written.
    void dischargeWaitsForTheRelease()
    {
        beginDischarge();
        on<QPushButton>(d, "Command2")->click();
        QTRY_COMPARE(boxes->texts(),
                     QStringList{QStringLiteral("Bed AGA 3 has not been released yet: the "
                                                "discharge is not written until it is.")});
        boxes->take();
        QCOMPARE(rows(QStringLiteral("AInt")).first().at(4), QStringLiteral("Admit"));
        beds::Reservation2 *release = releaseScreenOn(QStringLiteral("3"));
        checkHospital();
        typeInto(flagBox(release), QStringLiteral("FALSE"));
        click(on<QPushButton>(release, "Command2"));
        QVERIFY(!release->isShown());
        QCOMPARE(flagOf("3"), QStringLiteral("FALSE"));
        on<QPushButton>(d, "Command2")->click();
        QVERIFY(boxes->texts().isEmpty());
        QCOMPARE(rows(QStringLiteral("AInt")).first().at(4), QStringLiteral("Discharge"));
        QTRY_VERIFY(host().existing<TransferInt>() && host().existing<TransferInt>()->isShown());
        checkHospital();
    }

    // The release screen on no bed says so, and asks nothing more.
    void releaseOnNoBed()
    {
        beginDischarge();
        beds::Reservation2 *release = host().existing<beds::Reservation2>();
        typeInto(flagBox(release), QStringLiteral("FALSE"));
        click(on<QPushButton>(release, "Command2"));
        QVERIFY(!release->isShown());
        typeInto(on<shell::TextField>(d, "Text11"), {});
        clickInto(on<shell::TextField>(d, "Text11"));
        tab(on<shell::TextField>(d, "Text11"));
        release = releaseScreenOn({});
        typeInto(flagBox(release), QStringLiteral("FALSE"));
        click(on<QPushButton>(release, "Command2"));
        QTRY_COMPARE(boxes->texts(), QStringList{QStringLiteral(
                                         "There is no bed to release: no bed of the register has "
                                         "this code and number.")});
        boxes->take();
        QVERIFY(!release->isShown());
    }
};

QTEST_MAIN(BedsHeldTest)
#include "tst_bedsheld.moc"
