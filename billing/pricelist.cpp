/*
 * Runs the price list screen: one data control holds the treatment rows, and the grid and the two
 * text fields show them. A mode table switches between browsing, where rows are chosen, and
 * editing, where only the fields, Save and Cancel are open. Add and Change start an edit and enter
 * editing; Save and Cancel end it, return to browsing and reload the list. A refused write leaves
 * the screen in the mode it was in, with the store's error shown.
 */
#include "billing/pricelist.h"

#include "billing/payments.h"
#include "data/recordsetmodel.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/flexgrid.h"
#include "toolkit/form.h"
#include "toolkit/keyfilters.h"
#include "toolkit/layouts.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"
#include "toolkit/modes.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace wardlyn::billing {

using namespace shell::states;

namespace {

const QString kTable = QStringLiteral("TestDescription");

} // namespace

// The order matters: createControls makes the widgets and the field layout that the later steps
// use, and the click handler on the grid reads the mode table.
PriceList::PriceList(shell::ScreenHost &host) : shell::Screen(host)
{
    setObjectName(QStringLiteral("PriceList"));
    createControls();
    layOut();
    defineModes();
    connectSignals();
}

bool PriceList::isValidCharge(const QString &charge)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // The key filter on the charge field lets single dashes through, so this check is what turns
    // away texts such as "-", "5-" or "1--2". An empty text fails too, because at least one digit
    // is required.
    return charge == QLatin1String("--") || digits.match(charge).hasMatch();
}

void PriceList::createControls()
{
    using shell::button;
    Data1 = shell::dataControl(database(), kTable, "Data1", "Prices", this);
    // Only Save writes: leaving a row through the navigator drops its changes.
    Data1->setWritesOnlyOnSave(true);
    MSFlexGrid1 = shell::named(new shell::FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    shell::nameFor(MSFlexGrid1, QStringLiteral("Price list"));
    // The grid reads the record set of Data1 itself, not a second one, so a grid line can be
    // reached by counting moves of Data1.
    MSFlexGrid1->bindTo(&Data1->recordset());
    shell::Form form(this, Data1);
    Text1 = form.row<shell::TextField>({"Treatment", "Text1", "Treatment"});
    Text2 = form.row<shell::TextField>({"Charge", "Text2", "Charge"});
    // Digits, backspace and the dash of "--".
    shell::installWholeNumberFilter(Text2, QStringLiteral("Amounts"),
                                    [](int code) { return shell::digitKey(code) || code == '-'; });
    Text2->setMaxLength(kAmountDigits);
    m_fields = form.layout();
    Command1 = button(QStringLiteral("Add"), QStringLiteral("Command1"), this);
    Command2 = button(QStringLiteral("Change"), QStringLiteral("Command2"), this);
    Command3 = button(QStringLiteral("Save"), QStringLiteral("Command3"), this);
    Command4 = button(QStringLiteral("Cancel"), QStringLiteral("Command4"), this);
    Command5 = button(QStringLiteral("Remove"), QStringLiteral("Command5"), this);
    Command6 = button(QStringLiteral("Close"), QStringLiteral("Command6"), this);
    setTabOrder(Text2, Command3);
}

void PriceList::layOut()
{
    auto *buttons = shell::grid({{Command1, Command2, Command5}, {Command3, Command4, Command6}});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(shell::look::title(QStringLiteral("Price List"), this));
    layout->addWidget(shell::look::asterisks(this, 40));
    layout->addWidget(MSFlexGrid1, 1);
    layout->addWidget(Data1);
    layout->addLayout(m_fields);
    layout->addLayout(buttons);
}

void PriceList::defineModes()
{
    m_modes = new shell::ModeTable(this);
    // The states in each row stand in the order of the names above them. Editing turns off Data1
    // and the grid, so the current row cannot be changed under an open edit.
    m_modes->columns<Mode>(
        {"Command1", "Command2", "Command5", "Command3", "Command4", "Command6", "Data1",
         "MSFlexGrid1", "Text1", "Text2"},
        {{Mode::Browsing, {On, On, On, Off, Off, On, On, On, Locked, Locked}},
         {Mode::Editing, {Off, Off, Off, On, On, Off, Off, Off, Unlocked, Unlocked}}});
    m_modes->enter(Mode::Browsing);
}

void PriceList::connectSignals()
{
    connect(Command1, &QPushButton::clicked, this, &PriceList::onAddClicked);
    connect(Command2, &QPushButton::clicked, this, &PriceList::onChangeClicked);
    connect(Command3, &QPushButton::clicked, this, &PriceList::onSaveClicked);
    connect(Command4, &QPushButton::clicked, this, &PriceList::onCancelClicked);
    connect(Command5, &QPushButton::clicked, this, &PriceList::onRemoveClicked);
    connect(Command6, &QPushButton::clicked, this, &PriceList::onCloseClicked);
    // A click on a line of the grid makes that row the one shown.
    connect(MSFlexGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (!m_modes->in(Mode::Browsing) || !index.isValid())
            return;
        Data1->moveFirst();
        for (int r = MSFlexGrid1->recordRow(index); r > 0; --r)
            Data1->moveNext();
    });
}

