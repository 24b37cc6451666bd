/*
 * Registers a patient into a vacant bed and corrects admissions already stored, with one mode
 * table deciding which buttons and fields work at each stage. Add starts a row in Data1; leaving
 * the bed list asks for the bed through m_beds, and the reservation screen writes it and reports
 * back later. Save writes the row, and the write rule holds a new admission to the reserved bed.
 * The first bed move and the slip follow that write, so a refused row leaves neither behind.
 */
#include "movement/admissionint.h"

#include "beds/bedcodes.h"
#include "beds/reservation.h"
#include "data/textnumbers.h"
#include "movement/bedchoice.h"
#include "movement/moverules.h"
#include "movement/transferint.h"
#include "records/printouts.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/form.h"
#include "toolkit/layouts.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"
#include "toolkit/modes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wardlyn::movement {

using shell::ask;
using namespace shell::states;
using shell::Keys;
using shell::tell;

AdmissionInt::AdmissionInt(shell::ScreenHost &host)
    : Screen(host), m_ledger(database()), m_numbers(database()), m_rules(database())
{
    setObjectName(QStringLiteral("AdmissionInt"));
    // The order matters: layOut() places the controls and m_fields made by createControls(),
    // defineModes() refers to the controls by name, and connectSignals() also needs m_beds. The
    // write rule reads m_modes, so it is set after them.
    createControls();
    layOut();
    defineModes();
    connectSignals();
    // An admission is stored only into the bed reserved for it.
    Data1->recordset().setWriteRule([this]() -> QString {
        // A correction of the particulars leaves the bed as it is.
        if (!m_modes->in({Mode::Adding, Mode::BedChosen}))
            return {};
        // An empty answer lets the write go on; a message refuses it and reaches the operator
        // through onSaveClicked(). The reserved bed stays empty until the reservation screen has
        // reported its write, so the mode BedChosen alone does not prove that the bed is held.
        return m_rules.admission({Combo5->text(), Text9->text()}, m_beds->reserved());
    });
}

AdmissionInt::~AdmissionInt() = default;

void AdmissionInt::createControls()
{
    Data1 = shell::dataControl(database(), "AInt", "Data1", "Record", this);
    // The patient ID of an added row is taken when it is written, so two
    // saves (here or in another program) never give one ID twice.
    Data1->setNumbering(data::Numbering{QStringLiteral("PatientID"), {}, 1});
    Data2 = shell::dataControl(database(), "Availability", "Data2", "Data2", this);

    Frame1 = shell::named(shell::look::frame(this), "Frame1");
    shell::Form form(Frame1, Data1);
    // Each row gives the label, the object name and the column of Data1. defineModes() lists the
    // controls by these same object names, so a rename has to be made in both places.
    Text6 = form.row<shell::TextField>({"Date", "Text6", "AdmissionDate"});
    Text3 = form.row<shell::TextField>({"Patient ID", "Text3", "PatientID", Keys::Digits});
    Combo1 = form.row<shell::ComboField>({"Gender", "Combo1", "Gender"});
    Combo1->addItems({QStringLiteral("Male"), QStringLiteral("Fmale")});
    Text5 = form.row<shell::TextField>({"Name", "Text5", "Name", Keys::Name});
    Text8 = form.row<shell::TextField>({"Age", "Text8", "Age", Keys::Digits});
    Text4 = form.row<shell::MemoField>({"Address", "Text4", "Address"});
    // Room for three lines of text and 10 pixels more: a line spacing of 16 gives 3 * 16 + 10 = 58
    // pixels.
    Text4->setFixedHeight(Text4->fontMetrics().lineSpacing() * 3 + 10);
    Text7 = form.row<shell::TextField>({"Phone No", "Text7", "PhoneNo", Keys::Digits});
    Combo5 = form.row<shell::ComboField>({"Bed Code", "Combo5", "BedCode"});
    Combo5->addItems(beds::offeredCodes());
    Text9 = form.row<shell::TextField>({"Bed No", "Text9", "BedNo"});
    Text1 = form.row<shell::TextField>({"Status Of Entry", "Text1", "EntryType"});
    Text1->setAlignment(Qt::AlignCenter);
    List1 = shell::named(new shell::ListField(Frame1), "List1");
    shell::nameFor(List1, QStringLiteral("Vacant beds"));
    // The choice is a child of List1 and is deleted with it. It works on the three fields passed
    // in, so they have to exist by now.
    m_beds = new BedChoice(
        host(), Combo5, List1, Text9,
        {.noCode = QStringLiteral("Please select bed"),
         .noVacancy = QStringLiteral(
             "Please select bed from another ward ,Because there is no vacancy in this ward"),
         .tellFirst = true});
    Command4 = shell::button(QStringLiteral("Update"), QStringLiteral("Command4"), Frame1);
    Command6 = shell::button(QStringLiteral("Save"), QStringLiteral("Command6"), Frame1);
    // The form helper ends with this method, so its layout is kept for layOut() to place.
    m_fields = form.layout();
    Command1 = shell::button(QStringLiteral("Add"), QStringLiteral("Command1"), this);
    Command2 = shell::button(QStringLiteral("Save"), QStringLiteral("Command2"), this);
    Command5 = shell::button(QStringLiteral("Cancel"), QStringLiteral("Command5"), this);
    Command3 = shell::button(QStringLiteral("End"), QStringLiteral("Command3"), this);
}

