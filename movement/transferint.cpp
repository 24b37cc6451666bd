#include "movement/transferint.h"

#include "beds/bedcodes.h"
#include "beds/reservation.h"
#include "data/textnumbers.h"
#include "movement/bedchoice.h"
#include "movement/bedscreens.h"
#include "movement/moverules.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fieldlimits.h"
#include "toolkit/fields.h"
#include "toolkit/flexgrid.h"
#include "toolkit/form.h"
#include "toolkit/keyfilters.h"
#include "toolkit/layouts.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"
#include "toolkit/modes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace wardlyn::movement {

using namespace shell::states;
using shell::Keys;
using shell::tell;

namespace {

const QString kLedger = QStringLiteral("TransferIntimation");
const QString kNoBedText = QString::fromLatin1(kNoBed);
// Days at a place: a day rate of 7 digits times these stays within an amount.
constexpr int kDaysDigits = 5;

} // namespace

TransferInt::TransferInt(shell::ScreenHost &host)
    : Screen(host), m_register(database()), m_rules(std::make_unique<MoveRules>(database()))
{
    setObjectName(QStringLiteral("TransferInt"));
    createControls();
    layOut();
    defineModes();
    connectSignals();
    // A move is stored only from the bed the patient is in, and only into
    // a bed reserved for it.
    Data1->recordset().setWriteRule([this] { return moveRefusal(); });
}

QString TransferInt::moveRefusal()
{
    const QString patient = Text1->text();
    const Bed to{Combo1->text(), Text9->text()};
    if (m_modes->in(Mode::AdmissionMove))
        return m_rules->firstMove(patient, to);
    if (m_modes->in({Mode::Adding, Mode::DischargeMove}))
        return m_rules->move(patient, {Text5->text(), Text6->text()}, to, m_beds->reserved());
    return {};
}

TransferInt::~TransferInt() = default;

void TransferInt::createControls()
{
    Data1 = shell::dataControl(database(), kLedger, "Data1", "Transfer Intimation", this);
    Data2 = shell::dataControl(database(), "Availability", "Data2", "Data2", this);
    Data2->setVisible(false);

    Frame1 = shell::named(shell::look::frame(this), "Frame1");
    shell::Form form(Frame1, Data1);
    Text1 = form.row<shell::TextField>({"Patient ID", "Text1", "PatientID", Keys::Digits});
    Text2 = form.row<shell::TextField>({"Date", "Text2", "Date"});
    Text4 = form.row<shell::TextField>({"Ref Doctor", "Text4", "RefDoctor", Keys::Name});
    form.heading(QStringLiteral("Transfering From Bed "), QStringLiteral("Label5"));
    Text5 = form.row<shell::TextField>({"Bed Code", "Text5", "FromBedCode"});
    Text6 = form.row<shell::TextField>({"Bed No", "Text6", "FromBedNo", Keys::Digits});
    form.heading(QStringLiteral("To Bed"), QStringLiteral("Label8"));
    Combo1 = form.row<shell::ComboField>({"Bed Code", "Combo1", "ToBedCode"});
    Combo1->addItems(beds::offeredCodes());
    Text9 = form.row<shell::TextField>({"Bed No", "Text9", "ToBedNo"});
    Text8 = form.row<shell::TextField>({"Total Days at Previous Place", "Text8", {}, Keys::Days});
    shell::limitLength(Text8, kDaysDigits);
    Text7 = form.row<shell::TextField>({"Charge", "Text7", "Charge"});
    m_fields = form.layout();

    Label13 = shell::named(new QLabel(QStringLiteral("Find"), this), "Label13");
    Text3 = shell::named(new shell::TextField(this), "Text3");
    shell::installDigitFilter(Text3);
    shell::limitToColumn(Text3, kLedger, QStringLiteral("PatientID"));
    Label13->setBuddy(Text3);
    shell::nameFor(Text3, Label13->text());
    List1 = shell::named(new shell::ListField(this), "List1");
    shell::nameFor(List1, QStringLiteral("Vacant beds"));
    Command1 = shell::button(QStringLiteral("Add"), QStringLiteral("Command1"), this);
    Command2 = shell::button(QStringLiteral("Save"), QStringLiteral("Command2"), this);
    Command6 = shell::button(QStringLiteral("End"), QStringLiteral("Command6"), this);
    MSFlexGrid1 = shell::named(new shell::FlexGrid(this), "MSFlexGrid1");
    MSFlexGrid1->bindTo(&Data1->recordset());
    shell::nameFor(MSFlexGrid1, QStringLiteral("Bed moves"));
    m_beds = new BedChoice(
        host(), Combo1, List1, Text9,
        {.noCode = QStringLiteral("Please select bed of your choice"),
         .noVacancy = QStringLiteral(
             "Please select bed form another ward ,Because there is no vacancy in this ward"),
         .tellFirst = false});
}

