/*
 * Wires three data controls, for admissions, bed moves and tests, to a name search and two grids.
 * Leaving the name box searches Data1 for that name with the entry type of the checked option and
 * fills List1 with the IDs. Clicking an ID puts a patient condition on Data2 and Data3 and
 * refreshes them, and the grids bound to their recordsets show the rows. showPatient() sets up the
 * same state directly from an ID and a name handed in, without the search.
 */
#include "records/oldrecord.h"

#include "data/recordset.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fieldlimits.h"
#include "toolkit/fields.h"
#include "toolkit/flexgrid.h"
#include "toolkit/form.h"
#include "toolkit/layouts.h"
#include "toolkit/look.h"
#include "toolkit/rowwalk.h"
#include "toolkit/twips.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace wardlyn::records {

using shell::named;

namespace {

const QString kAdmissions = QStringLiteral("AInt");
const QString kMoves = QStringLiteral("TransferIntimation");
const QString kTests = QStringLiteral("TestTransaction");
const QString kPatientId = QStringLiteral("PatientID");
// The patient ID is read by its fixed place in the admission register.
constexpr int kPatientIdPosition = 1;

} // namespace

Oldrecord::Oldrecord(shell::ScreenHost &host) : Screen(host)
{
    setObjectName(QStringLiteral("Oldrecord"));
    // The order matters: createControls() sets the member pointers, which have no initial values,
    // and the next two calls use them.
    createControls();
    layOut();
    connectSignals();
}

void Oldrecord::createControls()
{
    m_top = new QWidget(this);
    Option2 =
        named(new QRadioButton(QStringLiteral("Current Record"), m_top), QStringLiteral("Option2"));
    Option1 =
        named(new QRadioButton(QStringLiteral("Old Record"), m_top), QStringLiteral("Option1"));
    // The group keeps the two options exclusive, so checking one in eventFilter() or showPatient()
    // unchecks the other.
    m_options = new QButtonGroup(this);
    m_options->addButton(Option2);
    m_options->addButton(Option1);
    // An option that receives the focus is thereby chosen.
    Option2->installEventFilter(this);
    Option1->installEventFilter(this);

    Data1 = shell::dataControl(database(), kAdmissions, "Data1", "Data1", this);
    Data2 = shell::dataControl(database(), kMoves, "Data2", "Data2", this);
    Data3 = shell::dataControl(database(), kTests, "Data3", "Data3", this);

    shell::Form form(m_top);
    Text1 = form.row<shell::TextField>({QStringLiteral("Name"), QStringLiteral("Text1")});
    shell::limitToColumn(Text1, kAdmissions, QStringLiteral("Name"));
    List1 = named(new shell::ListField(m_top), QStringLiteral("List1"));
    MSFlexGrid1 = named(new shell::FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid2 = named(new shell::FlexGrid(this), QStringLiteral("MSFlexGrid2"));
    // Data2 and Data3 have to exist before this point, because the grids are given the addresses
    // of their recordsets.
    MSFlexGrid1->bindTo(&Data2->recordset());
    MSFlexGrid2->bindTo(&Data3->recordset());
    shell::nameFor(List1, QStringLiteral("Patient IDs"));
    shell::nameFor(MSFlexGrid1, QStringLiteral("Bed moves"));
    shell::nameFor(MSFlexGrid2, QStringLiteral("Treatment Transaction"));
    Command1 = shell::button(QStringLiteral("End"), QStringLiteral("Command1"), this);

    shell::tabOrder({Option2, Option1, Text1, List1, MSFlexGrid1, MSFlexGrid2, Command1});
    // The form is local to this method, so its layout is kept in a member for layOut() to place
    // beside the options.
    m_nameRow = form.layout();
}

void Oldrecord::layOut()
{
    auto *frame = named(shell::look::frame(m_top), QStringLiteral("Frame1"));
    auto *options = new QVBoxLayout(frame);
    options->addWidget(Option2);
    options->addWidget(Option1);

    // Options, name and the IDs found side by side under the title.
    auto *search = new QHBoxLayout(m_top);
    search->setContentsMargins(0, 0, 0, 0);
    search->addWidget(frame);
    // The stretches 2 and 1 share out the width left beside the frame: of 900 pixels the name row
    // gets about 600 and the list 300, as far as their minimum sizes allow.
    search->addLayout(m_nameRow, 2);
    search->addWidget(List1, 1);
    List1->setFixedHeight(shell::twipsToPixelsY(1100, this));

    auto *treatmentTitle = named(shell::look::title(QStringLiteral("Treatment Transaction"), this),
                                 QStringLiteral("Label3"));
    auto *navigators = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(Data1), static_cast<QWidget *>(Data2),
                       static_cast<QWidget *>(Data3)})
        navigators->addWidget(w);
    // The stretch takes up the spare width, which keeps the End button at the right edge.
    navigators->addStretch();
    navigators->addWidget(Command1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(named(shell::look::title(QStringLiteral("Record of patients"), this),
                            QStringLiteral("Label1")));
    layout->addWidget(named(shell::look::asterisks(this), QStringLiteral("Label2")));
    layout->addWidget(m_top);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addWidget(treatmentTitle);
    layout->addWidget(MSFlexGrid2, 1);
    layout->addLayout(navigators);
}

