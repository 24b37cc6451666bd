/*
 * Makes one patient's treatment bill and stores it as a new TreatBill row. New starts the row,
 * leaving the patient ID lists that patient's tests with their totals, and Save asks for
 * confirmation, writes the row and fills a printout from the screen. The mode table decides which
 * controls work at each stage, while m_listedFor remembers whose tests are on screen, so that the
 * totals of one patient can't be stored under another. That check runs twice: Save lists again
 * when the ID has changed, and the write rule on Data2 refuses a mismatch.
 */
#include "billing/treatmentbill.h"

#include "billing/lookups.h"
#include "data/recordset.h"
#include "data/textnumbers.h"
#include "movement/dischargeint.h"
#include "records/printouts.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fieldlimits.h"
#include "toolkit/fields.h"
#include "toolkit/form.h"
#include "toolkit/keyfilters.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"
#include "toolkit/modes.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wardlyn::billing {

using namespace shell::states;

namespace {

const QString kBills = QStringLiteral("TreatBill");

} // namespace

// The order of these calls matters. The mode table finds controls by object name and the layout
// and connections use their pointers, so createControls has to run first. The rows themselves are
// fetched later, in load.
TreatmentBill::TreatmentBill(shell::ScreenHost &host) : shell::Screen(host)
{
    setObjectName(QStringLiteral("TreatmentBill"));
    createControls();
    layOut();
    defineModes();
    connectSignals();
}

// Defined here because destroying the owned record sets needs their complete types, which this
// file includes.
TreatmentBill::~TreatmentBill() = default;

void TreatmentBill::createControls()
{
    using shell::button;
    m_frame = shell::named(shell::look::frame(this), QStringLiteral("Frame1"));
    Data2 = shell::dataControl(database(), kBills, "Data2", "Data2", this);
    // Only Save writes: leaving a row through the navigator drops its changes.
    Data2->setWritesOnlyOnSave(true);
    Data1 = shell::dataControl(database(), "TestTransaction", "Data1", "Data1", this);
    // A record set apart from Data2's: after a failed write it is searched for the patient's
    // stored bill while Data2 still holds the unwritten one.
    m_bills = std::make_unique<data::RecordSet>(database(), kBills);
    // Reads through Data1's record set, so Data1 must exist before this line.
    m_tests = std::make_unique<WholeTable>(Data1->recordset());
    // Checked inside the write's own transaction, whatever way the row got
    // there: a bill is only ever a new row, for the patient it was made for.
    Data2->recordset().setWriteRule([this] { return billRefusal(); });

    // Makes a field inside the frame and ties it to a TreatBill column. With a null column the
    // field stays unbound, and what it shows is not stored through Data2.
    auto text = [this](const char *name, const char *column) {
        auto *t = shell::named(new shell::TextField(m_frame), QString::fromLatin1(name));
        if (column)
            Data2->bind(t, QString::fromLatin1(column));
        return t;
    };
    Text1 = text("Text1", "date");
    Text2 = text("Text2", "PatientID");
    shell::installDigitFilter(Text2);
    auto list = [this](const char *name) {
        return shell::named(new shell::ListField(m_frame), QString::fromLatin1(name));
    };
    List1 = list("List1");
    List2 = list("List2");
    List3 = list("List3");
    List4 = list("List4");
    // The four lists are parallel: row n of each describes the same test, so they have to move
    // together.
    shell::keepInStep({List1, List2, List3, List4});
    Text3 = text("Text3", "Charge");
    Text4 = text("Text4", "Received");
    Text5 = text("Text5", "balance");
    Text6 = text("Text6", nullptr);
    // Text6 has no bound column, so the column that limits its length is named here explicitly.
    shell::limitToColumn(Text6, QStringLiteral("TreatBill"), QStringLiteral("balance"));
    shell::installWholeNumberFilter(Text6, QStringLiteral("Amounts"));

    Command1 = button(QStringLiteral("New"), QStringLiteral("Command1"), this);
    Command2 = button(QStringLiteral("Save"), QStringLiteral("Command2"), this);
    Command3 = button(QStringLiteral("Cancel"), QStringLiteral("Command3"), this);
    Command4 = button(QStringLiteral("End"), QStringLiteral("Command4"), this);
    // Tab order follows this array, each control linked to the one before it; 14 entries give 13
    // links, which is why the loop starts at 1.
    QWidget *order[] = {Text1, Text2, List1, List2,    List3,    List4,    Text3,
                        Text4, Text5, Text6, Command1, Command2, Command3, Command4};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TreatmentBill::layOut()
{
    auto label = [this](const char *text, QWidget *control) {
        return shell::labelFor(QString::fromLatin1(text), control, m_frame);
    };
    auto *head = new QGridLayout;
    head->addWidget(label("Date", Text1), 0, 0);
    head->addWidget(Text1, 0, 1);
    head->addWidget(label("PatientID", Text2), 0, 2);
    head->addWidget(Text2, 0, 3);
    auto *lists = new QGridLayout;
    int column = 0;
    // One grid column per list: caption in row 0, list in row 1 and, where there is one, the total
    // in row 2. Treatment has no total, so its null pointer leaves that cell empty. The totals
    // carry no caption of their own and are named after the list, as in "Charge total".
    for (auto [caption, list, total] :
         {std::tuple{"Treatment", List1, static_cast<shell::TextField *>(nullptr)},
          std::tuple{"Charge", List2, Text3}, std::tuple{"Received", List3, Text4},
          std::tuple{"Balance", List4, Text5}}) {
        lists->addWidget(label(caption, list), 0, column);
        lists->addWidget(list, 1, column);
        if (total) {
            shell::nameFor(total, QStringLiteral("%1 total").arg(QLatin1String(caption)));
            lists->addWidget(total, 2, column);
        }
        ++column;
    }
    auto *paid = new QHBoxLayout;
    paid->addStretch();
    paid->addWidget(label("Recieved", Text6));
    paid->addWidget(Text6);
    auto *frame = new QVBoxLayout(m_frame);
    frame->addWidget(shell::look::title(QStringLiteral("Final Treatment Bill"), m_frame));
    frame->addWidget(shell::look::asterisks(m_frame, 50));
    frame->addLayout(head);
    frame->addLayout(lists, 1);
    frame->addLayout(paid);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Command1, Command2, Command3, Command4})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frame, 1);
    layout->addLayout(buttons);
    layout->addWidget(Data2);
    layout->addWidget(Data1);
}

