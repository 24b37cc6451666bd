// What the fields take: whole numbers in amount fields, with the refusal
// told beside the field; the length of the bound column, on typing and on
// paste; a longer value another program wrote, shown cut and kept whole.
#include "data/columnlimits.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fieldlimits.h"
#include "toolkit/fields.h"
#include "toolkit/form.h"
#include "toolkit/keyfilters.h"
#include "toolkit/messages.h"
#include "toolkit/notice.h"
#include "toolkit/screen.h"
#include "toolkit/screenhost.h"

#include "../support/tempdatabase.h"
#include "../support/textinput.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMetaProperty>
#include <QTest>
#include <QVBoxLayout>

using namespace wardlyn;
using namespace wardlyn::shell;

// An admission's fields on a form, as the movement screens have them.
class AdmissionForm : public Screen
{
    Q_OBJECT
public:
    explicit AdmissionForm(ScreenHost &host) : Screen(host)
    {
        Data1 = dataControl(database(), QStringLiteral("AInt"), "Data1", "AInt", this);
        Form form(this, Data1);
        Name = form.row<TextField>({"Name", "Name", "Name", Keys::Name});
        Age = form.row<TextField>({"Age", "Age", "Age", Keys::Digits});
        Address = form.row<MemoField>({"Address", "Address", "Address"});
        Gender = form.row<ComboField>({"Gender", "Gender", "Gender"});
        Amount = form.row<TextField>({"Amount", "Amount", {}, Keys::Amount});
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(form.layout());
        layout->addWidget(Data1);
    }
    DataControl *Data1;
    TextField *Name, *Age, *Amount;
    MemoField *Address;
    ComboField *Gender;
};

class InputRulesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> t;
    std::unique_ptr<QMdiArea> area;
    std::unique_ptr<ScreenHost> host;
    std::unique_ptr<ScriptedResponder> responder;

    AdmissionForm *open()
    {
        area->show();
        area->activateWindow();
        if (!QTest::qWaitForWindowActive(area.get()))
            return nullptr;
        auto *form = host->show<AdmissionForm>();
        form->Data1->refresh();
        return form;
    }
    // Types a sequence of keys, "\b" standing for Backspace.
    static void type(QWidget *field, const QString &keys)
    {
        for (const QChar c : keys) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(field, Qt::Key_Backspace);
            else
                QTest::keyClicks(field, QString(c));
        }
    }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<test::TempDatabase>();
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 800);
        host = std::make_unique<ScreenHost>(t->db(), area.get());
        responder = std::make_unique<ScriptedResponder>();
    }
    void cleanup()
    {
        host.reset();
        area.reset();
        t.reset();
        responder.reset();
        QGuiApplication::clipboard()->clear();
    }

    // Amounts are whole numbers. A refused key is told at once beside the
    // field; the digits typed after a decimal point are not joined to the
    // number until Backspace takes the point back.
    void amountsAreWholeNumbers_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("told");
        QTest::addRow("digits") << "6000"
                                << "6000" << false;
        QTest::addRow("a decimal point and a fraction") << "6000.5"
                                                        << "6000" << true;
        QTest::addRow("a point, then more digits") << "6000.50"
                                                   << "6000" << true;
        QTest::addRow("two points") << "60.0.5"
                                    << "60" << true;
        QTest::addRow("a letter") << "60a00"
                                  << "6000" << true;
        QTest::addRow("a sign") << "-500"
                                << "500" << true;
        // "," groups thousands: refused, and the digits after it count.
        QTest::addRow("a thousands separator") << "1,000"
                                               << "1000" << true;
        QTest::addRow("Backspace takes the point back") << "6000.\b5"
                                                        << "60005" << false;
        QTest::addRow("then Backspace edits again") << "6000.\b\b"
                                                    << "600" << false;
        QTest::addRow("Backspace without a point") << "6000\b"
                                                   << "600" << false;
    }
    void amountsAreWholeNumbers()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(bool, told);
        AdmissionForm *form = open();
        QVERIFY(form);
        form->Amount->setFocus();
        QTRY_VERIFY(form->Amount->hasFocus());
        type(form->Amount, keys);
        QCOMPARE(form->Amount->text(), shown);
        const QString notice = noticeShown(form->Amount);
        QCOMPARE(!notice.isEmpty(), told);
        if (told)
            QVERIFY2(notice.startsWith(QLatin1String("Amounts are whole numbers.")),
                     qPrintable(notice));
        // Told beside the field, never in a box.
        QVERIFY(responder->texts().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void theNoticeLiesBesideTheFieldAndGoesWithTheFocus()
    {
        AdmissionForm *form = open();
        QVERIFY(form);
        form->Amount->setFocus();
        QTRY_VERIFY(form->Amount->hasFocus());
        type(form->Amount, QStringLiteral("6000.5"));
        auto *note = form->findChild<QLabel *>(QStringLiteral("AmountNotice"));
        QVERIFY(note);
        QVERIFY(note->isVisible());
        QVERIFY(!note->isWindow());
        const QRect field(form->Amount->mapTo(form, QPoint(0, 0)), form->Amount->size());
        // Right of the field, or under it; on the screen, over no other
        // part of the field.
        QVERIFY(note->geometry().left() > field.right() || note->geometry().top() > field.bottom());
        QVERIFY(form->rect().contains(note->geometry().topLeft()));
        // The point held: still no digit joins.
        QTest::keyClicks(form->Amount, QStringLiteral("7"));
        QCOMPARE(form->Amount->text(), QStringLiteral("6000"));
        // Leaving the field ends the note and the held point.
        form->Age->setFocus();
        QTRY_VERIFY(form->Age->hasFocus());
        QVERIFY(noticeShown(form->Amount).isEmpty());
        form->Amount->setFocus();
        QTRY_VERIFY(form->Amount->hasFocus());
        form->Amount->end(false);
        QTest::keyClicks(form->Amount, QStringLiteral("7"));
        QCOMPARE(form->Amount->text(), QStringLiteral("60007"));
    }

    // A locked field refuses typing itself and tells nothing.
    void aLockedFieldTellsNothing()
    {
        AdmissionForm *form = open();
        QVERIFY(form);
        form->Amount->setLocked(true);
        form->Amount->setFocus();
        QTRY_VERIFY(form->Amount->hasFocus());
        QGuiApplication::clipboard()->setText(QStringLiteral("6.5"));
        QTest::keyClicks(form->Amount, QStringLiteral("6.5x"));
        QTest::keyClick(form->Amount, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(form->Amount->text().isEmpty());
        QVERIFY(noticeShown(form->Amount).isEmpty());
    }

    // What arrives in one go is held to the same rule, and goes in whole or
    // not at all; a refusal is told.
    void pastedAmountsAreHeldToTheRule_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        // Typed, character by character; pasted or dropped, in one go.
        const std::pair<QString, bool> ways[] = {{QStringLiteral("keys"), false},
                                                 {QStringLiteral("one key"), false},
                                                 {QStringLiteral("input method"), false},
                                                 {QStringLiteral("Ctrl+V"), true},
                                                 {QStringLiteral("drop"), true}};
        for (const auto &[way, whole] : ways) {
            const QString cases[][3] = {
                {QStringLiteral("digits"), QStringLiteral("6000"), QStringLiteral("6000")},
                {QStringLiteral("a fraction"), QStringLiteral("6000.5"),
                 whole ? QString() : QStringLiteral("6000")},
                {QStringLiteral("a separator"), QStringLiteral("1,000"),
                 whole ? QString() : QStringLiteral("1000")}};
            for (const auto &c : cases)
                QTest::newRow(qPrintable(way + QStringLiteral(", ") + c[0])) << way << c[1] << c[2];
        }
    }
    void pastedAmountsAreHeldToTheRule()
    {
        QFETCH(QString, way);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        AdmissionForm *form = open();
        QVERIFY(form);
        TextField *field = form->Amount;
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QGuiApplication::clipboard()->setText(pasted);
        if (way == QLatin1String("keys"))
            QTest::keyClicks(field, pasted);
        else if (way == QLatin1String("one key"))
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, pasted, Qt::NoModifier);
        else if (way == QLatin1String("input method"))
            QVERIFY(test::commitText(pasted));
        else if (way == QLatin1String("Ctrl+V"))
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        else
            test::dropText(field, pasted);
        QCOMPARE(field->text(), shown);
        if (shown != pasted && way != QLatin1String("input method"))
            QVERIFY(!noticeShown(field).isEmpty());
    }

    // A bound field takes no more than its column holds, typed or pasted;
    // a paste that does not fit is refused whole, and told.
    void fieldsTakeWhatTheirColumnHolds_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("limit");
        QTest::addRow("a name") << "Name" << 60;
        QTest::addRow("an age") << "Age" << 3;
        QTest::addRow("an address") << "Address" << 300;
        QTest::addRow("a combo box's text") << "Gender" << 10;
    }
    void fieldsTakeWhatTheirColumnHolds()
    {
        QFETCH(QString, field);
        QFETCH(int, limit);
        AdmissionForm *form = open();
        QVERIFY(form);
        form->Data1->addNew();
        auto *w = form->findChild<QWidget *>(field);
        QCOMPARE(lengthLimit(w), limit);
        const QChar c = field == QLatin1String("Age") ? QLatin1Char('4') : QLatin1Char('a');
        w->setFocus();
        QTRY_VERIFY(w->hasFocus());
        // A paste longer than the room is refused whole.
        QGuiApplication::clipboard()->setText(QString(limit + 1, c));
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(textOf(w), QString());
        QVERIFY(noticeShown(w).contains(QString::number(limit)));
        // One that fits goes in; the next typed key finds no room, and is
        // told.
        QGuiApplication::clipboard()->setText(QString(limit, c));
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(textOf(w), QString(limit, c));
        QTest::keyClicks(w, QString(c));
        if (field == QLatin1String("Address"))
            QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(textOf(w), QString(limit, c));
        QVERIFY(noticeShown(w).contains(QString::number(limit)));
        QVERIFY(responder->texts().isEmpty());
        // A text the program sets is not cut without a word: the write
        // refuses it whole.
        const QString longer(limit + 5, c);
        QMetaProperty user = w->metaObject()->userProperty();
        user.write(w, longer);
        QCOMPARE(textOf(w), longer);
        QCOMPARE(form->Data1->write(), DataControl::WriteResult::Failed);
        QVERIFY2(form->Data1->error().contains(QString::number(limit)),
                 qPrintable(form->Data1->error()));
        QVERIFY(test::tableRows(t->db(), QStringLiteral("AInt")).isEmpty());
    }

    // Another program wrote an admission longer than the fields hold: the
    // fields show it cut, with the mark, and hold no more than their
    // limit; an edit writes a field back only when the operator changed it.
    void aLongerValueIsShownCutAndKeptWhole()
    {
        const QString address(300000, QLatin1Char('x'));
        const QString name(100, QLatin1Char('n'));
        t->insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), QStringLiteral("1")},
                                           {QStringLiteral("Name"), name},
                                           {QStringLiteral("Age"), QStringLiteral("40")},
                                           {QStringLiteral("Address"), address}});
        AdmissionForm *form = open();
        QVERIFY(form);
        QCOMPARE(form->Address->text().size(), 300);
        QCOMPARE(form->Address->text().back(), QChar(data::kCutMark));
        QCOMPARE(form->Name->text(), name.left(59) + QChar(data::kCutMark));
        QVERIFY(!form->Address->toolTip().isEmpty());
        QVERIFY(!form->Data1->boundChanged());

        QVERIFY(form->Data1->edit());
        form->Age->setText(QStringLiteral("41"));
        QCOMPARE(form->Data1->write(), DataControl::WriteResult::Written);
        QList<QStringList> rows = test::tableRows(t->db(), QStringLiteral("AInt"));
        const data::Table &admissions = form->Data1->recordset().table();
        QCOMPARE(rows.first().at(admissions.position(QStringLiteral("Address"))), address);
        QCOMPARE(rows.first().at(admissions.position(QStringLiteral("Name"))), name);
        QCOMPARE(rows.first().at(admissions.position(QStringLiteral("Age"))), QStringLiteral("41"));

        // The operator's own change of the field is written.
        form->Data1->refresh();
        QVERIFY(form->Data1->edit());
        form->Name->setText(QStringLiteral("Ravi Kumar"));
        QCOMPARE(form->Data1->write(), DataControl::WriteResult::Written);
        rows = test::tableRows(t->db(), QStringLiteral("AInt"));
        QCOMPARE(rows.first().at(admissions.position(QStringLiteral("Name"))),
                 QStringLiteral("Ravi Kumar"));
        QCOMPARE(rows.first().at(admissions.position(QStringLiteral("Address"))), address);
    }

    // A list filled from the file shows an item longer than any column
    // holds cut, as the fields do.
    void aListShowsALongerItemCut()
    {
        ListField list;
        list.setItems({QStringLiteral("Blood Test"), QString(300000, QLatin1Char('t'))});
        QCOMPARE(list.items().first(), QStringLiteral("Blood Test"));
        QCOMPARE(list.items().last().size(), data::longestLimit());
        QCOMPARE(list.items().last().back(), QChar(data::kCutMark));
    }
};

QTEST_MAIN(InputRulesTest)
#include "tst_inputrules.moc"
