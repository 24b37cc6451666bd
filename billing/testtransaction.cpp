#include "billing/testtransaction.h"

#include "billing/lookups.h"
#include "billing/payments.h"
#include "billing/pricelist.h"
#include "data/database.h"
#include "data/recordset.h"
#include "data/textnumbers.h"
#include "movement/dischargeint.h"
#include "records/printouts.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/form.h"
#include "toolkit/layouts.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"
#include "toolkit/modes.h"
#include "toolkit/passwordgate.h"
#include "toolkit/twips.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wardlyn::billing {

using shell::Keys;

namespace {

const QString kTable = QStringLiteral("TestTransaction");
const QString kPrices = QStringLiteral("TestDescription");
const QString kTypedCharge = QStringLiteral("--");
const QRect kEntryArea(60, 60, 4900, 7900);
const QRect kDividerArea(5040, 60, 30, 7900);
const QRect kPanelArea(5280, 60, 3960, 7900);

} // namespace

TestTransaction::TestTransaction(shell::ScreenHost &host) : shell::Screen(host)
{
    setObjectName(QStringLiteral("TestTransaction"));
    m_testRows = std::make_unique<data::RecordSet>(database(), kTable);
    m_tests = std::make_unique<WholeTable>(*m_testRows);
    createControls();
    m_prices = std::make_unique<WholeTable>(Data2->recordset());
    m_admissions = std::make_unique<WholeTable>(Data3->recordset());
    m_billRows = std::make_unique<data::RecordSet>(database(), QStringLiteral("TreatBill"));
    m_bills = std::make_unique<WholeTable>(*m_billRows);
    m_billCheck = std::make_unique<data::RecordSet>(database(), QStringLiteral("TreatBill"));
    m_treatments = std::make_unique<data::RecordSet>(database(), kPrices);
    // Checked inside the write's own transaction, whatever way the row got
    // there (another desk may settle the bill meanwhile).
    Data1->recordset().setWriteRule([this] { return testRefusal(); });
    createPanel();
    layOut();
    defineModes();
    connectSignals();
}

TestTransaction::~TestTransaction() = default;

void TestTransaction::createControls()
{
    using shell::button;
    m_entry = new QWidget(this);
    Frame1 = shell::named(shell::look::frame(m_entry), QStringLiteral("Frame1"));
    Data1 = shell::dataControl(database(), kTable, "Data1", "Bill", m_entry);
    // Only this screen's own Saves write: a navigator move never writes a row.
    Data1->setWritesOnlyOnSave(true);
    Data2 = shell::dataControl(database(), kPrices, "Data2", "Data2", m_entry);
    Data3 = shell::dataControl(database(), "AInt", "Data3", "Data3", m_entry);

    shell::Form form(Frame1, Data1);
    Text1 = form.row<shell::TextField>({"Date", "Text1", "Date"});
    Text2 = form.row<shell::TextField>({"Patient ID", "Text2", "PatientID", Keys::Digits});
    Text8 = form.row<shell::TextField>({"TreatNo", "Text8", "TreatNo", Keys::Digits});
    Text7 = form.row<shell::TextField>({"Ref Doctor", "Text7", "RefDoc", Keys::Name});
    // Its items are the treatments of the price list (offerTreatments).
    Combo1 = form.row<shell::ComboField>({"Treatment/Test", "Combo1", "Treatment"});
    Combo1->lineEdit()->setPlaceholderText(QStringLiteral("Treatment/Test"));
    Text3 = form.row<shell::MemoField>({"Specification", "Text3", "Cause"});
    Text3->setTabChangesFocus(true);
    Text3->setFixedHeight(Text1->sizeHint().height() * 2);
    Text4 = form.row<shell::TextField>({"Charge", "Text4", "Charge", Keys::Amount});
    Text5 = form.row<shell::TextField>({"Received", "Text5", "Received", Keys::Amount});
    Text6 = form.row<shell::TextField>({"Balance", "Text6", "Balance"});
    for (shell::TextField *amount : {Text4, Text5})
        amount->setMaxLength(kAmountDigits);
    shell::titled(Frame1, QStringLiteral("Test Transaction"))->addLayout(form.layout());
    Label12 =
        shell::named(new QLabel(QStringLiteral("Discharge"), m_entry), QStringLiteral("Label12"));
    Label12->setVisible(false);

    Command1 = button(QStringLiteral("New"), QStringLiteral("Command1"), m_entry);
    Command2 = button(QStringLiteral("Save"), QStringLiteral("Command2"), m_entry);
    Command4 = button(QStringLiteral("Cancel"), QStringLiteral("Command4"), m_entry);
    Command3 = button(QStringLiteral("Exit"), QStringLiteral("Command3"), m_entry);
    Command5 = button(QStringLiteral("Update"), QStringLiteral("Command5"), m_entry);
    auto *prices = new shell::PasswordGate(services(),
                                           {"Prices...", "PricesAccess", "PricesPassword",
                                            "Type the start-up password to keep the price list"},
                                           m_entry);
    PricesAccess = prices->access();
    PricesPassword = prices->entry();
    connect(prices, &shell::PasswordGate::passed, this, [this] { host().show<PriceList>(); });
    setTabOrder(Text6, Command1);
}

