#include "contacts/contact.h"

#include "data/database.h"
#include "data/recordset.h"
#include "toolkit/checks.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/form.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"
#include "toolkit/modes.h"
#include "toolkit/rowwalk.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace wardlyn::contacts {

using shell::ask;
using shell::tell;

namespace {

const QString kName = QStringLiteral("NAME");
const QString kCategory = QStringLiteral("CATAGORY");
const QString kAddress = QStringLiteral("ADDRESS");
const QString kPhone = QStringLiteral("PHONE NUMBER");
// NAME is read by its fixed place in the table when the name list is built.
constexpr int kNamePosition = 4;

using shell::button;
using shell::named;

QLabel *label(const QString &text, const char *name, QWidget *parent)
{
    return named(new QLabel(text, parent), QLatin1String(name));
}

} // namespace

const QStringList &Contact::categories()
{
    static const QStringList items{QStringLiteral("BLOOD BANKS"), QStringLiteral("FARMACUITICALS"),
                                   QStringLiteral("HOSPITALS")};
    return items;
}

Contact::Contact(shell::ScreenHost &host) : Screen(host)
{
    setObjectName(QStringLiteral("Contact"));
    createControls();
    layOut();
    defineModes();
    connectSignals();
}

Contact::~Contact() = default;

void Contact::createControls()
{
    using shell::Keys;
    Frame1 = named(shell::look::frame(this), "Frame1");
    Data1 =
        shell::dataControl(database(), QStringLiteral("Contact"), "Data1", "CONTACT DIARY", this);
    shell::Form form(Frame1, Data1);
    Text1 = form.row<shell::TextField>({"NAME", "Text1", kName, Keys::Name, "Label3"});
    Combo1 = form.row<shell::ComboField>({"CATAGORY", "Combo1", kCategory, Keys::Any, "Label4"});
    Combo1->addItems(categories());
    Text2 = form.row<shell::MemoField>({"ADDRESS", "Text2", kAddress, Keys::Any, "Label5"});
    Text3 = form.row<shell::TextField>({"PHONE NO", "Text3", kPhone, Keys::Digits, "Label6"});
    form.grow(Text2);
    m_fields = form.layout();
    Combo2 = named(new shell::ComboField(Frame1), "Combo2");
    Combo2->addItems(categories());
    Combo2->setText(QStringLiteral("Category"));
    List1 = named(new shell::ListField(Frame1), "List1");

    Command1 = button(QStringLiteral("ADD"), "Command1", this);
    Command2 = button(QStringLiteral("SAVE"), "Command2", this);
    Command3 = button(QStringLiteral("UPDATE"), "Command3", this);
    Command4 = button(QStringLiteral("DELETE"), "Command4", this);
    Command5 = button(QStringLiteral("End"), "Command5", this);

    // ADD, the contact's fields (in the form's order), the other buttons,
    // then the category search.
    QWidget *order[] = {Text3, Command2, Command3, Command4, Command5, List1, Combo2};
    setTabOrder(Command1, Text1);
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    m_lookup = std::make_unique<data::RecordSet>(database(), QStringLiteral("Contact"));
}

void Contact::layOut()
{
    auto *line = named(new QFrame(Frame1), "Line1");
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    auto *search = new QVBoxLayout;
    QLabel *category = label(QStringLiteral("CATAGORY"), "Label7", Frame1);
    category->setBuddy(Combo2);
    // Told apart from the contact's own category.
    shell::nameFor(Combo2, category->text() + QStringLiteral(" to list"));
    QLabel *names = label(QStringLiteral("LIST OF NAMES"), "Label8", Frame1);
    names->setBuddy(List1);
    shell::nameFor(List1, names->text());
    search->addWidget(category);
    search->addWidget(Combo2);
    search->addWidget(names);
    search->addWidget(List1, 1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(m_fields, 3);
    columns->addWidget(line);
    columns->addLayout(search, 2);
    auto *frame = new QVBoxLayout(Frame1);
    frame->addWidget(named(shell::look::title(QStringLiteral("Contact Diary"), Frame1), "Label1"));
    frame->addWidget(named(shell::look::asterisks(Frame1), "Label2"));
    frame->addLayout(columns, 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Command1, Command2, Command3, Command4, Command5})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addWidget(Data1);
    layout->addLayout(buttons);
}

