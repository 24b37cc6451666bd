// The navigators from the keyboard: Ctrl+PgDown / Ctrl+PgUp step to the
// next / previous record, with Shift to the last / first, on real screens
// opened through the menu. A key does what a click on the button does, no
// more: the validate event and the write, and nothing on a navigator that is
// disabled.
#include "contacts/contact.h"
#include "data/recordset.h"
#include "movement/admissionint.h"
#include "records/oldrecord.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/flexgrid.h"
#include "toolkit/screen.h"

#include "../support/guitest.h"
#include "../support/realboxes.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace wardlyn;

namespace {

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const Key kNext{Qt::Key_PageDown, Qt::ControlModifier};
const Key kPrevious{Qt::Key_PageUp, Qt::ControlModifier};
const Key kLast{Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier};
const Key kFirst{Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier};

// The keys by the names the tables below use.
Key keyNamed(QChar name)
{
    switch (name.toLatin1()) {
    case 'n':
        return kNext;
    case 'p':
        return kPrevious;
    case 'l':
        return kLast;
    default:
        return kFirst;
    }
}

} // namespace

class KeyboardTest : public test::GuiTest
{
    Q_OBJECT

    static void press(const Key &k)
    {
        QWidget *target = focused();
        QVERIFY(target);
        QTest::keyClick(target, k.key, k.modifiers);
    }

    void seedContacts()
    {
        for (const char *name : {"Apollo", "Lotus", "Ruby Hall", "Sassoon"})
            insert(QStringLiteral("Contact"),
                   {{QStringLiteral("NAME"), QLatin1String(name)},
                    {QStringLiteral("CATAGORY"), QStringLiteral("HOSPITALS")},
                    {QStringLiteral("ADDRESS"), QStringLiteral("1 Main Road")},
                    {QStringLiteral("PHONE NUMBER"), QStringLiteral("5550100")},
                    {QStringLiteral("Notes"), QString()}});
    }
    contacts::Contact *openContacts()
    {
        triggerAction(QStringLiteral("mnuContact"));
        auto *c = host().existing<contacts::Contact>();
        if (c && !QTest::qWaitForWindowExposed(c))
            return nullptr;
        return c;
    }

