#include "contacts/contact.h"

#include "data/recordset.h"
#include "data/textnumbers.h"
#include "shell/toolkit/controls.h"
#include "shell/toolkit/datacontrol.h"
#include "shell/toolkit/fields.h"
#include "shell/toolkit/keyfilters.h"
#include "shell/toolkit/look.h"
#include "shell/toolkit/messages.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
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

    Frame1 = named(shell::look::frame(this), "Frame1");
    Label1 = named(shell::look::title(QStringLiteral("Contact Diary"), Frame1), "Label1");
    Label2 = named(shell::look::asterisks(Frame1), "Label2");
    Label3 = label(QStringLiteral("NAME"), "Label3", Frame1);
    Label4 = label(QStringLiteral("CATAGORY"), "Label4", Frame1);
    Label5 = label(QStringLiteral("ADDRESS"), "Label5", Frame1);
    Label6 = label(QStringLiteral("PHONE NO"), "Label6", Frame1);
    Label7 = label(QStringLiteral("CATAGORY"), "Label7", Frame1);
    Label8 = label(QStringLiteral("LIST OF NAMES"), "Label8", Frame1);
    Line1 = named(new QFrame(Frame1), "Line1");
    Line1->setFrameShape(QFrame::VLine);
    Line1->setFrameShadow(QFrame::Plain);

    Text1 = named(new shell::TextField(Frame1), "Text1");
    Combo1 = named(new shell::ComboField(Frame1), "Combo1");
    Combo1->addItems(categories());
    Text2 = named(new shell::MemoField(Frame1), "Text2");
    Text3 = named(new shell::TextField(Frame1), "Text3");
    Combo2 = named(new shell::ComboField(Frame1), "Combo2");
    Combo2->addItems(categories());
    Combo2->setText(QStringLiteral("Category"));
    List1 = named(new QListWidget(Frame1), "List1");

    Data1 = named(new shell::DataControl(database(), QStringLiteral("Contact"), this), "Data1");
    Data1->setCaption(QStringLiteral("CONTACT DIARY"));
    Data1->bind(Text1, kName);
    Data1->bind(Combo1, kCategory);
    Data1->bind(Text2, kAddress);
    Data1->bind(Text3, kPhone);

    Command1 = button(QStringLiteral("ADD"), "Command1", this);
    Command2 = button(QStringLiteral("SAVE"), "Command2", this);
    Command3 = button(QStringLiteral("UPDATE"), "Command3", this);
    Command4 = button(QStringLiteral("DELETE"), "Command4", this);
    Command5 = button(QStringLiteral("End"), "Command5", this);

    auto *grid = new QGridLayout(Frame1);
    grid->addWidget(Label1, 0, 0, 1, 5);
    grid->addWidget(Label2, 1, 0, 1, 5);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Text1, 2, 1);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(Combo1, 3, 1);
    grid->addWidget(Label5, 4, 0, Qt::AlignTop);
    grid->addWidget(Text2, 4, 1);
    grid->addWidget(Label6, 5, 0);
    grid->addWidget(Text3, 5, 1);
    grid->addWidget(Line1, 2, 2, 4, 1);
    auto *search = new QVBoxLayout;
    search->addWidget(Label7);
    search->addWidget(Combo2);
    search->addWidget(Label8);
    search->addWidget(List1, 1);
    grid->addLayout(search, 2, 3, 4, 1);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->setRowStretch(4, 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Command1, Command2, Command3, Command4, Command5})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addWidget(Data1);
    layout->addLayout(buttons);

    // ADD, the contact's fields, the other buttons, then the category search.
    QWidget *order[] = {Command1, Text1,    Combo1,   Text2, Text3, Command2,
                        Command3, Command4, Command5, List1, Combo2};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    shell::installNameFilter(Text1);
    shell::installDigitFilter(Text3);

    m_lookup = std::make_unique<data::RecordSet>(database(), QStringLiteral("Contact"));
    List1->viewport()->installEventFilter(this);

    connect(Command1, &QPushButton::clicked, this, &Contact::onAddClicked);
    connect(Command2, &QPushButton::clicked, this, &Contact::onSaveClicked);
    connect(Command3, &QPushButton::clicked, this, &Contact::onUpdateClicked);
    connect(Command4, &QPushButton::clicked, this, &Contact::onDeleteClicked);
    connect(Command5, &QPushButton::clicked, this, &Contact::onEndClicked);
    connect(Data1, &shell::DataControl::validate, this, &Contact::onData1Validate);
    connect(Combo2, &shell::ComboField::clicked, this, &Contact::onCombo2Click);
    connect(Combo2, &shell::ComboField::changed, this, &Contact::onCombo2Change);
    connect(List1, &QListWidget::currentRowChanged, this, &Contact::onList1CurrentRowChanged);
    connect(List1, &QListWidget::itemClicked, this, &Contact::onList1ItemClicked);
    connect(Text1, &shell::TextField::lostFocus, this, &Contact::onNameLostFocus);
    connect(Combo1, &shell::ComboField::lostFocus, this, &Contact::onCategoryLostFocus);
    connect(Text2, &shell::MemoField::lostFocus, this, &Contact::onAddressLostFocus);
    connect(Text3, &shell::TextField::lostFocus, this, &Contact::onPhoneLostFocus);
}

Contact::~Contact() = default;

