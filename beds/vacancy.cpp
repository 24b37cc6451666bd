/*
 * Lists the vacant beds of the register and narrows the list by section, by ward or by both. The
 * grid is bound to the record set of Data1, so a search gives Data1 a new source and refreshes it.
 * Search widens the window to uncover a panel, an option there decides which boxes are shown, and
 * Ok runs the query and folds the panel away again. The mode table governs only the two boxes; the
 * panel's visibility and the window's width are set by hand beside it.
 */
#include "beds/vacancy.h"

#include "beds/bedcodes.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/flexgrid.h"
#include "toolkit/focus.h"
#include "toolkit/form.h"
#include "toolkit/layouts.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"
#include "toolkit/modes.h"
#include "toolkit/twips.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace wardlyn::beds {

namespace {

const QString kTable = QStringLiteral("Availability");

// The list, and the search panel beyond the window's width until Search
// widens it (twips).
const QRect kListArea(90, 60, 7470, 6420);
// Starts at 7800, beyond both narrow widths of the window (7770 on loading, 7785 after a search).
// The panel ends at 7920 + 2640 = 10560, inside the 10785 that Search sets.
const QRect kDividerArea(7800, 60, 30, 6420);
const QRect kPanelArea(7920, 60, 2640, 6420);

// Part of each source this screen sets, so that no search brings up a reserved bed.
data::Condition vacant()
{
    return {QStringLiteral("Reserved"), QString::fromLatin1(kVacant)};
}

} // namespace

// The controls must be made first, since the later steps lay them out, name them in the mode table
// and connect them.
Vacancy::Vacancy(shell::ScreenHost &host) : shell::Screen(host)
{
    setObjectName(QStringLiteral("Vacancy"));
    createControls();
    layOut();
    defineModes();
    connectSignals();
}

void Vacancy::createControls()
{
    using shell::button;
    using shell::named;
    m_list = new QWidget(this);
    MSFlexGrid1 = named(new shell::FlexGrid(m_list), QStringLiteral("MSFlexGrid1"));
    shell::nameFor(MSFlexGrid1, QStringLiteral("Beds"));
    Command2 = button(QStringLiteral("Search"), QStringLiteral("Command2"), m_list);
    Command3 = button(QStringLiteral("End"), QStringLiteral("Command3"), m_list);

    // The search controls share one parent, so a single setVisible() hides or shows them together.
    m_panel = new QWidget(this);
    Option2 =
        named(new QRadioButton(QStringLiteral("By Gender"), m_panel), QStringLiteral("Option2"));
    Option1 =
        named(new QRadioButton(QStringLiteral("By Ward"), m_panel), QStringLiteral("Option1"));
    Option3 = named(new QRadioButton(QStringLiteral("By Gender and Ward"), m_panel),
                    QStringLiteral("Option3"));
    m_options = new QButtonGroup(this);
    // At most one option is checked at a time, which lets onOkClicked() test them one after
    // another. None is checked at the start.
    m_options->setExclusive(true);
    for (QRadioButton *o : {Option2, Option1, Option3})
        m_options->addButton(o);
    shell::Form form(m_panel);
    Combo1 = form.row<shell::ComboField>({"Gender", "Combo1"});
    Combo1->addItems(sectionWords());
    Combo1->setText(QStringLiteral("Gender"));
    Combo2 = form.row<shell::ComboField>({"Ward", "Combo2"});
    Combo2->addItems(wardLetters());
    Combo2->setText(QStringLiteral("Wards"));
    m_combos = form.layout();
    Command1 = button(QStringLiteral("Ok"), QStringLiteral("Command1"), m_panel);
    Data1 = shell::dataControl(database(), kTable, "Data1", "Beds", m_panel);
    // Bound once: the searches change the source of Data1 and leave the grid's binding alone.
    MSFlexGrid1->bindTo(&Data1->recordset());
}