void TestTransaction::layOut()
{
    auto *buttons =
        shell::grid({{Command1, Command2, Command4}, {Command3, Command5, PricesAccess}});
    buttons->addWidget(PricesPassword, 2, 1, 1, 2);
    auto *entry = new QVBoxLayout(m_entry);
    entry->setContentsMargins(0, 0, 0, 0);
    entry->addWidget(Frame1);
    entry->addLayout(buttons);
    entry->addStretch();
    for (shell::DataControl *d : {Data1, Data2, Data3})
        entry->addWidget(d);
    shell::placeTwips(m_entry, kEntryArea);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    shell::placeTwips(divider, kDividerArea);

    const QRect frames(0, 0, kPanelArea.width(), 3600);
    shell::placeTwips(Frame3, frames);
    shell::placeTwips(Frame2, frames);
    Frame2->raise();
    shell::placeTwips(Command9, QRect(1380, 3720, 1200, 400));
    shell::placeTwips(m_panel, kPanelArea);
}

void TestTransaction::defineModes()
{
    using namespace shell::states;
    m_modes = new shell::ModeTable(this);
    // New, Save, Cancel, Exit, Update, Prices... and the navigator.
    const QList<shell::State> buttonsOff(7, Off);
    m_modes->columns<Mode>(
        {"Command1", "Command2", "Command4", "Command3", "Command5", "PricesAccess", "Data1"},
        {{Mode::Idle, {On, Off, Off, On, On, On, On}},
         {Mode::NewEntry, {Off, On, On, Off, Off, Off, Off}},
         {Mode::RowStarted, {Off, On, On, Off, Off, Off, Off}},
         {Mode::RefusedId, {On, Off, Off, On, Off, Off, Off}},
         {Mode::Search, buttonsOff},
         {Mode::Payment, buttonsOff},
         {Mode::PaymentReady, buttonsOff}});
    // The update panel takes the focus only while it is in view: Tab never
    // goes into fields behind the right edge.
    m_modes->columns<Mode>({"UpdatePanel", "Frame2", "Frame3", "Command6", "Command7", "Command8"},
                           {{Mode::Idle, {Off, Shown, Hidden, Same, Off, Off}},
                            {Mode::NewEntry, {Off, Shown, Same, Same, Same, Same}},
                            {Mode::RowStarted, {Off, Shown, Same, Same, Same, Same}},
                            {Mode::RefusedId, {Off, Same, Same, Same, Same, Same}},
                            {Mode::Search, {On, Shown, Hidden, On, Off, Off}},
                            {Mode::Payment, {On, Hidden, Shown, Same, Off, Off}},
                            {Mode::PaymentReady, {On, Hidden, Shown, Same, On, On}}});
    // The balance is worked out, never typed; the charge opens only for a
    // treatment whose price is typed at each entry or that has no price, and
    // stays as the treatment left it when the patient is accepted.
    const QList<shell::State> locked{Locked, Locked | Off, Locked, Locked, Locked,
                                     Locked, Locked,       Locked, Locked};
    m_modes->columns<Mode>(
        {"Text1", "Text2", "Text8", "Text7", "Combo1", "Text3", "Text4", "Text5", "Text6"},
        {{Mode::Idle, locked},
         {Mode::NewEntry,
          {Locked, Unlocked | On, Locked, Unlocked, Unlocked, Unlocked, Locked, Unlocked, Locked}},
         {Mode::RowStarted,
          {Locked, Locked | Off, Locked, Unlocked, Unlocked, Unlocked, Same, Unlocked, Locked}},
         {Mode::RefusedId, locked},
         {Mode::Search, locked},
         {Mode::Payment, locked},
         {Mode::PaymentReady, locked}});
    m_modes->enter(Mode::Idle);
}

