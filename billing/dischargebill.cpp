#include "billing/dischargebill.h"

#include "billing/payments.h"
#include "data/recordset.h"
#include "data/textnumbers.h"
#include "movement/dischargeint.h"
#include "records/printouts.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/form.h"
#include "toolkit/keyfilters.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"
#include "toolkit/modes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wardlyn::billing {

using namespace shell::states;

namespace {

const QString kBills = QStringLiteral("FinalBill");

} // namespace

DischargeBill::DischargeBill(shell::ScreenHost &host) : shell::Screen(host)
{
    setObjectName(QStringLiteral("DischargeBill"));
    createControls();
    layOut();
    defineModes();
    connectSignals();
}

DischargeBill::~DischargeBill() = default;

void DischargeBill::createControls()
{
    using shell::button;
    m_frame = shell::named(shell::look::frame(this), QStringLiteral("Frame1"));
    auto hidden = [this](const char *name, const char *table) {
        auto *d = shell::dataControl(database(), table, name, name, this);
        d->setVisible(false);
        return d;
    };
    Data1 = hidden("Data1", "FinalBill");
    // Only Save writes: a bound field changed outside a bill is never stored.
    Data1->setWritesOnlyOnSave(true);
    // Bills count from 0; a number another desk took since Add is not given
    // again: the write takes the next free one, and the field shows it.
    Data1->setNumbering(data::Numbering{QStringLiteral("BillNo"), {}, 0});
    Data2 = hidden("Data2", "TransferIntimation");
    Data3 = hidden("Data3", "TestTransaction");
    Data4 = hidden("Data4", "AInt");
    m_bills = std::make_unique<data::RecordSet>(database(), kBills);
    m_ledger = std::make_unique<WholeTable>(Data2->recordset());
    m_admissions = std::make_unique<WholeTable>(Data4->recordset());
    // Checked inside the write's own transaction: a bill is a new row, for
    // the patient whose moves it totals, and a stay is billed once.
    Data1->recordset().setWriteRule([this] { return billRefusal(); });

    auto text = [this](const char *name, const char *column) {
        auto *t = shell::named(new shell::TextField(m_frame), QString::fromLatin1(name));
        Data1->bind(t, QString::fromLatin1(column));
        return t;
    };
    Text2 = text("Text2", "Date");
    Text1 = text("Text1", "BillNo");
    Text3 = text("Text3", "PatientID");
    shell::installDigitFilter(Text3);
    List1 = shell::named(new shell::ListField(m_frame), QStringLiteral("List1"));
    List2 = shell::named(new shell::ListField(m_frame), QStringLiteral("List2"));
    List3 = shell::named(new shell::ListField(m_frame), QStringLiteral("List3"));
    shell::keepInStep({List1, List2, List3});
    Text4 = text("Text4", "TotalCharge");
    Text11 = text("Text11", "Balance");
    shell::installWholeNumberFilter(Text11, QStringLiteral("Amounts"));
    Text11->setMaxLength(kAmountDigits);

    Command1 = button(QStringLiteral("Add"), QStringLiteral("Command1"), this);
    Command3 = button(QStringLiteral("Save"), QStringLiteral("Command3"), this);
    Command2 = button(QStringLiteral("Cancel"), QStringLiteral("Command2"), this);
    Command4 = button(QStringLiteral("End"), QStringLiteral("Command4"), this);
    QWidget *order[] = {Text2, Text1,  Text3,    List1,    List2,    List3,
                        Text4, Text11, Command1, Command3, Command2, Command4};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void DischargeBill::layOut()
{
    auto label = [this](const char *text, QWidget *control) {
        return shell::labelFor(QString::fromLatin1(text), control, m_frame);
    };
    auto *grid = new QGridLayout;
    grid->addWidget(label("Date", Text2), 0, 0);
    grid->addWidget(Text2, 0, 1);
    grid->addWidget(label("Bill No", Text1), 0, 2);
    grid->addWidget(Text1, 0, 3);
    grid->addWidget(label("Patient ID", Text3), 1, 0);
    grid->addWidget(Text3, 1, 1);
    auto *lists = new QHBoxLayout;
    lists->setSpacing(0);
    for (shell::ListField *l : {List1, List2, List3})
        lists->addWidget(l);
    auto *totals = new QGridLayout;
    totals->addWidget(label("Total", Text4), 0, 0);
    totals->addWidget(Text4, 0, 1);
    totals->addWidget(label("Recieved", Text11), 0, 2);
    totals->addWidget(Text11, 0, 3);
    auto *frame = new QVBoxLayout(m_frame);
    frame->addWidget(shell::look::title(QStringLiteral("Final Discharge Bill"), m_frame));
    frame->addWidget(shell::look::asterisks(m_frame, 40));
    frame->addLayout(grid);
    // The three lists are the columns of the bill's lines, under one label.
    frame->addWidget(label("Transaction", List1));
    shell::nameFor(List2, QStringLiteral("Transaction bed code"));
    shell::nameFor(List3, QStringLiteral("Transaction charge"));
    frame->addLayout(lists, 1);
    frame->addLayout(totals);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Command1, Command3, Command2, Command4})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frame, 1);
    layout->addLayout(buttons);
}