void Contact::defineModes()
{
    using shell::Locked, shell::Off, shell::On, shell::Unlocked;
    // SAVE is on only while a contact is entered; the other buttons then off.
    m_modes = new shell::ModeTable(this);
    m_modes->columns<Mode>(
        {"Command1", "Command3", "Command4", "Command5", "Command2", "Text1", "Combo1", "Text2",
         "Text3"},
        {{Mode::Opened, {On, On, On, On, Off, Unlocked, Unlocked, Unlocked, Unlocked}},
         {Mode::Entering, {Off, Off, Off, Off, On, Unlocked, Unlocked, Unlocked, Unlocked}},
         {Mode::Browsing, {On, On, On, On, Off, Locked, Locked, Locked, Locked}}});
}

void Contact::connectSignals()
{
    connect(Command1, &QPushButton::clicked, this, &Contact::onAddClicked);
    connect(Command2, &QPushButton::clicked, this, &Contact::onSaveClicked);
    connect(Command3, &QPushButton::clicked, this, &Contact::onUpdateClicked);
    connect(Command4, &QPushButton::clicked, this, &Contact::onDeleteClicked);
    connect(Command5, &QPushButton::clicked, this, &Contact::onEndClicked);
    connect(Data1, &shell::DataControl::validate, this, &Contact::onData1Validate);
    connect(Combo2, &shell::ComboField::clicked, this, &Contact::onCombo2Click);
    connect(Combo2, &shell::ComboField::changed, this, &Contact::onCombo2Change);
    connect(List1, &shell::ListField::clicked, this, &Contact::onList1Click);
    connect(Text1, &shell::TextField::lostFocus, this, &Contact::onNameLostFocus);
    connect(Combo1, &shell::ComboField::lostFocus, this, &Contact::onCategoryLostFocus);
    connect(Text2, &shell::MemoField::lostFocus, this, &Contact::onAddressLostFocus);
    connect(Text3, &shell::TextField::lostFocus, this, &Contact::onPhoneLostFocus);
    // The list of names follows every save and delete of a contact, however
    // it was made (SAVE, the navigator leaving a changed row, DELETE).
    connect(&database(), &data::Database::tableChanged, this, [this](const QString &table) {
        if (table == QLatin1String("Contact"))
            relistNames();
    });
}

void Contact::load()
{
    setCaption(QStringLiteral("Contact"));
    setFixedBorder();
    setSizeTwips(9270, 7815);
    Data1->refresh();
    m_modes->enter(Mode::Opened);
    Command1->setFocus();
}

bool Contact::rowIsUnsaved() const
{
    return Data1->boundChanged() ||
           Data1->recordset().editMode() != data::RecordSet::EditMode::None;
}

void Contact::onAddClicked()
{
    Data1->addNew();
    // Leaving a changed row first may fail; the operator has been told and
    // that row stays as it was.
    if (Data1->recordset().editMode() != data::RecordSet::EditMode::Adding)
        return;
    m_modes->enter(Mode::Entering);
    Text1->setFocus();
}

void Contact::onUpdateClicked()
{
    if (!Data1->recordset().hasCurrent()) {
        // An empty diary has no contact to edit; the screen stays as it is.
        tell(QStringLiteral("There is no record to update"));
        return;
    }
    tell(QStringLiteral("Please make your changes here"));
    if (!Data1->edit()) {
        tell(QStringLiteral("The record cannot be updated: %1").arg(Data1->error()));
        return;
    }
    m_modes->enter(Mode::Entering);
    Text1->setFocus();
}