void TestTransaction::connectSignals()
{
    shell::onClicked<TestTransaction>(this, {{Command1, &TestTransaction::onNewClicked},
                                             {Command2, &TestTransaction::onSaveClicked},
                                             {Command4, &TestTransaction::onCancelClicked},
                                             {Command3, &TestTransaction::onExitClicked},
                                             {Command5, &TestTransaction::onUpdateClicked},
                                             {Command6, &TestTransaction::onFindClicked},
                                             {Command7, &TestTransaction::onPaymentSaveClicked},
                                             {Command8, &TestTransaction::onPaymentCancelClicked},
                                             {Command9, &TestTransaction::onPanelEndClicked}});
    connect(Text2, &shell::TextField::lostFocus, this, &TestTransaction::onPatientIdLostFocus);
    connect(Combo1, &shell::ComboField::clicked, this, &TestTransaction::onTreatmentChosen);
    connect(Combo1, &shell::ComboField::changed, this, &TestTransaction::onTreatmentChosen);
    connect(Text3, &shell::MemoField::lostFocus, this, &TestTransaction::onChargeMayBeTyped);
    connect(Text4, &shell::TextField::gotFocus, this, &TestTransaction::onChargeMayBeTyped);
    connect(Text4, &shell::TextField::lostFocus, this, &TestTransaction::onChargeLostFocus);
    connect(Text4, &QLineEdit::textChanged, this, &TestTransaction::onChargeChanged);
    connect(Text5, &shell::TextField::lostFocus, this, &TestTransaction::onReceivedLostFocus);
    connect(Text8, &QLineEdit::textChanged, this, &TestTransaction::onTreatNoChanged);
    connect(Text11, &shell::TextField::lostFocus, this,
            &TestTransaction::onUpdatePatientIdLostFocus);
    // Enter in the last box of the search runs it.
    connect(Text10, &QLineEdit::returnPressed, this, [this] {
        if (m_modes->in(Mode::Search))
            Command6->click();
    });
    connect(Text13, &shell::TextField::lostFocus, this, &TestTransaction::onPayingLostFocus);
    // The drop-down offers what the price list holds, whoever changed it.
    connect(&database(), &data::Database::tableChanged, this, [this](const QString &table) {
        if (table == kPrices)
            offerTreatments();
    });
}

void TestTransaction::load()
{
    setCaption(QStringLiteral("Test Transaction"));
    setFixedBorder();
    setSizeTwips(kNarrow, 8460);
    offerTreatments();
    reopenAll();
    Data2->refresh();
    Data3->refresh();
}

bool TestTransaction::entering() const
{
    return m_modes->in(Mode::NewEntry) || m_modes->in(Mode::RowStarted);
}

void TestTransaction::reopenAll()
{
    Data1->setSource(kTable);
    Data1->refresh();
}

void TestTransaction::emptyEntryFields()
{
    shell::clearAll({Text1, Text8, Text2, Text4, Text5, Text6, Text7, Text3, Combo1});
}