void Vacancy::layOut()
{
    QHBoxLayout *commands = shell::centredRow({Command2, Command3});
    auto *listLayout = new QVBoxLayout(m_list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(shell::look::title(QStringLiteral("List Of Vacant Beds"), m_list));
    listLayout->addWidget(shell::look::asterisks(m_list));
    listLayout->addWidget(MSFlexGrid1, 1);
    listLayout->addLayout(commands);
    shell::placeTwips(m_list, kListArea);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    shell::placeTwips(divider, kDividerArea);

    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // At their own width, so that a click anywhere on an option chooses it.
    for (QRadioButton *o : {Option2, Option1, Option3})
        panelLayout->addWidget(o, 0, Qt::AlignLeft);
    panelLayout->addLayout(m_combos);
    panelLayout->addWidget(Command1);
    panelLayout->addStretch();
    panelLayout->addWidget(Data1);
    shell::placeTwips(m_panel, kPanelArea);
    // Out of sight, out of reach: Tab does not wander into the panel until
    // Search opens it.
    m_panel->setVisible(false);
}

void Vacancy::defineModes()
{
    using shell::Hidden, shell::Shown;
    m_modes = new shell::ModeTable(this);
    // Columns follow the order of the names: the first state in each row is for Combo1 (section),
    // the second for Combo2 (ward).
    m_modes->columns<Mode>({"Combo1", "Combo2"}, {{Mode::Listing, {Hidden, Hidden}},
                                                  {Mode::ByGender, {Shown, Hidden}},
                                                  {Mode::ByWard, {Hidden, Shown}},
                                                  {Mode::ByGenderAndWard, {Shown, Shown}}});
    m_modes->enter(Mode::Listing);
}

void Vacancy::connectSignals()
{
    connect(Command2, &QPushButton::clicked, this, &Vacancy::onSearchClicked);
    connect(Command3, &QPushButton::clicked, this, &Vacancy::onEndClicked);
    // The clicked signal also comes when the option already chosen is clicked again, which empties
    // its boxes for a new entry; a change made by code does not send it.
    connect(Option2, &QRadioButton::clicked, this, &Vacancy::onByGenderClicked);
    connect(Option1, &QRadioButton::clicked, this, &Vacancy::onByWardClicked);
    connect(Option3, &QRadioButton::clicked, this, &Vacancy::onByGenderAndWardClicked);
    connect(Command1, &QPushButton::clicked, this, &Vacancy::onOkClicked);
}

void Vacancy::load()
{
    setCaption(QStringLiteral("Vacancy"));
    setSizeTwips(7770, 7065);
    // The source is set before the refresh that reads it. With the flag as its only condition, the
    // first list covers all wards and sections.
    Data1->setSource(kTable, {vacant()});
    Data1->refresh();
}

void Vacancy::onSearchClicked()
{
    m_panel->setVisible(true);
    setWidthTwips(10785);
    // Clears the words put there at creation or left from the last search, so they cannot pass for
    // an entry.
    Combo1->setText(QString());
    Combo2->setText(QString());
}

void Vacancy::onByGenderClicked()
{
    Combo1->setText(QString());
    m_modes->enter(Mode::ByGender);
    Combo2->setText(QString());
    // The focus comes last, after enter() has shown the box; a hidden widget cannot take it.
    Combo1->setFocus();
}

void Vacancy::onByWardClicked()
{
    // Combo1 may keep its text here: it is hidden, and a search by ward does not use it.
    m_modes->enter(Mode::ByWard);
    Combo2->setText(QString());
    Combo2->setFocus();
}

void Vacancy::onByGenderAndWardClicked()
{
    m_modes->enter(Mode::ByGenderAndWard);
    Combo1->setText(QString());
    Combo2->setText(QString());
    Combo1->setFocus();
}

// Builds the query from the checked option alone. With By Ward and "B" in Combo2 the conditions
// are Wards = "B" and Reserved = "FALSE", whatever Combo1 holds. With no option checked no query
// runs, and the list stays as it was while the panel closes.
void Vacancy::onOkClicked()
{
    const data::Condition ward{QStringLiteral("Wards"), Combo2->text()};
    const data::Condition section{QStringLiteral("Gender"), Combo1->text()};
    if (Option1->isChecked()) {
        Data1->setSource(kTable, {ward, vacant()});
        Data1->refresh();
    } else if (Option2->isChecked()) {
        Data1->setSource(kTable, {section, vacant()});
        Data1->refresh();
    } else if (Option3->isChecked()) {
        Data1->setSource(kTable, {section, ward, vacant()});
        Data1->refresh();
        // The count is good only after the refresh. A mistyped word and a full ward both give zero
        // rows, so the message names both causes.
        if (Data1->recordset().rowCount() == 0)
            shell::tell(QStringLiteral("Either your entry is wrong or there is no Vacancy"));
    }
    setWidthTwips(7785);
    m_modes->enter(Mode::Listing);
    {
        // Hiding the panel makes Qt move the focus away from the control that held it there. The
        // braces limit the quiet to that step and end it before the list is given the focus.
        shell::focus::Quiet quiet;
        m_panel->setVisible(false);
    }
    // The operator goes on in the list found.
    MSFlexGrid1->setFocus();
}

void Vacancy::onEndClicked()
{
    // Only hides the screen; the source of Data1 is not touched here.
    hideScreen();
}

} // namespace wardlyn::beds