void AdmissionInt::layOut()
{
    auto *beside = new QVBoxLayout;
    beside->addWidget(List1, 1);
    beside->addWidget(Command6);
    beside->addWidget(Command4);
    auto *fields = new QHBoxLayout;
    fields->addLayout(m_fields, 3);
    fields->addLayout(beside, 1);
    QVBoxLayout *frameLayout = shell::titled(Frame1, QStringLiteral("Admission Intimation"));
    frameLayout->addLayout(fields);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addLayout(shell::row({Command1, Command2, Command5, Command3}));
    layout->addLayout(shell::row({Data1, Data2}));

    // Tab runs from Add through the particulars to the bed code and the list, then over the
    // buttons. Status, bed number and date, which are not typed, come last.
    shell::tabOrder({Command1, Text3, Combo1, Text5, Text8, Text4, Text7, Combo5, List1, Command2,
                     Command5, Command3, Command4, Command6, Text1, Text9, Text6});
    shell::look::apply(this);
}

// Same leaves a control as the previous mode set it, so a mode with such entries depends on where
// it is entered from: BedChosen follows Adding, and UpdateSaved follows Updating. A new way into
// either has to bring the same starting states.
void AdmissionInt::defineModes()
{
    m_modes = new shell::ModeTable(this);
    // An update saved with the admission's Save keeps the update's own Save.
    m_modes->columns<Mode>(
        {"Command1", "Command2", "Command5", "Command3", "Command4", "Command6", "Data1"},
        {{Mode::Browsing, {On, Off, Off, On, On, Off | Hidden, On}},
         {Mode::Adding, {Off, On, On, Off, Off, Off | Hidden, Off}},
         {Mode::BedChosen, {Same, Same, Same, Same, Same, Same, Same}},
         {Mode::Updating, {Off, On, Off, Off, Off, OnShown, Off}},
         {Mode::UpdateSaved, {On, Off, Off, On, On, OnShown, On}}});
    // A bed confirmed in the list: the code can no longer change.
    const shell::State shut = Off | Locked;
    // An update opens name, age, address and phone. Date, patient ID, gender and bed stay closed,
    // so a correction cannot put the patient into another bed.
    m_modes->columns<Mode>(
        {"Text1", "Text6", "Text3", "Combo1", "Text5", "Text8", "Text4", "Text7", "Combo5", "Text9",
         "List1"},
        {{Mode::Browsing, {shut, shut, shut, Off, Off, Off, Off, Off, shut, shut, Off}},
         {Mode::Adding,
          {OnLocked, OnLocked, OnLocked, Open, Open, Open, Open, Open, Open, OnLocked, Open}},
         {Mode::BedChosen, {Same, Same, Same, Same, Same, Same, Same, Same, OnLocked, Same, Off}},
         {Mode::Updating, {shut, shut, shut, Off, Open, Open, Open, Open, shut, shut, Off}},
         {Mode::UpdateSaved, {Same, Same, Same, Same, Off, Off, Off, Off, Same, Same, Same}}});
    m_modes->enter(Mode::Browsing);
}