void TransferInt::layOut()
{
    QVBoxLayout *frameLayout = shell::titled(Frame1, QStringLiteral("Transfer  Intimation"));
    frameLayout->addLayout(m_fields);
    frameLayout->addStretch();
    auto *side = new QVBoxLayout;
    side->addWidget(Label13);
    side->addWidget(Text3);
    side->addWidget(List1, 1);
    side->addStretch(); // keeps the find box at the top while the list is hidden
    auto *top = new QHBoxLayout;
    top->addWidget(Frame1, 3);
    top->addLayout(side, 1);
    QHBoxLayout *buttons = shell::row({Command1, Command2, Command6});
    buttons->addStretch();
    buttons->addWidget(Data1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addLayout(buttons);
    layout->addWidget(MSFlexGrid1, 2);
    setTabOrder(Text3, Text1);
    // The to-bed is picked from the list beside the fields; the days in the
    // old bed come next. The bed number the list fills in is not typed.
    shell::tabOrder({Combo1, List1, Text8, Text7, Command1, Command2, Command6, Text9});
    shell::look::apply(this);
}

void TransferInt::defineModes()
{
    m_modes = new shell::ModeTable(this);
    // While a move is pending (Adding, the hand-overs), neither a find nor
    // the navigator may drop or write it behind the operator's back; after a
    // hand-over the find box and Add are gone until End, which brings them
    // back.
    m_modes->columns<Mode>(
        {"Frame1", "Label13", "Text3", "Command1", "Command2", "Command6", "List1", "Data1"},
        {{Mode::Opened, {On, OnShown, Off | Shown, OnShown, Off | Shown, OnShown, Hidden, On}},
         {Mode::Find, {Off, OnShown, OnShown, Hidden, Hidden, Hidden, Hidden, Same}},
         {Mode::Refused, {Off, Same, Same, Hidden, Hidden, Hidden, Hidden, Same}},
         {Mode::Found, {On, Same, OnShown, OnShown, Off | Shown, OnShown, Hidden, On}},
         {Mode::Adding, {On, Same, Off | Shown, Off | Shown, OnShown, Off | Shown, OnShown, Off}},
         {Mode::AdmissionMove,
          {On, Hidden, Off | Hidden, Hidden, OnShown, Off | Shown, Hidden, Off}},
         {Mode::DischargeMove,
          {On, Hidden, Off | Hidden, Hidden, OnShown, Off | Shown, Hidden, Off}},
         {Mode::Saved, {On, Same, OnShown, OnShown, Off | Shown, OnShown, Hidden, On}},
         {Mode::SavedHandOver, {On, Same, Same, Hidden, Off | Shown, OnShown, Hidden, On}},
         {Mode::Ended, {Same, Same, OnShown, OnShown, Same, Same, Same, Same}}});
    // Every mode that enables the frame sets every field, so no
    // earlier use of the screen leaks into the next. A hand-over opens only
    // the referring doctor, and at discharge the days; End gives back the
    // fields the hand-overs disabled.
    constexpr shell::State L = OnLocked;
    m_modes->columns<Mode>(
        {"Text1", "Text2", "Text4", "Text5", "Text6", "Combo1", "Text9", "Text8", "Text7"},
        {{Mode::Opened, {L, L, L, L, L, L, L, L, L}},
         {Mode::Found, {L, L, L, L, L, L, L, L, L}},
         {Mode::Adding, {Open, L, Open, Open, Open, Open, L, Open, L}},
         {Mode::AdmissionMove, {L, L, Open, Off, Off, Off, Off, Off, Off}},
         {Mode::DischargeMove, {L, L, Open, Off, Off | Locked, Off, Off, Open, Off}},
         {Mode::Saved, {L, Off, L, L, L, L, L, L, L}},
         {Mode::SavedHandOver, {L, Off, L, Off, Off, Off, Off, Off | Locked, Off}},
         {Mode::Ended, {L, Same, L, L, L, L, L, L, L}}});
    m_modes->enter(Mode::Opened);
}

void TransferInt::connectSignals()
{
    using shell::TextField;
    connect(Text3, &TextField::gotFocus, Text3, &TextField::clear);
    connect(Text3, &TextField::lostFocus, this, &TransferInt::onFindLostFocus);
    connect(Command1, &QPushButton::clicked, this, &TransferInt::onAddClicked);
    connect(Command2, &QPushButton::clicked, this, &TransferInt::onSaveClicked);
    connect(Command6, &QPushButton::clicked, this, &TransferInt::onEndClicked);
    connect(Text4, &TextField::lostFocus, this, &TransferInt::onRefDoctorLostFocus);
    connect(Text5, &TextField::lostFocus, this, &TransferInt::onFromCodeLostFocus);
    connect(Text6, &TextField::lostFocus, this, &TransferInt::onFromNumberLostFocus);
    connect(Combo1, &shell::ComboField::changed, this, &TransferInt::onToCodeChanged);
    connect(List1, &shell::ListField::lostFocus, this, &TransferInt::onListLostFocus);
    connect(Text8, &TextField::lostFocus, this, &TransferInt::onDaysLostFocus);
}

void TransferInt::load()
{
    setCaption(QStringLiteral("Transfer Intimation"));
    setSizeTwips(8430, 8370);
    Data1->refresh();
    Data2->refresh();
}

void TransferInt::closeRequested()
{
    // The close box ends the screen as End does; while a move waits to be
    // saved it only hides it, and the move waits for the next opening.
    if (Command6->isVisible() && Command6->isEnabled())
        onEndClicked();
    else
        hideScreen();
}

void TransferInt::settlePendingMove()
{
    const QString patient = Text1->text();
    if (!Data1->settlePending(
            QStringLiteral("The bed move of patient %1 has not been saved. Save it now?")
                .arg(patient),
            [this] { return saveMove(); }))
        return;
    // A move that is not saved leaves the patient where the ledger has
    // him: the bed released for it, when it is the one he is in, is his
    // again, and the bed reserved for it is vacant again; each only while
    // the file still holds what the move set, so a bed given out meanwhile
    // is not touched.
    QString told = QStringLiteral("The bed move of patient %1 was not saved.").arg(patient);
    if (!m_released.code.isEmpty() && Ledger(database()).placeOf(patient) == m_released &&
        m_register.turnFlag(m_released, beds::kVacant, beds::kTaken))
        told += QStringLiteral(" Bed %1 %2 is reserved for him again.")
                    .arg(m_released.code, m_released.number);
    if (const Bed &to = m_beds->reserved();
        !to.code.isEmpty() && m_register.turnFlag(to, beds::kTaken, beds::kVacant))
        told += QStringLiteral(" Bed %1 %2 is vacant again.").arg(to.code, to.number);
    m_released = {};
    m_releaseShown = {};
    m_beds->forget();
    tell(told);
}

void TransferInt::startMove(const QString &patientId, Mode mode)
{
    settlePendingMove();
    Data1->setSource(kLedger, {{QStringLiteral("PatientID"), patientId}});
    Data1->refresh();
    Data1->addNew();
    m_beds->forget();
    m_released = {};
    m_releaseShown = {};
    m_modes->enter(mode);
    Text1->setText(patientId);
    Text2->setText(data::todayShown());
}

void TransferInt::enterFindMode()
{
    host().show(this);
    settlePendingMove();
    m_modes->enter(Mode::Find);
    shell::focus::refocus(Text3);
    Text3->clear(); // the find box is emptied whenever it gets the focus
}

void TransferInt::beginAdmissionMove(const QString &patientId, const QString &bedCode,
                                     const QString &bedNo)
{
    host().show(this);
    startMove(patientId, Mode::AdmissionMove);
    Combo1->setText(bedCode);
    Text9->setText(bedNo);
    Text7->setText(QStringLiteral("0"));
    Text5->setText(kNoBedText);
    Text6->setText(kNoBedText);
    Text8->setText(kNoBedText);
    shell::focus::refocus(Text4);
}

void TransferInt::beginDischargeMove(const QString &patientId, const QString &bedCode,
                                     const QString &bedNo)
{
    host().show(this);
    startMove(patientId, Mode::DischargeMove);
    Text5->setText(bedCode);
    Text6->setText(bedNo);
    Combo1->setText(kNoBedText);
    Text9->setText(kNoBedText);
    // The days of the last stay are typed afresh, never left from a move
    // entered earlier.
    Text8->clear();
    shell::focus::refocus(Text4);
}

void TransferInt::onFindLostFocus()
{
    const QString id = Text3->text();
    if (id.isEmpty())
        return;
    Data1->setSource(kLedger, {{QStringLiteral("PatientID"), id}});
    Data1->refreshOnLast();
    if (!Data1->recordset().hasCurrent()) {
        m_modes->enter(Mode::Refused);
        tell(QStringLiteral("There is no patient with this ID"));
        shell::focus::refocus(Text3);
        Text3->clear();
        return;
    }
    if (isDischarged(placeAfter(Data1->recordset()))) {
        m_modes->enter(Mode::Refused);
        tell(QStringLiteral(
            "This patient is already discharged, You can't make any transaction for him"));
        return;
    }
    m_found = id;
    m_modes->enter(Mode::Found);
    // The box was left while Add was still hidden, so Tab went on to the
    // grid: the operator goes on with Add.
    QWidget *now = QApplication::focusWidget();
    if (now && isAncestorOf(now) && !qobject_cast<QAbstractButton *>(now))
        shell::focus::refocus(Command1);
}

void TransferInt::onAddClicked()
{
    startMove(m_found, Mode::Adding);
    Text8->clear();
    onToCodeChanged();
    shell::focus::refocus(Text4);
}

bool TransferInt::saveMove()
{
    if (shell::anyEmpty({Text8, Text7, Text6, Text5})) {
        tell(QStringLiteral("Please fill all the information"));
        return false;
    }
    if (Data1->write() == shell::DataControl::WriteResult::Failed) {
        if (!Data1->recordset().refusedByRule()) {
            shell::tellRefusedWrite(Data1->error());
            return false;
        }
        tell(Data1->error());
        // A to-bed that is not this move's is chosen again.
        if (m_rules->refusedPart() == MoveRules::Part::ToBed && m_modes->in(Mode::Adding))
            m_beds->startAgain();
        return false;
    }
    // The grid shows the new move, and so do the fields.
    Data1->refreshOnLast();
    return true;
}

void TransferInt::onSaveClicked()
{
    const bool handOver = m_modes->in({Mode::AdmissionMove, Mode::DischargeMove});
    if (saveMove())
        m_modes->enter(handOver ? Mode::SavedHandOver : Mode::Saved);
}

void TransferInt::onEndClicked()
{
    m_modes->enter(Mode::Ended);
    hideScreen();
}

// The field handlers act only while their field is open for typing: a
// locked field that is entered and left changes nothing.

void TransferInt::onRefDoctorLostFocus()
{
    if (!m_modes->in({Mode::Adding, Mode::AdmissionMove, Mode::DischargeMove}))
        return;
    // The bed the patient's last move led to: the last line of the grid,
    // which holds his moves since the find.
    const int last = MSFlexGrid1->rows() - 1;
    if (Text5->text().isEmpty() && last > 0) {
        const data::Table &ledger = Data1->recordset().table();
        Text5->setText(MSFlexGrid1->textMatrix(last, ledger.position("ToBedCode") + 1));
        Text6->setText(MSFlexGrid1->textMatrix(last, ledger.position("ToBedNo") + 1));
    }
    if (Text6->isEnabled())
        shell::focus::refocus(Text6);
}

void TransferInt::onFromCodeLostFocus()
{
    if (!m_modes->in(Mode::Adding))
        return;
    const QString message = beds::fromBedMessage(Text5->text());
    if (message.isEmpty())
        return;
    Text5->clear();
    tell(message);
}

void TransferInt::onFromNumberLostFocus()
{
    if (!m_modes->in(Mode::Adding) || Text6->text().isEmpty())
        return;
    // Released once for the move: leaving the field again after the
    // release screen is done does not bring it back. The bed counts as
    // released for the move once the release screen has written it.
    const Bed bed{Text5->text(), Text6->text()};
    if (bed == m_releaseShown)
        return;
    m_releaseShown = bed;
    QPointer<TransferInt> self(this);
    beds::BedTask task{beds::BedTask::Kind::Leaving, Text1->text(), false, {}};
    task.done = [self, bed](bool written) {
        if (!self)
            return;
        if (written) {
            self->m_released = bed;
            return;
        }
        // Not his bed to leave: the from-bed is typed again.
        self->m_releaseShown = {};
        if (self->m_modes->in(Mode::Adding) && self->Text6->text() == bed.number)
            self->Text6->clear();
    };
    showBedScreen<beds::Reservation2>(host(), bed, std::move(task));
}

void TransferInt::onToCodeChanged()
{
    if (!m_modes->in(Mode::Adding))
        return;
    m_beds->refill();
}

void TransferInt::onListLostFocus()
{
    if (!m_modes->in(Mode::Adding) || Text9->text().isEmpty())
        return;
    if (m_beds->confirmed(QStringLiteral("Are you sure you want to be on this bed only?"), List1))
        m_beds->take(Text1->text());
}

void TransferInt::onDaysLostFocus()
{
    if (!m_modes->in({Mode::Adding, Mode::DischargeMove}) || Text5->text().isEmpty())
        return;
    const std::optional<QString> rate = m_register.rate(Text5->text());
    if (!rate)
        return;
    // A rate that is not a number in digits is shown and charged only when
    // the operator agrees; otherwise the charge stays empty and Save waits.
    const QString question = oddRateQuestion(Text5->text(), *rate, Text8->text());
    if (!question.isEmpty() && !shell::ask(question)) {
        Text7->clear();
        return;
    }
    Text7->setText(stayCharge(*rate, Text8->text()));
}

} // namespace wardlyn::movement