void Contact::onSaveClicked()
{
    if (shell::anyEmpty({Text1, Combo1, Text2, Text3})) {
        tell(QStringLiteral("Please fill all the fields"));
        Text1->setFocus();
        return;
    }
    const data::RecordSet &set = Data1->recordset();
    if (set.editMode() == data::RecordSet::EditMode::None && !set.hasCurrent() &&
        Data1->boundChanged()) {
        // The navigator dropped the pending row and no contact is shown: what
        // the operator typed since becomes a new contact.
        Data1->addNewFromFields();
    }
    // With no pending row left (the navigator already wrote or dropped it),
    // changes made to the contact now shown are saved; with none the screen
    // simply returns to browsing.
    if (Data1->write() == shell::DataControl::WriteResult::Failed) {
        shell::tellRefusedWrite(Data1->error());
        return;
    }
    // ADD takes the focus once it is on again.
    m_modes->enter(Mode::Browsing);
    Command1->setFocus();
}

void Contact::onDeleteClicked()
{
    const data::RecordSet &set = Data1->recordset();
    if (!set.hasCurrent()) {
        tell(QStringLiteral("There is no record to delete"));
        return;
    }
    if (!ask(QStringLiteral("Do you wish to delete the record")))
        return;
    if (!Data1->remove()) {
        tell(QStringLiteral("The record could not be deleted: %1").arg(Data1->error()));
        return;
    }
    tell(QStringLiteral("your record is deleted"));
    Data1->moveNext();
    if (set.isEof()) {
        Data1->movePrevious();
        if (set.isBof())
            tell(QStringLiteral("This was the only record in the table"));
    }
}

void Contact::onEndClicked()
{
    hideScreen();
}

void Contact::onData1Validate(int action, bool *save)
{
    Q_UNUSED(action);
    if (!Data1->boundChanged())
        return;
    *save = ask(QStringLiteral("Are you sure you want to save?"));
}

void Contact::onCombo2Click()
{
    searchCategory();
}

void Contact::onCombo2Change()
{
    searchCategory();
}

void Contact::searchCategory()
{
    // The search walks Data1 and leaves it on the last contact found. While
    // the shown row holds unsaved work it must not move (that would save or
    // drop the work on a keystroke), so the names come from a set of its own.
    // Otherwise nothing bound has changed, so the walk runs no validate event.
    data::RecordSet *set = &Data1->recordset();
    if (rowIsUnsaved()) {
        m_lookup->refresh();
        set = m_lookup.get();
    }
    List1->setItems(namesIn(*set));
}

QStringList Contact::namesIn(data::RecordSet &set) const
{
    return shell::textsOfMatches(set, {{kCategory, Combo2->text()}}, kNamePosition);
}

void Contact::relistNames()
{
    // Listed again from a set of its own: the contact shown stays as it is.
    m_lookup->refresh();
    const QStringList names = namesIn(*m_lookup);
    if (names != List1->items())
        List1->setItems(names);
}

void Contact::onList1Click()
{
    // The category is the entry picked from Combo2's list, not its typed text.
    Data1->findFirst({{kName, List1->text()}, {kCategory, Combo2->chosenText()}});
}

void Contact::onNameLostFocus()
{
    shell::refuseEmpty(Text1, QStringLiteral("Please Fill The Name")) ||
        shell::refuseNumber(Text1, QStringLiteral("Please Enter Your Name"));
}

void Contact::onCategoryLostFocus()
{
    // Here the message comes before the focus goes back.
    if (Combo1->text().isEmpty()) {
        tell(QStringLiteral("Please fill the category"));
        shell::focus::refocus(Combo1);
    }
}

void Contact::onAddressLostFocus()
{
    shell::refuseEmpty(Text2, QStringLiteral("Please Fill The Patient's Address")) ||
        shell::refuseNumber(Text2, QStringLiteral("Please Enter Patient's Address"));
}

void Contact::onPhoneLostFocus()
{
    shell::refuseEmpty(Text3, QStringLiteral("PLEASE FILL THE PHONE NUMBER"));
}

} // namespace wardlyn::contacts