void AdmissionInt::connectSignals()
{
    connect(Command1, &QPushButton::clicked, this, &AdmissionInt::onAddClicked);
    connect(Command2, &QPushButton::clicked, this, &AdmissionInt::onSaveClicked);
    connect(Command4, &QPushButton::clicked, this, &AdmissionInt::onUpdateClicked);
    connect(Command6, &QPushButton::clicked, this, &AdmissionInt::onUpdateSaveClicked);
    connect(Command5, &QPushButton::clicked, this, &AdmissionInt::onCancelClicked);
    connect(Command3, &QPushButton::clicked, this, &AdmissionInt::onEndClicked);
    connect(Text3, &shell::TextField::lostFocus, this, &AdmissionInt::onPatientIdLostFocus);
    connect(Text5, &shell::TextField::lostFocus, this, &AdmissionInt::onNameLostFocus);
    connect(Text4, &shell::MemoField::lostFocus, this, &AdmissionInt::onAddressLostFocus);
    connect(Text8, &shell::TextField::lostFocus, this, &AdmissionInt::onAgeLostFocus);
    connect(Combo5, &shell::ComboField::changed, this, &AdmissionInt::onBedCodeChanged);
    connect(Combo5, &shell::ComboField::lostFocus, this, &AdmissionInt::onBedCodeLostFocus);
    connect(List1, &shell::ListField::lostFocus, this, &AdmissionInt::onListLostFocus);
    // A reservation refused after BedChosen was entered comes back here, and Adding opens the code
    // and the list again. When take() itself finds the bed gone, the mode is still Adding and
    // nothing has to change.
    connect(m_beds, &BedChoice::startedAgain, this, [this] {
        if (m_modes->in(Mode::BedChosen))
            m_modes->enter(Mode::Adding);
    });
}

void AdmissionInt::load()
{
    setCaption(QStringLiteral("AdmissionInt"));
    setSizeTwips(7965, 7200);
    Data1->refresh();
    Data2->refresh();
    List1->setItems({});
}

void AdmissionInt::closeRequested()
{
    // The close box ends the screen as End does; during an admission or an
    // update it only hides it, and the work waits for the next opening.
    hideScreen();
}

// The screen is shown first, so that a refusal appears over the entry it speaks of. From Browsing
// or UpdateSaved a new row is started; in Adding the typed particulars stay and the bed code is
// replaced.
void AdmissionInt::beginAdmissionInCode(const QString &bedCode)
{
    host().show(this);
    if (m_modes->in({Mode::BedChosen, Mode::Updating})) {
        tell(m_modes->in(Mode::Updating)
                 ? QStringLiteral("A correction is being entered on the admission screen. Save it "
                                  "first, then choose the bed again.")
                 : QStringLiteral("An admission with its bed chosen is being entered on the "
                                  "admission screen. Save or cancel it first, then choose the bed "
                                  "again."));
        return;
    }
    if (!m_modes->in(Mode::Adding))
        onAddClicked();
    Combo5->setText(bedCode);
    m_beds->refill();
    // Set after onAddClicked(), which clears it. onListLostFocus() then applies the age rule if
    // the operator goes to the list without passing through the code box.
    m_codeUnchecked = true;
    shell::focus::refocus(Text5);
}

// Starts the row before filling the fields, so that date, number and status belong to it. The
// reservation of an earlier admission is forgotten, or the write rule would be given a bed that
// was reserved for someone else.
void AdmissionInt::onAddClicked()
{
    m_codeUnchecked = false;
    Data1->addNew();
    m_beds->forget();
    m_modes->enter(Mode::Adding);
    Text6->setText(data::todayShown());
    // This number is a preview, because the row takes its ID when it is written. If 41 is shown
    // and another program stores 41 first, this patient gets a later one.
    Text3->setText(m_numbers.next());
    Text1->setText(QStringLiteral("Admit"));
    shell::focus::refocus(Text5);
}