void TreatmentBill::defineModes()
{
    m_modes = new shell::ModeTable(this);
    // New, Save, Cancel, End, the patient ID and the bills' navigator; the
    // listing's fields are never typed. While a bill is being made the
    // navigator is off: it would leave the new bill for a stored one.
    m_modes->columns<Mode>({"Command1", "Command2", "Command3", "Command4", "Text2", "Data2"},
                           {{Mode::Idle, {On, Off, Off, On, Locked, On}},
                            {Mode::NewBill, {Off, On, On, Off, Unlocked, Off}},
                            {Mode::NothingToBill, {On, Off, Off, Off, Locked, On}},
                            {Mode::Cancelled, {On, Off, Off, Off, Locked, On}}});
    // One state for each of the five fields named below; adding a field there means raising this
    // count too.
    const QList<shell::State> locked(5, Locked);
    m_modes->columns<Mode>({"Text1", "Text3", "Text4", "Text5", "Text6"},
                           {{Mode::Idle, locked},
                            {Mode::NewBill, locked},
                            {Mode::NothingToBill, locked},
                            {Mode::Cancelled, locked}});
    // The screen starts with Save and Cancel off, so a bill can begin only through New.
    m_modes->enter(Mode::Idle);
}

void TreatmentBill::connectSignals()
{
    connect(Command1, &QPushButton::clicked, this, &TreatmentBill::onNewClicked);
    connect(Command2, &QPushButton::clicked, this, &TreatmentBill::onSaveClicked);
    connect(Command3, &QPushButton::clicked, this, &TreatmentBill::onCancelClicked);
    connect(Command4, &QPushButton::clicked, this, &TreatmentBill::onEndClicked);
    connect(Text2, &shell::TextField::lostFocus, this, &TreatmentBill::onPatientIdLostFocus);
}

void TreatmentBill::load()
{
    setCaption(QStringLiteral("TreatmentBill"));
    setFixedBorder();
    // Twips are 1/1440 inch, so this is about 4.4 by 5.6 inches.
    setSizeTwips(6330, 8055);
    Data2->setSource(kBills);
    Data2->refresh();
    Data1->setSource(QStringLiteral("TestTransaction"));
    Data1->refresh();
}

void TreatmentBill::closeRequested()
{
    // The close box ends the screen as End does, dropping a bill not saved.
    unloadScreen();
}

// The new row is begun before the date is filled in, because Text1 is bound to the date column and
// today's date belongs to the new bill. Clearing m_listedFor makes billRefusal turn down a write
// until a patient has been listed.
void TreatmentBill::onNewClicked()
{
    Data2->addNew();
    m_modes->enter(Mode::NewBill);
    // A new bill starts from empty lists.
    m_listing = {};
    for (shell::ListField *l : {List1, List2, List3, List4})
        l->setItems({});
    Text6->clear();
    m_listedFor.clear();
    Text1->setText(data::todayShown());
    Text2->setFocus();
}

// Acts only while a bill is being made, since the same field also shows stored bills as the
// navigator moves. An empty ID is passed over here; Save asks for it.
void TreatmentBill::onPatientIdLostFocus()
{
    if (!m_modes->in(Mode::NewBill) || Text2->text().isEmpty())
        return;
    listPatient();
}