void DischargeBill::defineModes()
{
    m_modes = new shell::ModeTable(this);
    // The total (Text4) is worked out from the ledger and cannot be typed
    // over.
    const QList<shell::State> fields{Locked, Locked, Unlocked, Locked, Unlocked};
    // The bills' navigator (hidden) is off while a bill is being made.
    m_modes->columns<Mode>({"Command1", "Command3", "Command2", "Command4", "Data1", "Text2",
                            "Text1", "Text3", "Text4", "Text11"},
                           {{Mode::Idle, QList<shell::State>{On, Off, Off, On, On} + fields},
                            {Mode::Begun, QList<shell::State>{Off, On, On, On, Off} + fields}});
    m_modes->enter(Mode::Idle);
}

void DischargeBill::connectSignals()
{
    connect(Command1, &QPushButton::clicked, this, &DischargeBill::onAddClicked);
    connect(Command3, &QPushButton::clicked, this, &DischargeBill::onSaveClicked);
    connect(Command2, &QPushButton::clicked, this, &DischargeBill::onCancelClicked);
    connect(Command4, &QPushButton::clicked, this, &DischargeBill::onEndClicked);
    connect(Text3, &shell::TextField::lostFocus, this, &DischargeBill::onPatientIdLostFocus);
}

void DischargeBill::load()
{
    setCaption(QStringLiteral("Discharge Bill"));
    setFixedBorder();
    setSizeTwips(5280, 6900);
    for (shell::DataControl *d : {Data1, Data2, Data3, Data4})
        d->refresh();
}

void DischargeBill::closeRequested()
{
    // The close box ends the screen as End does, dropping a bill not saved.
    unloadScreen();
}

bool DischargeBill::billBegun() const
{
    return Data1->recordset().editMode() == data::RecordSet::EditMode::Adding;
}

void DischargeBill::onAddClicked()
{
    // Counted on the file as it is now, bills of other desks included. The
    // write takes the number again inside its own transaction, the next
    // free one when another bill took it meanwhile.
    Data1->refresh();
    const int bills = Data1->recordset().rowCount();
    Data1->addNew();
    m_billedFor.clear();
    Text1->setText(QString::number(bills));
    Text2->setText(data::todayShown());
    m_modes->enter(Mode::Begun);
    Text3->setFocus();
}

void DischargeBill::onPatientIdLostFocus()
{
    if (!billBegun())
        return;
    checkPatient();
}