void TestTransaction::offerTreatments()
{
    // Every treatment of the price list, in its order, each name once.
    m_treatments->refresh();
    QStringList names;
    for (const QVariant &v : m_treatments->valuesOf(QStringLiteral("Treatment"), {})) {
        const QString name = v.toString();
        if (!name.trimmed().isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    Combo1->offer(names);
}

void TestTransaction::onNewClicked()
{
    // Prices another desk added since are offered too.
    offerTreatments();
    m_modes->enter(Mode::NewEntry);
    emptyEntryFields();
    Text1->setText(data::todayShown());
    Text2->setFocus();
}

void TestTransaction::onPatientIdLostFocus()
{
    if (!m_modes->in(Mode::NewEntry) || Text2->text().isEmpty())
        return;
    const QString id = Text2->text();
    switch (admissionOf(*m_admissions, id)) {
    case Admission::None:
        shell::tell(QStringLiteral(" Your Entry is wrong"));
        shell::clearAll({Text4, Text5, Text6, Text7, Text2, Text3, Combo1});
        refusePatient();
        return;
    case Admission::Discharged:
        shell::tell(QStringLiteral("Patient with this ID is already discharged."));
        Text2->clear();
        refusePatient();
        return;
    case Admission::Admitted:
        break;
    }
    // What the operator typed before the ID was checked becomes the row's.
    // The row is numbered among the patient's by its write: a number
    // another desk gave him meanwhile is not given again.
    const int rows = testRowCount(*m_tests, id);
    Data1->setNumbering(
        data::Numbering{QStringLiteral("TreatNo"), {{QStringLiteral("PatientID"), id}}, 1});
    Data1->addNewFromFields();
    m_modes->enter(Mode::RowStarted);
    Text8->setText(QString::number(rows + 1));
    Text1->setText(data::todayShown());
    Text6->setText(Text5->text().isEmpty() ? QString() : balanceOf(Text4->text(), Text5->text()));
}

void TestTransaction::refusePatient()
{
    m_modes->enter(Mode::RefusedId);
    Text1->clear();
    shell::focus::refocus(Command1);
}

void TestTransaction::onTreatmentChosen()
{
    if (!entering())
        return;
    if (Combo1->text().trimmed().isEmpty())
        return;
    const QString price = priceOf(*m_prices, Combo1->text(), QString());
    if (price.isEmpty()) {
        // A treatment without a price has its charge typed; a price the list
        // gave another name is not kept for it, a charge typed is.
        if (Text4->isLocked()) {
            Text4->clear();
            Text4->setLocked(false);
        }
        return;
    }
    Text4->setText(price);
    // A fixed price is not typed over; "--" opens the field when it is reached.
    if (price != kTypedCharge)
        Text4->setLocked(true);
}

void TestTransaction::onChargeMayBeTyped()
{
    if (!entering() || Text4->text() != kTypedCharge)
        return;
    Text4->setLocked(false);
    Text4->clear();
    shell::focus::refocus(Text4);
}

void TestTransaction::onChargeLostFocus()
{
    // A charge that cannot be typed (no treatment chosen yet) does not hold
    // the focus: the operator chooses the treatment, which fills it.
    if (!entering() || Text4->isLocked() || !Text4->text().isEmpty())
        return;
    shell::tell(QStringLiteral("What's the charge?"));
    shell::focus::refocus(Text4);
}

void TestTransaction::onChargeChanged()
{
    // A balance already shown follows the charge.
    if (entering() && !Text6->text().isEmpty())
        Text6->setText(balanceOf(Text4->text(), Text5->text()));
}

void TestTransaction::onReceivedLostFocus()
{
    if (!entering())
        return;
    const FirstPayment outcome = checkFirstPayment(Text4->text(), Text5->text());
    if (outcome != FirstPayment::Accepted) {
        shell::tell(refusalOf(outcome));
        Text5->clear();
        shell::focus::refocus(Text5);
        return;
    }
    // Left empty, the amount is asked for by Save.
    if (!Text5->text().isEmpty() && refuseOpenBalance()) {
        Text5->clear();
        shell::focus::refocus(Text5);
        return;
    }
    Text6->setText(balanceOf(Text4->text(), Text5->text()));
    shell::focus::refocus(Command2);
}

bool TestTransaction::refuseOpenBalance()
{
    // The treatment bill took every balance so far and there is no second
    // one: a test recorded now must leave nothing to pay.
    if (data::numericValue(balanceOf(Text4->text(), Text5->text())) == 0 ||
        !billSettled(*m_bills, Text2->text()))
        return false;
    shell::tell(settledNewTestMessage());
    return true;
}

QString TestTransaction::testRefusal()
{
    const data::RecordSet &row = Data1->recordset();
    return testRowRefusal(
        row.text(QStringLiteral("Charge")), row.text(QStringLiteral("Received")),
        row.text(QStringLiteral("Balance")), row.editMode() == data::RecordSet::EditMode::Adding,
        hasRowOf(*m_billCheck, QStringLiteral("TreatBill"), row.text(QStringLiteral("PatientID"))));
}

void TestTransaction::onTreatNoChanged()
{
    if (!Text8->text().isEmpty())
        Text1->setText(data::todayShown());
}

void TestTransaction::onSaveClicked()
{
    if (auto *d = host().existing<movement::DischargeInt>())
        d->hideScreen();
    if (shell::anyEmpty({Combo1, Text7, Text3, Text2})) {
        shell::tell(QStringLiteral("Please fill all required information"));
        return;
    }
    if (!m_modes->in(Mode::RowStarted)) {
        // The ID was typed but not yet checked (Save reached from the keyboard).
        onPatientIdLostFocus();
        if (!m_modes->in(Mode::RowStarted))
            return;
    }
    if (Text4->text().isEmpty() || Text4->text() == kTypedCharge) {
        // A row is never stored without its charge.
        shell::tell(QStringLiteral("What's the charge?"));
        if (Text4->text() == kTypedCharge) {
            onChargeMayBeTyped();
        } else if (Text4->isLocked()) {
            Combo1->setFocus();
        } else {
            Text4->setFocus();
        }
        return;
    }
    if (Text5->text().isEmpty()) {
        // Nothing paid at once: the first Save shows it, the next one writes.
        Text5->setText(QStringLiteral("0"));
        Text6->setText(balanceOf(Text4->text(), Text5->text()));
        return;
    }
    const FirstPayment outcome = checkFirstPayment(Text4->text(), Text5->text());
    if (outcome != FirstPayment::Accepted) {
        shell::tell(refusalOf(outcome));
        Text5->clear();
        Text5->setFocus();
        return;
    }
    if (refuseOpenBalance()) {
        Text5->setFocus();
        return;
    }
    Text6->setText(balanceOf(Text4->text(), Text5->text()));
    if (!write())
        return;
    m_modes->enter(Mode::Idle);
    showTestBill();
}

bool TestTransaction::write()
{
    if (Data1->write() == shell::DataControl::WriteResult::Failed) {
        // Nothing is stored: the screen keeps what was typed.
        shell::tellRefusedWrite(Data1->error());
        return false;
    }
    return true;
}

void TestTransaction::showTestBill()
{
    auto *p = shell::Printout::open<records::Form3oo>();
    // The slip's boxes, each with the text of the entry's field.
    const QList<std::pair<QString, QString>> slip{
        {"Text1", Text1->text()}, {"Text2", Text2->text()}, {"Text3", Text3->text()},
        {"Text4", Text4->text()}, {"Text5", Text5->text()}, {"Text6", Text6->text()},
        {"Text7", Text7->text()}, {"Text8", Text8->text()}, {"Text9", Combo1->text()}};
    for (const auto &[box, text] : slip)
        p->setText(box, text);
    connect(p, &shell::Printout::closed, this, &TestTransaction::onPrintoutClosed,
            Qt::UniqueConnection);
}

void TestTransaction::onPrintoutClosed()
{
    // After a later payment the screen was hidden for the slip; closing the
    // slip brings it back, ready for the next entry.
    if (!isShown())
        host().show(this);
    Command1->setFocus();
}

void TestTransaction::onCancelClicked()
{
    if (!Text2->text().isEmpty() &&
        Data1->recordset().editMode() != data::RecordSet::EditMode::None) {
        Data1->cancel();
        Command1->setFocus();
    }
    emptyEntryFields();
    m_modes->enter(Mode::Idle);
}

void TestTransaction::onExitClicked()
{
    hideScreen();
}

} // namespace wardlyn::billing