void AdmissionInt::onSaveClicked()
{
    if (shell::anyEmpty({Text1, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Combo5, Combo1})) {
        tell(QStringLiteral("Please fill all the information"));
        return;
    }
    // Read before the write and the mode change, since both the next mode and the hand-over depend
    // on what was being saved.
    const bool admitting = m_modes->in({Mode::Adding, Mode::BedChosen});
    // The row is written first: nothing is handed over or printed for a
    // row the file refused, and the screen keeps what was typed. A bed that
    // is not this admission's is chosen again.
    if (Data1->write() == shell::DataControl::WriteResult::Failed) {
        // Only a new admission can be refused by the rule, as corrections pass it. startAgain()
        // unlocks the code, and its signal takes the screen from BedChosen back to Adding with the
        // particulars still there.
        if (Data1->recordset().refusedByRule()) {
            tell(Data1->error());
            m_beds->startAgain();
        } else {
            shell::tellRefusedWrite(Data1->error());
        }
        return;
    }
    m_modes->enter(admitting ? Mode::Browsing : Mode::UpdateSaved);
    // A corrected admission gets a first bed move only when the patient has
    // none yet (it was never saved); a second one would put him back into
    // his admission bed.
    const QString patient = Text3->text();
    if (admitting || !m_ledger.hasMoves(patient))
        host().get<TransferInt>()->beginAdmissionMove(patient, Combo5->text(), Text9->text());
    showSlip();
}

// Copies the screen's fields to the slip by the slip's own field names, which differ in places:
// the gender goes to Text10_0 and the bed code to Text2.
void AdmissionInt::showSlip()
{
    auto *slip = shell::Printout::open<records::Form1oo>();
    const std::pair<const char *, QWidget *> copies[] = {
        {"Text6", Text6},  {"Text3", Text3}, {"Text10_0", Combo1}, {"Text5", Text5},
        {"Text8", Text8},  {"Text4", Text4}, {"Text1", Text1},     {"Text7", Text7},
        {"Text2", Combo5}, {"Text9", Text9}};
    for (const auto &[field, from] : copies)
        slip->setText(QLatin1String(field), shell::textOf(from));
    slip->setFocus();
}

void AdmissionInt::onUpdateClicked()
{
    if (!ask(QStringLiteral("Do you wish to update the selected record?"))) {
        tell(QStringLiteral("Select the record, You wish to update"));
        return;
    }
    if (!Data1->recordset().hasCurrent()) {
        tell(QStringLiteral("There is no admission to update"));
        return;
    }
    // DischargeInt writes this same word into EntryType, so the two spellings have to stay equal.
    if (Text1->text() == QLatin1String("Discharge")) {
        tell(QStringLiteral("You can't update the record of discharged patient"));
        return;
    }
    // The mode changes only once the row is open for editing; a refused edit leaves the fields
    // closed.
    if (!Data1->edit()) {
        shell::tellRefusedWrite(Data1->error());
        return;
    }
    m_modes->enter(Mode::Updating);
}

// Unlike the other Save, this one hands over no bed move and opens no slip. A refused write stays
// in Updating, so the operator can try again.
void AdmissionInt::onUpdateSaveClicked()
{
    // After an update saved with the other Save nothing is being edited:
    // the button only ends the update.
    if (m_modes->in(Mode::Updating) && Data1->write() == shell::DataControl::WriteResult::Failed) {
        shell::tellRefusedWrite(Data1->error());
        return;
    }
    m_modes->enter(Mode::Browsing);
}