bool DischargeBill::checkPatient()
{
    const QString id = Text3->text();
    const bool settled = hasRowOf(Data3->recordset(), QStringLiteral("TreatBill"), id);
    const Admission admission = admissionOf(*m_admissions, id);
    if (!settled) {
        shell::tell(QStringLiteral("Please pay all the treatment bill first"));
        endBill();
        return false;
    }
    if (admission != Admission::Discharged) {
        // Also a patient without an admission row: he was never discharged.
        shell::tell(QStringLiteral("Please release the bed"));
        endBill();
        host().show<movement::DischargeInt>();
        return false;
    }
    if (hasRowOf(*m_bills, kBills, id)) {
        // A stay is billed once.
        shell::tell(QStringLiteral("This patient already has a discharge bill (Bill No %1).")
                        .arg(m_bills->text(QStringLiteral("BillNo"))));
        endBill();
        return false;
    }
    m_moves = listBedMoves(*m_ledger, id);
    showBedMoves();
    m_billedFor = id;
    return true;
}

QString DischargeBill::billRefusal()
{
    const data::RecordSet &bill = Data1->recordset();
    if (bill.editMode() != data::RecordSet::EditMode::Adding)
        return QStringLiteral("A discharge bill is never written over a stored one.");
    const QString patient = bill.text(QStringLiteral("PatientID"));
    if (m_billedFor.isEmpty() || patient != m_billedFor)
        return QStringLiteral("This bill was made for patient %1 and is not written for "
                              "patient %2.")
            .arg(m_billedFor, patient);
    if (hasRowOf(*m_bills, kBills, patient))
        return QStringLiteral("This patient already has a discharge bill (Bill No %1).")
            .arg(m_bills->text(QStringLiteral("BillNo")));
    return {};
}

void DischargeBill::showBedMoves()
{
    List1->setItems(m_moves.first);
    List2->setItems(m_moves.bedCodes);
    List3->setItems(m_moves.charges);
    Text4->setText(m_moves.total);
}

void DischargeBill::endBill()
{
    Data1->cancel();
    Text4->clear();
    m_billedFor.clear();
    m_modes->enter(Mode::Idle);
}

void DischargeBill::onSaveClicked()
{
    if (!billBegun()) {
        // Save writes the bill Add began, never a row shown instead of it.
        shell::tell(QStringLiteral("There is no new bill to save: press Add to begin one."));
        return;
    }
    // The total is the ledger's as it is now, for the ID in the field.
    if (m_billedFor != Text3->text()) {
        if (!checkPatient())
            return;
    } else {
        m_moves = listBedMoves(*m_ledger, m_billedFor);
        showBedMoves();
    }
    switch (checkSettlement(Text4->text(), Text11->text())) {
    case Settlement::TooLittle:
        shell::tell(QStringLiteral("Please pay all bill"));
        Text11->clear();
        Text11->setFocus();
        return;
    case Settlement::TooMuch:
        shell::tell(QStringLiteral("Please pay exact bill"));
        Text11->clear();
        Text11->setFocus();
        return;
    case Settlement::Exact:
        break;
    }
    if (Data1->write() == shell::DataControl::WriteResult::Failed) {
        // Nothing is written: the bill stays begun as typed.
        shell::tellRefusedWrite(Data1->error());
        return;
    }
    m_modes->enter(Mode::Idle);
    showDischargeBill();
}

void DischargeBill::showDischargeBill()
{
    auto *p = shell::Printout::open<records::Form5oo>();
    p->setText(QStringLiteral("Text1"), Text1->text());
    p->setText(QStringLiteral("Text2"), Text2->text());
    p->setText(QStringLiteral("Text3"), Text3->text());
    p->setText(QStringLiteral("Text4"), Text4->text());
    p->setText(QStringLiteral("Text11"), Text11->text());
    p->setList(QStringLiteral("List1"), m_moves.first);
    p->setList(QStringLiteral("List2"), m_moves.bedCodes);
    p->setList(QStringLiteral("List3"), m_moves.charges);
}

void DischargeBill::onCancelClicked()
{
    // The lists and the received amount stay as shown.
    const QString received = Text11->text();
    endBill();
    Text11->setText(received);
}

void DischargeBill::onEndClicked()
{
    unloadScreen();
}

} // namespace wardlyn::billing
