#include "movement/dischargeint.h"

#include "beds/reservation.h"
#include "data/textnumbers.h"
#include "movement/bedscreens.h"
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

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace wardlyn::movement {

using shell::ask;
using namespace shell::states;
using shell::Keys;
using shell::tell;

namespace {

const QString kPatientId = QStringLiteral("PatientID");
const QString kDischarge = QStringLiteral("Discharge");

shell::MemoField *memo(shell::MemoField *field, int lines)
{
    field->setFixedHeight(field->fontMetrics().lineSpacing() * lines + 10);
    return field;
}

} // namespace

DischargeInt::DischargeInt(shell::ScreenHost &host)
    : Screen(host), m_register(database()), m_rules(std::make_unique<MoveRules>(database()))
{
    setObjectName(QStringLiteral("DischargeInt"));
    createControls();
    layOut();
    defineModes();
    connectSignals();
    // A discharge is stored only from the patient's own bed, once it is
    // released.
    Data1->recordset().setWriteRule([this]() -> QString {
        if (!m_modes->in(Mode::Entering))
            return {};
        const Bed bed{Text10->text(), Text11->text()};
        return m_rules->discharge(Text2->text(), bed, m_released == bed);
    });
}

DischargeInt::~DischargeInt() = default;

void DischargeInt::createControls()
{
    Data1 = shell::dataControl(database(), "AInt", "Data1", "Recod", this);
    Data2 = shell::dataControl(database(), "TransferIntimation", "Data2", "Data2", this);
    Data3 = shell::dataControl(database(), "TreatBill", "Data3", "Data3", this);

    Frame1 = shell::named(shell::look::frame(this), "Frame1");
    shell::Form form(Frame1, Data1);
    Text1 = form.row<shell::TextField>({"On Date", "Text1", "DischargeDate"});
    Text2 = form.row<shell::TextField>({"Patient ID", "Text2", "PatientID", Keys::Digits});
    Text3 = form.row<shell::TextField>({"Name", "Text3", "Name"});
    Text4 = form.row<shell::TextField>({"Age", "Text4", "Age"});
    Text5 = memo(form.row<shell::MemoField>({"Address", "Text5", "Address"}), 3);
    Text6 = form.row<shell::TextField>({"Phone No", "Text6", "PhoneNo"});
    // The bed left: code and number side by side, from the patient's last
    // bed move.
    auto *bed = new QWidget(Frame1);
    Text10 = shell::named(new shell::TextField(bed), "Text10");
    Text11 = shell::named(new shell::TextField(bed), "Text11");
    auto *bedLayout = new QHBoxLayout(bed);
    bedLayout->setContentsMargins(0, 0, 0, 0);
    bedLayout->addWidget(Text10);
    bedLayout->addWidget(Text11);
    bed->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    form.add(bed, {"From Bed", "FromBed"});
    shell::nameFor(Text10, QStringLiteral("From Bed code"));
    shell::nameFor(Text11, QStringLiteral("From Bed number"));
    Data2->bind(Text10, QStringLiteral("ToBedCode"));
    Data2->bind(Text11, QStringLiteral("ToBedNo"));
    Text7 = memo(form.row<shell::MemoField>(
                     {"Status Of Patient At Discharge Time", "Text7", "DischargeStatus"}),
                 3);
    Text8 = form.row<shell::TextField>({"Status Of Entry", "Text8", "EntryType"});
    m_fields = form.layout();

    Command4 = shell::button(QStringLiteral("Discharge Entry"), QStringLiteral("Command4"), this);
    Command2 = shell::button(QStringLiteral("Save"), QStringLiteral("Command2"), this);
    Command3 = shell::button(QStringLiteral("Cancel"), QStringLiteral("Command3"), this);
    Command1 = shell::button(QStringLiteral("End"), QStringLiteral("Command1"), this);
}

void DischargeInt::layOut()
{
    QVBoxLayout *frameLayout = shell::titled(Frame1, QStringLiteral("Discharge Intimation"));
    frameLayout->addLayout(m_fields);
    frameLayout->addStretch(); // the title stays at the top
    auto *navigators = new QGridLayout;
    navigators->addWidget(Data1, 0, 0, 1, 2);
    navigators->addWidget(Data2, 1, 0);
    navigators->addWidget(Data3, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addLayout(shell::row({Command4, Command2, Command3, Command1}));
    layout->addLayout(navigators);

    // Tab goes through what the operator types, in the order he types it;
    // the fields the screen and the lookup fill come after the buttons.
    shell::tabOrder({Text2, Text10, Text11, Text7, Command4, Command2, Command3, Command1, Text1,
                     Text3, Text4, Text5, Text6, Text8});
    shell::look::apply(this);
}

void DischargeInt::defineModes()
{
    // The bed moves and the treatment bill are only read here: their
    // navigators stay off, so the bed shown is always the patient's last.
    m_modes = new shell::ModeTable(this);
    m_modes->columns<Mode>(
        {"Command4", "Command2", "Command3", "Command1", "Data1", "Data2", "Data3"},
        {{Mode::Opened, {On, Off, Off, On, On, Off, Off}},
         {Mode::Entering, {Off, On, On, On, Off, Same, Same}},
         {Mode::Unknown, {Same, Same, Same, Same, Same, Same, Same}},
         {Mode::Refused, {On, Off, Off, On, On, Same, Same}},
         {Mode::Idle, {On, Off, Off, On, On, Same, Same}}});
    // A lookup that found no admission (Unknown) or a refused one: the bed
    // number is not typed, and Save refuses for the empty fields.
    constexpr shell::State L = OnLocked;
    m_modes->columns<Mode>(
        {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Text10",
         "Text11"},
        {{Mode::Opened, {L, L, L, L, L, L, L, L, Open, Open}},
         {Mode::Entering, {Same, Open, Same, Same, Same, Same, Open, Same, Open, Open}},
         {Mode::Unknown, {Same, Same, Same, Same, Same, Same, Same, Same, Same, Off}},
         {Mode::Refused, {Same, Same, Same, Same, Same, Same, Same, Same, Same, Off}},
         {Mode::Idle, {Same, Same, Same, Same, Same, Same, Same, Same, Same, Open}}});
    m_modes->enter(Mode::Opened);
}

void DischargeInt::connectSignals()
{
    connect(Command4, &QPushButton::clicked, this, &DischargeInt::onEntryClicked);
    connect(Command2, &QPushButton::clicked, this, &DischargeInt::onSaveClicked);
    connect(Command3, &QPushButton::clicked, this, &DischargeInt::onCancelClicked);
    connect(Command1, &QPushButton::clicked, this, &DischargeInt::onEndClicked);
    connect(Text2, &shell::TextField::lostFocus, this, &DischargeInt::onPatientIdLostFocus);
    connect(Text11, &shell::TextField::lostFocus, this, &DischargeInt::onFromNumberLostFocus);
    // Only Save writes the admission row, and only what a discharge
    // changes; the bed moves and the bill are never written here, whatever
    // the operator types into their fields.
    connect(Data1, &shell::DataControl::validate, this, [](int, bool *save) { *save = false; });
    connect(Data2, &shell::DataControl::validate, this, [](int, bool *save) { *save = false; });
    connect(Data3, &shell::DataControl::validate, this, [](int, bool *save) { *save = false; });
}

void DischargeInt::load()
{
    setCaption(QStringLiteral("Discharge Intimation"));
    setSizeTwips(7305, 8235);
    for (shell::DataControl *d : {Data1, Data2, Data3})
        d->refresh();
}

void DischargeInt::onEntryClicked()
{
    m_releaseShown.reset();
    m_released.reset();
    Text1->setText(data::todayShown());
    for (shell::TextField *f : {Text2, Text3, Text4, Text6, Text10, Text11})
        f->clear();
    Text5->setText({});
    Text7->setText({});
    Text8->setText(kDischarge);
    m_modes->enter(Mode::Entering);
    shell::focus::refocus(Text2);
}

void DischargeInt::refuseLookup()
{
    m_modes->enter(Mode::Refused);
    shell::focus::refocus(Command1);
}

void DischargeInt::onPatientIdLostFocus()
{
    const QString id = Text2->text();
    if (Text2->isLocked() || id.isEmpty())
        return;
    Data3->setSource(QStringLiteral("TreatBill"), {{kPatientId, id}});
    Data3->refresh();
    if (!Data3->recordset().hasCurrent()) {
        tell(QStringLiteral("Please pay all the treatment bill first"));
        Text10->clear();
        Text11->clear();
        Text8->setText(QStringLiteral("Admit"));
        Text1->clear();
        Text7->setText({});
        refuseLookup();
        host().show(QStringLiteral("TreatmentBill"));
        return;
    }
    Data2->setSource(QStringLiteral("TransferIntimation"), {{kPatientId, id}});
    Data2->refreshOnLast();
    Data1->setSource(QStringLiteral("AInt"), {{kPatientId, id}});
    Data1->refresh();
    m_read.clear();
    for (const char *column : {"EntryType", "DischargeDate", "DischargeStatus"})
        m_read.insert(QLatin1String(column), Data1->recordset().text(QLatin1String(column)));
    Text1->setText(data::todayShown());
    if (!Data1->recordset().hasCurrent()) {
        tell(QStringLiteral("There is No Patient with this ID"));
        m_modes->enter(Mode::Unknown);
        shell::focus::refocus(Command1);
    } else if (Text8->text() != kDischarge) {
        // An admitted patient: the entry goes on, his bed number usable
        // again after an earlier lookup found no one.
        Text8->setText(kDischarge);
        m_modes->enter(Mode::Entering);
    } else {
        tell(QStringLiteral("Patient is already discharged"));
        refuseLookup();
    }
}

void DischargeInt::onFromNumberLostFocus()
{
    // Beds are released for a discharge being entered, not while browsing.
    if (!m_modes->in(Mode::Entering))
        return;
    // Released once for the entry: leaving the field again after the
    // release screen is done does not bring it back.
    const Bed bed{Text10->text(), Text11->text()};
    if (m_releaseShown == bed)
        return;
    releaseBed(bed);
}

void DischargeInt::releaseBed(const Bed &bed)
{
    m_releaseShown = bed;
    QPointer<DischargeInt> self(this);
    beds::BedTask task{beds::BedTask::Kind::Leaving, Text2->text(), false, {}};
    task.done = [self, bed](bool written) {
        if (!self)
            return;
        if (written)
            self->m_released = bed;
        else
            self->m_releaseShown.reset();
    };
    showBedScreen<beds::Reservation2>(host(), bed, std::move(task));
}

void DischargeInt::onSaveClicked()
{
    if (shell::anyEmpty({Text11, Text10, Text8, Text7, Text6, Text5, Text4, Text3, Text2, Text1})) {
        tell(QStringLiteral("Please fill all the fields"));
        return;
    }
    // The admission row is written first: nothing is handed over or
    // printed for a discharge the file refused.
    const QString failed = writeDischarge();
    if (!failed.isEmpty()) {
        if (!Data1->recordset().refusedByRule()) {
            shell::tellRefusedWrite(failed);
            return;
        }
        tell(failed);
        // A bed he has not left yet: the release screen opens on it again.
        if (m_rules->refusedPart() == MoveRules::Part::NotReleased)
            releaseBed({Text10->text(), Text11->text()});
        return;
    }
    m_modes->enter(Mode::Idle);
    host().get<TransferInt>()->beginDischargeMove(Text2->text(), Text10->text(), Text11->text());
    showSlip();
}

QString DischargeInt::writeDischarge()
{
    // Only the three columns of a discharge are written, each only while
    // the file still holds what the lookup read.
    data::RecordSet &admission = Data1->recordset();
    if (!admission.edit())
        return admission.lastError();
    const std::pair<const char *, QWidget *> columns[] = {
        {"EntryType", Text8}, {"DischargeDate", Text1}, {"DischargeStatus", Text7}};
    for (const auto &[column, field] : columns)
        admission.setValue(QLatin1String(column), Data1->storedText(field),
                           m_read.value(QLatin1String(column)));
    if (admission.update())
        return {};
    // The edit is dropped; the screen keeps what was typed.
    QString error = admission.lastError();
    const QString entry = Text8->text(), date = Text1->text(), status = Text7->text();
    admission.cancelUpdate();
    Text8->setText(entry);
    Text1->setText(date);
    Text7->setText(status);
    return error;
}

void DischargeInt::showSlip()
{
    auto *slip = shell::Printout::open<records::Form2oo>();
    for (QWidget *field : std::initializer_list<QWidget *>{Text1, Text2, Text3, Text4, Text5, Text6,
                                                           Text7, Text8, Text10, Text11})
        slip->setText(field->objectName(), shell::textOf(field));
    slip->setFocus();
}

void DischargeInt::onCancelClicked()
{
    if (!ask(QStringLiteral("you really don't want to take discharge?")))
        return;
    if (!Text10->text().isEmpty() && !Text11->text().isEmpty()) {
        const Bed bed{Text10->text(), Text11->text()};
        // A release still waiting for the operator has written nothing: it
        // is let go, and the bed, never released, stays his as it is.
        auto *release = host().existing<beds::Reservation2>();
        if (release && release->isWaitingOn(bed.code, bed.number))
            release->letGo();
        const bool vacant = m_register.isVacant(bed);
        if (m_released == bed && !vacant) {
            // Released for this discharge and reserved by another since:
            // it is not taken a second time.
            tell(QStringLiteral("Bed %1 %2 has been given to another patient meanwhile. Please "
                                "transfer this patient to another bed.")
                     .arg(bed.code, bed.number));
        } else if (vacant) {
            auto *reserve = host().get<beds::Reservation>();
            reserve->showOnBed(bed.code, bed.number,
                               {beds::BedTask::Kind::BackToOwn, Text2->text(), false, {}});
            // The discharge is over: the next one starts with Discharge Entry.
            reserve->returnTo(Command4);
        }
    }
    m_releaseShown.reset();
    m_released.reset();
    Text8->setText(QStringLiteral("Admit"));
    Text1->clear();
    Text7->setText({});
    m_modes->enter(Mode::Idle);
}

void DischargeInt::onEndClicked()
{
    hideScreen();
}

} // namespace wardlyn::movement