// Fills the lists and totals for the ID in Text2 and returns true when there is something to bill.
// With no tests it drops the new row, leaves NewBill mode and returns false, so a caller must stop
// there.
bool TreatmentBill::listPatient()
{
    const QString id = Text2->text();
    m_listing = listTests(*m_tests, id);
    const TestListing &l = m_listing;
    List1->setItems(l.treatments);
    List2->setItems(l.charges);
    List3->setItems(l.received);
    List4->setItems(l.balances);
    if (l.isEmpty()) {
        shell::tell(QStringLiteral("Patient with this ID is not found. Please check your entry."));
        abandonBill(Mode::NothingToBill);
        // The fields are emptied after the row is cancelled, so nothing the cancel put back stays
        // in view.
        Text2->clear();
        Text3->clear();
        Text4->clear();
        Text5->clear();
        Text6->clear();
        m_listedFor.clear();
        return false;
    }
    Text3->setText(l.totalCharge);
    Text4->setText(l.totalReceived);
    Text5->setText(l.totalBalance);
    // The amount paid is the whole balance: a balance total of 200 puts 200 in Text6, which is
    // locked in all modes.
    Text6->setText(Text5->text());
    // Set only once the totals are on screen, so a non-empty value means they belong to this ID.
    m_listedFor = id;
    return true;
}

// Returns the reason a bill may not be written, or an empty string to let it through. It compares
// the ID in the row itself, not the one on screen: with tests listed for patient 12 and 15 in the
// row, the write is refused and both IDs are named.
QString TreatmentBill::billRefusal() const
{
    const data::RecordSet &bills = Data2->recordset();
    if (bills.editMode() != data::RecordSet::EditMode::Adding)
        return QStringLiteral("A treatment bill is never written over a stored one.");
    const QString patient = bills.text(QStringLiteral("PatientID"));
    if (m_listedFor.isEmpty() || patient != m_listedFor)
        return QStringLiteral("This bill was made for patient %1 and is not written for "
                              "patient %2.")
            .arg(m_listedFor, patient);
    return {};
}

// Drops the unsaved row and then enters the given mode. The lists and m_listedFor are left as they
// are; New resets them.
void TreatmentBill::abandonBill(Mode mode)
{
    Data2->cancel();
    m_modes->enter(mode);
}

void TreatmentBill::onSaveClicked()
{
    // These two are hidden if they already exist; neither is opened just to be hidden.
    if (auto *d = host().existing<movement::DischargeInt>())
        d->hideScreen();
    if (auto *p = shell::Printout::existing<records::Form2oo>())
        p->hide();
    if (!m_modes->in(Mode::NewBill) ||
        Data2->recordset().editMode() != data::RecordSet::EditMode::Adding) {
        // Save writes the bill New began, never a row shown instead of it.
        shell::tell(QStringLiteral("There is no new bill to save: press New to begin one."));
        return;
    }
    if (Text2->text().isEmpty()) {
        // A bill belongs to a patient: nothing is written without his ID.
        shell::tell(QStringLiteral("Please type the patient ID of the bill."));
        Text2->setFocus();
        return;
    }
    // The lists and totals are always those of the ID being billed.
    if (m_listedFor != Text2->text() && !listPatient())
        return;
    // Answering no discards the bill rather than returning to it; New has to be pressed again.
    if (!shell::ask(QStringLiteral("Are you sure, you are paying all the bill?"))) {
        abandonBill(Mode::Idle);
        return;
    }
    if (Data2->write() == shell::DataControl::WriteResult::Failed) {
        const QString reason = Data2->error();
        // A refusal by the write rule is excluded first: the patient might have a stored bill as
        // well, and the operator would then be told the wrong reason.
        if (!Data2->recordset().refusedByRule() && hasRowOf(*m_bills, kBills, Text2->text())) {
            // The store keeps one bill per patient: this one has settled.
            shell::tell(QStringLiteral("This patient has paid all treatment bill & got reciept"));
            abandonBill(Mode::Idle);
            return;
        }
        // Any other failure: nothing is written, the bill stays as typed.
        shell::tellRefusedWrite(reason);
        // The mode is still NewBill, so Save can be tried again or the bill cancelled.
        return;
    }
    m_modes->enter(Mode::Idle);
    showTreatmentBill();
}

// Copies the bill into the printout from the fields and from m_listing, so it must run before New
// empties them or another patient is listed.
void TreatmentBill::showTreatmentBill()
{
    auto *p = shell::Printout::open<records::Form4oo>();
    p->setText(QStringLiteral("Text1"), Text1->text());
    p->setText(QStringLiteral("Text2"), Text2->text());
    p->setList(QStringLiteral("List1"), m_listing.treatments);
    p->setList(QStringLiteral("List2"), m_listing.charges);
    p->setList(QStringLiteral("List3"), m_listing.received);
    p->setList(QStringLiteral("List4"), m_listing.balances);
    p->setText(QStringLiteral("Text3"), Text3->text());
    p->setText(QStringLiteral("Text4"), Text4->text());
    p->setText(QStringLiteral("Text5"), Text5->text());
    p->setText(QStringLiteral("Text6"), Text6->text());
}

void TreatmentBill::onCancelClicked()
{
    abandonBill(Mode::Cancelled);
}

void TreatmentBill::onEndClicked()
{
    unloadScreen();
}

} // namespace wardlyn::billing