void Contact::load()
{
    setCaption(QStringLiteral("Contact"));
    setFixedBorder();
    setSizeTwips(9270, 7815);
    Data1->refresh();
    setMode(Mode::Opened);
    Command1->setFocus();
}

void Contact::setFieldsLocked(bool locked)
{
    Text1->setLocked(locked);
    Combo1->setLocked(locked);
    Text2->setLocked(locked);
    Text3->setLocked(locked);
}

void Contact::setMode(Mode mode)
{
    const bool entering = mode == Mode::Entering;
    // The buttons that come on first, so a button that goes off while it
    // has the focus hands it to one that is on.
    for (QPushButton *b : {Command1, Command3, Command4, Command5})
        b->setEnabled(!entering);
    Command2->setEnabled(entering);
    setFieldsLocked(mode == Mode::Browsing);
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
    setFieldsLocked(false);
    Text1->setFocus();
    setMode(Mode::Entering);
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
    setFieldsLocked(false);
    Text1->setFocus();
    setMode(Mode::Entering);
}

void Contact::onSaveClicked()
{
    if (Text1->text().isEmpty() || Combo1->text().isEmpty() || Text2->text().isEmpty() ||
        Text3->text().isEmpty()) {
        tell(QStringLiteral("Please fill all the fields"));
        Text1->setFocus();
        return;
    }
    data::RecordSet &set = Data1->recordset();
    if (set.editMode() == data::RecordSet::EditMode::None && !set.hasCurrent() &&
        Data1->boundChanged()) {
        // The navigator dropped the pending row and no contact is shown: what
        // the operator typed since becomes a new contact.
        const QString name = Text1->text();
        const QString category = Combo1->text();
        const QString address = Text2->text();
        const QString phone = Text3->text();
        set.addNew();
        Text1->setText(name);
        Combo1->setText(category);
        Text2->setText(address);
        Text3->setText(phone);
    }
    // With no pending row left (the navigator already wrote or dropped it),
    // changes made to the contact now shown are saved; with none the screen
    // simply returns to browsing.
    if (Data1->write() == shell::DataControl::WriteResult::Failed) {
        tell(QStringLiteral("The record could not be saved: %1").arg(Data1->error()));
        return;
    }
    Command1->setFocus();
    setMode(Mode::Browsing);
}

void Contact::onDeleteClicked()
{
    data::RecordSet &set = Data1->recordset();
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
    set.moveNext();
    if (set.isEof()) {
        set.movePrevious();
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
    m_filling = true;
    List1->clear();
    // The search walks Data1 and leaves it on the last contact found. While
    // the shown row holds unsaved work it must not move (that would save or
    // drop the work on a keystroke), so the names come from a set of its own.
    data::RecordSet *set = &Data1->recordset();
    if (rowIsUnsaved()) {
        m_lookup->refresh();
        set = m_lookup.get();
    }
    const data::Conditions criterion{{kCategory, Combo2->text()}};
    set->moveFirst();
    if (set->findFirst(criterion)) {
        List1->addItem(set->text(kNamePosition));
        while (set->findNext(criterion))
            List1->addItem(set->text(kNamePosition));
    }
    m_filling = false;
}

bool Contact::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == List1->viewport() && event->type() == QEvent::MouseButtonPress)
        m_rowChangedThisPress = false;
    return Screen::eventFilter(watched, event);
}

void Contact::onList1CurrentRowChanged(int row)
{
    if (m_filling || row < 0)
        return;
    // A mouse press that changes the row is followed by a click on the same
    // entry: the choice is made once.
    m_rowChangedThisPress = true;
    chooseName(row);
}

void Contact::onList1ItemClicked(QListWidgetItem *item)
{
    if (m_rowChangedThisPress) {
        m_rowChangedThisPress = false;
        return;
    }
    chooseName(List1->row(item));
}

void Contact::chooseName(int row)
{
    const QListWidgetItem *item = List1->item(row);
    if (!item)
        return;
    // The category is the entry picked from Combo2's list, not its typed text.
    Data1->findFirst({{kName, item->text()}, {kCategory, Combo2->chosenText()}});
}

void Contact::onNameLostFocus()
{
    const QString name = Text1->text();
    if (name.isEmpty()) {
        shell::focus::refocus(Text1);
        tell(QStringLiteral("Please Fill The Name"));
    } else if (data::isNumeric(name)) {
        tell(QStringLiteral("Please Enter Your Name"));
        Text1->clear();
        shell::focus::refocus(Text1);
    }
}

void Contact::onCategoryLostFocus()
{
    if (Combo1->text().isEmpty()) {
        tell(QStringLiteral("Please fill the category"));
        shell::focus::refocus(Combo1);
    }
}

void Contact::onAddressLostFocus()
{
    const QString address = Text2->text();
    if (address.isEmpty()) {
        shell::focus::refocus(Text2);
        tell(QStringLiteral("Please Fill The Patient's Address"));
    } else if (data::isNumeric(address)) {
        tell(QStringLiteral("Please Enter Patient's Address"));
        Text2->clear();
        shell::focus::refocus(Text2);
    }
}

void Contact::onPhoneLostFocus()
{
    if (Text3->text().isEmpty()) {
        shell::focus::refocus(Text3);
        tell(QStringLiteral("PLEASE FILL THE PHONE NUMBER"));
    }
}

} // namespace wardlyn::contacts