void PriceList::load()
{
    setCaption(QStringLiteral("Price List"));
    setFixedBorder();
    setSizeTwips(5400, 6600);
    reload();
}

void PriceList::closeRequested()
{
    // The close box ends the screen as Close does, dropping a row not saved.
    unloadScreen();
}

// Refreshes the record set first and the grid's model second, since the model reads from that set.
// Called on load and after each completed save, cancel or removal.
void PriceList::reload()
{
    Data1->setSource(kTable);
    Data1->refresh();
    if (auto *model = MSFlexGrid1->recordModel())
        model->reload();
}

void PriceList::onAddClicked()
{
    Data1->addNew();
    m_modes->enter(Mode::Editing);
    Text1->setFocus();
}

void PriceList::onChangeClicked()
{
    // The row as the file holds it now.
    Data1->cancel();
    // There is no current row when the list is empty, for example, and then there is nothing to
    // edit.
    if (!Data1->recordset().hasCurrent()) {
        shell::tell(QStringLiteral("Please choose the treatment to change."));
        return;
    }
    // The mode changes only after the edit has opened, so a refusal leaves the fields locked.
    if (!Data1->edit()) {
        shell::tellRefusedWrite(Data1->error());
        return;
    }
    m_modes->enter(Mode::Editing);
    Text2->setFocus();
}

void PriceList::onSaveClicked()
{
    // Both checks come before the write and return while still in editing, so the operator can
    // correct the field that gets the focus. A name of spaces alone counts as empty.
    if (Text1->text().trimmed().isEmpty()) {
        shell::tell(QStringLiteral("Please type the name of the treatment."));
        Text1->setFocus();
        return;
    }
    if (!isValidCharge(Text2->text())) {
        shell::tell(QStringLiteral("The charge is digits only, or -- when it is typed at each "
                                   "entry."));
        Text2->setFocus();
        return;
    }
    // Here too the mode stays at editing: the operator can press Save again or give up with
    // Cancel.
    if (Data1->write() == shell::DataControl::WriteResult::Failed) {
        shell::tellRefusedWrite(Data1->error());
        return;
    }
    m_modes->enter(Mode::Browsing);
    reload();
}

void PriceList::onCancelClicked()
{
    // The pending row is dropped before the reload, which sets the source again and refreshes it.
    Data1->cancel();
    m_modes->enter(Mode::Browsing);
    reload();
}

void PriceList::onRemoveClicked()
{
    // Any pending change is dropped first, so the removal acts on the row as stored.
    Data1->cancel();
    if (!Data1->recordset().hasCurrent()) {
        shell::tell(QStringLiteral("Please choose the treatment to remove."));
        return;
    }
    if (!shell::ask(QStringLiteral("Remove %1 from the price list?").arg(Text1->text())))
        return;
    if (!Data1->remove()) {
        shell::tellRefusedWrite(Data1->error());
        return;
    }
    reload();
}

// Reached only while browsing, as the mode table turns this button off during an edit; the
// window's close box goes through closeRequested instead.
void PriceList::onCloseClicked()
{
    unloadScreen();
}

} // namespace wardlyn::billing