void Oldrecord::connectSignals()
{
    connect(Text1, &shell::TextField::lostFocus, this, &Oldrecord::onText1LostFocus);
    connect(List1, &shell::ListField::clicked, this, &Oldrecord::onList1Click);
    connect(Command1, &QPushButton::clicked, this, &Oldrecord::onCommand1Click);
}

void Oldrecord::load()
{
    setCaption(QStringLiteral("Old Record"));
    setSizeTwips(10320, 8070);
    setFixedBorder();
    // Data1 is read once, here: a patient admitted while the screen is open
    // is found after it has been opened again.
    Data1->refresh();
    // These two are read with whatever source they hold. Only onList1Click() and showPatient()
    // narrow them to one patient.
    Data2->refresh();
    Data3->refresh();
    // Giving Option2 the focus also checks it, through eventFilter(). With neither option checked,
    // onText1LostFocus() would return without searching.
    Option2->setFocus();
}

void Oldrecord::closeRequested()
{
    unloadScreen();
}

// Acts on the focus event but does not consume it: the event still goes on to the base class, so
// the button handles its focus as usual.
bool Oldrecord::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == Option1 || watched == Option2))
        static_cast<QRadioButton *>(watched)->setChecked(true);
    return Screen::eventFilter(watched, event);
}

void Oldrecord::onText1LostFocus()
{
    // The list is emptied before anything else, so IDs from an earlier search never stay beside a
    // new name, even when nothing matches or no option is checked.
    List1->setItems({});
    QString entryType;
    if (Option1->isChecked())
        entryType = QStringLiteral("Discharge");
    else if (Option2->isChecked())
        entryType = QStringLiteral("Admit");
    else
        return;
    // The option decides which rows can match: with Option1 checked the entry type must be
    // Discharge, with Option2 it must be Admit. Changing the option alone does not search again;
    // that happens when Text1 next loses the focus.
    const data::Conditions criterion{{QStringLiteral("Name"), Text1->text()},
                                     {QStringLiteral("EntryType"), entryType}};
    // Data1 binds no field, so the walk has no row to leave or save.
    const QStringList ids =
        shell::textsOfMatches(Data1->recordset(), criterion, kPatientIdPosition);
    if (!ids.isEmpty())
        List1->setItems(ids);
}

void Oldrecord::onList1Click()
{
    // An empty text means there is no ID to look up, and both grids keep the rows they had.
    const QString id = List1->text();
    if (id.isEmpty())
        return;
    // Each source is set before its refresh, so that the refresh reads this patient's rows. Both
    // controls get the same ID, which keeps the two grids on one patient.
    Data2->setSource(kMoves, {{kPatientId, id}});
    Data2->refresh();
    Data3->setSource(kTests, {{kPatientId, id}});
    Data3->refresh();
}

// Data1 is not consulted here, so the ID is listed even if the patient was admitted after Data1
// was read. The moves and tests are set directly instead of relying on a click in List1.
void Oldrecord::showPatient(const QString &patientId, const QString &name)
{
    Option2->setChecked(true);
    Text1->setText(name);
    // The single ID stands only until Text1 next loses the focus, when onText1LostFocus() rebuilds
    // the list from Data1.
    List1->setItems({patientId});
    List1->setCurrentRow(0);
    Data2->setSource(kMoves, {{kPatientId, patientId}});
    Data2->refresh();
    Data3->setSource(kTests, {{kPatientId, patientId}});
    Data3->refresh();
    // Shown last, once the name, the list and both grids' sources are in place.
    host().show(this);
}

void Oldrecord::onCommand1Click()
{
    unloadScreen();
}

} // namespace wardlyn::records