void AdmissionInt::onCancelClicked()
{
    if (!ask(QStringLiteral("Do you want to cancel your admission?")))
        return;
    // A locked code makes onBedCodeLostFocus() return at once, so no age message interrupts the
    // cancelling.
    Combo5->setLocked(true);
    if (!Text9->text().isEmpty()) {
        const Bed bed{Combo5->text(), Text9->text()};
        // A reservation still waiting for the operator has written
        // nothing: it is let go. The release frees only a bed this
        // admission reserved, or finds it vacant already.
        auto *reserve = host().existing<beds::Reservation>();
        if (reserve && reserve->isWaitingOn(bed.code, bed.number))
            reserve->letGo();
        tell(QStringLiteral("Please cancel your reservation before canceling admission"));
        auto *release = host().get<beds::Reservation2>();
        // The comparison tells the release screen whether this admission's own reservation was
        // written. It has to be made before forget() below empties the reserved bed. No patient ID
        // is passed.
        release->showOnBed(bed.code, bed.number,
                           {beds::BedTask::Kind::GivenUp, {}, m_beds->reserved() == bed, {}});
        // The admission is over: the next one starts with Add.
        release->returnTo(Command1);
        Combo5->setText({});
        Text9->clear();
        Combo1->setText({});
    }
    m_beds->forget();
    Data1->cancel();
    m_modes->enter(Mode::Browsing);
}

void AdmissionInt::onEndClicked()
{
    hideScreen();
}

// The ID is locked in every mode, so the focus moves on to the gender.
void AdmissionInt::onPatientIdLostFocus()
{
    shell::focus::refocus(Combo1);
}

// Refuses a name that is a number as a whole: "123" is cleared, "Ann 2" stays. An empty name
// passes here and is caught by Save.
void AdmissionInt::onNameLostFocus()
{
    if (!data::isNumeric(Text5->text()))
        return;
    shell::focus::refocus(Text5);
    tell(QStringLiteral("Please write patient's name"));
    Text5->clear();
}

// The same test as for the name: "12" is cleared, while "12 Hill Road" is an address.
void AdmissionInt::onAddressLostFocus()
{
    if (!data::isNumeric(Text4->text()))
        return;
    shell::focus::refocus(Text4);
    tell(QStringLiteral("Please write the address"));
    Text4->setText({});
}

// An age of 100 passes without a question, 101 needs a Yes. An empty field reads as 0 and passes.
void AdmissionInt::onAgeLostFocus()
{
    if (data::numericValue(Text8->text()) <= 100)
        return;
    if (ask(QStringLiteral("Please check the Age of patient's you entred,Is it right?")))
        return;
    Text8->clear();
    shell::focus::refocus(Text8);
}

void AdmissionInt::onBedCodeChanged()
{
    m_beds->refill();
}

// Applies the age rule when the code box is left. A code that breaks it is emptied, and
// onListLostFocus() relies on that to see the refusal.
void AdmissionInt::onBedCodeLostFocus()
{
    // Once the bed is confirmed the code stays as it is.
    if (Combo5->isLocked())
        return;
    m_codeUnchecked = false;
    const QString message = beds::ageRuleMessage(Text8->text(), Combo5->text());
    if (message.isEmpty())
        return;
    tell(message);
    Combo5->setText({});
    shell::focus::refocus(Combo5);
}

// Leaving the list is what takes the bed: the code is checked if still needed, the operator
// confirms, and take() asks for the reservation. With nothing selected, nothing happens.
void AdmissionInt::onListLostFocus()
{
    const QString chosen = List1->text();
    if (chosen.isEmpty())
        return;
    // A code a hand-over chose meets the age rule before its bed is taken.
    if (m_codeUnchecked && !Combo5->isLocked()) {
        onBedCodeLostFocus();
        if (Combo5->text().isEmpty())
            return;
    }
    if (!m_beds->confirmed(QStringLiteral("Are you sure you want to be on this bed ?"), Combo5))
        return;
    Combo5->setLocked(true);
    // A click in the list fills the number, but a selection can also stand without one, for
    // instance after a No cleared it. This pass then only fills in the number; leaving the list
    // again asks once more and goes on to take().
    if (Text9->text().isEmpty()) {
        tell(QStringLiteral("Please select the bed"));
        shell::focus::refocus(Combo5);
        Text9->setText(chosen);
        return;
    }
    // True means that the reservation was asked for, not that it is written; a later refusal
    // arrives through startedAgain().
    if (m_beds->take({}))
        m_modes->enter(Mode::BedChosen);
}

} // namespace wardlyn::movement