    void addAdmission(const QString &id)
    {
        insert(QStringLiteral("AInt"), {{QStringLiteral("AdmissionDate"), "2026-12-01"},
                                        {QStringLiteral("PatientID"), id},
                                        {QStringLiteral("Name"), QStringLiteral("Patient ") + id},
                                        {QStringLiteral("Gender"), QStringLiteral("Male")},
                                        {QStringLiteral("EntryType"), QStringLiteral("Admit")},
                                        {QStringLiteral("Age"), QStringLiteral("40")},
                                        {QStringLiteral("BedCode"), QStringLiteral("AGA")},
                                        {QStringLiteral("BedNo"), id}});
    }

private Q_SLOTS:
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    // n, p, l, f: next, previous, last, first. Past either end a key stays
    // on the end, as the buttons do.
    void keysStepThroughTheRecords_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addRow("next") << "Text1"
                              << "n"
                              << "Lotus";
        QTest::addRow("next twice") << "Text1"
                                    << "nn"
                                    << "Ruby Hall";
        QTest::addRow("last") << "Text1"
                              << "l"
                              << "Sassoon";
        QTest::addRow("last, previous") << "Text1"
                                        << "lp"
                                        << "Ruby Hall";
        QTest::addRow("last, first") << "Text1"
                                     << "lf"
                                     << "Apollo";
        QTest::addRow("previous on the first") << "Text1"
                                               << "p"
                                               << "Apollo";
        QTest::addRow("next past the last") << "Text1"
                                            << "lnn"
                                            << "Sassoon";
        // Boxes of several lines and combo boxes have page keys of their own.
        QTest::addRow("from the address box") << "Text2"
                                              << "lp"
                                              << "Ruby Hall";
        QTest::addRow("from the category box") << "Combo1"
                                               << "nn"
                                               << "Ruby Hall";
    }
    void keysStepThroughTheRecords()
    {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        seedContacts();
        contacts::Contact *c = openContacts();
        QVERIFY(c);
        auto *on = find<QWidget>(c, qPrintable(field));
        clickInto(on);
        QTRY_COMPARE(focused(), on);
        for (QChar k : keys)
            press(keyNamed(k));
        QCOMPARE(find<shell::TextField>(c, "Text1")->text(), shown);
        // The focus stays where the operator was.
        QCOMPARE(focused(), on);
        QVERIFY(responder().texts().isEmpty());
    }

    // Leaving a changed row by key asks and writes exactly as a click does,
    // also through a real modal box.
    void keyRunsTheChecksOfAClick_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("realBoxes");
        QTest::addColumn<QString>("first");
        QTest::addRow("yes") << true << false << "Apollos";
        QTest::addRow("no") << false << false << "Apollo";
        QTest::addRow("yes, real box") << true << true << "Apollos";
        QTest::addRow("no, real box") << false << true << "Apollo";
    }
    void keyRunsTheChecksOfAClick()
    {
        QFETCH(bool, yes);
        QFETCH(bool, realBoxes);
        QFETCH(QString, first);
        seedContacts();
        std::unique_ptr<test::RealBoxes> boxes;
        if (realBoxes)
            boxes = std::make_unique<test::RealBoxes>();
        contacts::Contact *c = openContacts();
        QVERIFY(c);
        auto *name = find<shell::TextField>(c, "Text1");
        clickInto(name);
        name->end(false);
        QTest::keyClicks(name, QStringLiteral("s"));
        const auto answer = yes ? QMessageBox::Yes : QMessageBox::No;
        if (realBoxes)
            boxes->answer(answer);
        else
            responder().answer(answer);
        press(kNext);
        const QStringList asked = realBoxes ? boxes->take() : responder().take();
        QCOMPARE(asked, QStringList{QStringLiteral("Are you sure you want to save?")});
        QCOMPARE(name->text(), QStringLiteral("Lotus"));
        QCOMPARE(rows(QStringLiteral("Contact")).first().at(4), first);
        // The box gone, the operator is back on the field and goes on.
        QTRY_COMPARE(focused(), name);
        press(kFirst);
        QCOMPARE(name->text(), first);
    }

    // While a patient is being added the navigator of the admissions is
    // off: no key leaves the new row, whichever field has the focus; the
    // visible navigator of the beds, bound to no field, is not moved in its
    // place. Once the row is given up the keys work again.
    void disabledNavigatorIgnoresTheKeys_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addRow("patient name") << "Text5";
        QTest::addRow("bed code") << "Combo5";
    }
    void disabledNavigatorIgnoresTheKeys()
    {
        QFETCH(QString, field);
        for (const char *id : {"1", "2", "3"})
            addAdmission(QLatin1String(id));
        triggerAction(QStringLiteral("mnuAdInt"));
        auto *s = host().existing<movement::AdmissionInt>();
        QVERIFY(s && s->isShown());
        auto *admissions = find<shell::DataControl>(s, "Data1");
        auto *beds = find<shell::DataControl>(s, "Data2");
        QVERIFY(admissions->isVisible() && beds->isVisible());
        click(find<QPushButton>(s, "Command1"));
        QVERIFY(!admissions->isEnabled());
        QVERIFY(admissions->pending());
        auto *patient = find<shell::TextField>(s, "Text3");
        QCOMPARE(patient->text(), QStringLiteral("4"));
        QWidget *on = find<QWidget>(s, qPrintable(field));
        clickInto(on);
        QTRY_VERIFY(focused() == on || on->isAncestorOf(focused()));
        const QString bedsOn = beds->recordset().text(QStringLiteral("BedNo"));
        for (const Key &k : {kNext, kPrevious, kLast, kFirst})
            press(k);
        QVERIFY(admissions->pending());
        QCOMPARE(patient->text(), QStringLiteral("4"));
        QCOMPARE(beds->recordset().text(QStringLiteral("BedNo")), bedsOn);
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(rows(QStringLiteral("AInt")).size(), 3);

        responder().answerYes();
        click(find<QPushButton>(s, "Command5"));
        responder().take();
        QVERIFY(admissions->isEnabled());
        QTRY_VERIFY(s->isAncestorOf(focused()));
        press(kLast);
        QCOMPARE(patient->text(), QStringLiteral("3"));
    }

    // A screen with a navigator per table: the keys move the one whose
    // rows the focused control shows; a control bound to none moves the
    // first.
    void keysMoveTheNavigatorOfTheFocusedControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("moved");
        QTest::addRow("moves grid") << "MSFlexGrid1"
                                    << "Data2";
        QTest::addRow("tests grid") << "MSFlexGrid2"
                                    << "Data3";
        QTest::addRow("name box") << "Text1"
                                  << "Data1";
    }
    void keysMoveTheNavigatorOfTheFocusedControl()
    {
        QFETCH(QString, control);
        QFETCH(QString, moved);
        for (const char *number : {"1", "2", "3"}) {
            const QString id = QLatin1String(number);
            addAdmission(id);
            insert(QStringLiteral("TransferIntimation"),
                   {{QStringLiteral("PatientID"), id},
                    {QStringLiteral("Date"), QStringLiteral("2026-12-01")},
                    {QStringLiteral("ToBedCode"), QStringLiteral("AGA")},
                    {QStringLiteral("ToBedNo"), id}});
            insert(QStringLiteral("TestTransaction"),
                   {{QStringLiteral("Date"), QStringLiteral("2026-12-02")},
                    {QStringLiteral("PatientID"), id},
                    {QStringLiteral("TreatNo"), QStringLiteral("1")}});
        }
        triggerAction(QStringLiteral("mnuRecord"));
        auto *s = host().existing<records::Oldrecord>();
        QVERIFY(s && s->isShown());
        QWidget *on = find<QWidget>(s, qPrintable(control));
        if (qobject_cast<shell::FlexGrid *>(on))
            on->setFocus(Qt::TabFocusReason);
        else
            clickInto(on);
        QTRY_COMPARE(focused(), on);
        press(kLast);
        for (const char *name : {"Data1", "Data2", "Data3"}) {
            const auto *d = find<shell::DataControl>(s, name);
            const QString expected = moved == QLatin1String(name) ? "3" : "1";
            QCOMPARE(d->recordset().text(QStringLiteral("PatientID")), expected);
        }
        press(kPrevious);
        QCOMPARE(find<shell::DataControl>(s, qPrintable(moved))
                     ->recordset()
                     .text(QStringLiteral("PatientID")),
                 QStringLiteral("2"));
    }

    // Every navigator tells the keys in its buttons' tooltips, and names
    // each button for a screen reader.
    void navigatorButtonsSayWhatTheyDo()
    {
        triggerAction(QStringLiteral("mnuContact"));
        auto *d = find<shell::DataControl>(host().existing<contacts::Contact>(), "Data1");
        QCOMPARE(d->nextButton()->toolTip(), QStringLiteral("Next record (Ctrl+PgDown)"));
        QCOMPARE(d->firstButton()->accessibleName(), QStringLiteral("First record"));
        QCOMPARE(d->accessibleName(), QStringLiteral("CONTACT DIARY"));
    }
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
