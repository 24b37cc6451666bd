#include "beds/availability.h"

#include "beds/bedcodes.h"
#include "beds/vacancy.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/flexgrid.h"
#include "toolkit/focus.h"
#include "toolkit/form.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"
#include "toolkit/modes.h"
#include "toolkit/passwordgate.h"
#include "toolkit/services.h"
#include "toolkit/twips.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wardlyn::beds {

using shell::Keys;
using shell::Locked;
using shell::Off;
using shell::On;

namespace {

const QString kTable = QStringLiteral("Availability");

// Left part and editing panel, in twips. The panel starts at 9240, beyond
// the window's width until Modify widens it.
const QRect kRegisterArea(90, 60, 8760, 6540);
const QRect kDividerArea(9150, 60, 30, 6540);
const QRect kPanelArea(9240, 60, 2310, 6540);

} // namespace

Availability::Availability(shell::ScreenHost &host) : shell::Screen(host)
{
    setObjectName(QStringLiteral("Availability"));
    createControls();
    layOut();
    defineModes();
    connectSignals();
}

void Availability::createControls()
{
    using shell::button;
    m_register = new QWidget(this);
    Command8 = button(QStringLiteral("\"A\" Ward"), QStringLiteral("Command8"), m_register);
    Command9 = button(QStringLiteral("\"B\" Ward"), QStringLiteral("Command9"), m_register);
    Command10 = button(QStringLiteral("\"C\" Ward"), QStringLiteral("Command10"), m_register);
    MSFlexGrid1 = shell::named(new shell::FlexGrid(m_register), QStringLiteral("MSFlexGrid1"));
    shell::nameFor(MSFlexGrid1, QStringLiteral("Beds"));
    Command12 = button(QStringLiteral("Vacancy"), QStringLiteral("Command12"), m_register);
    Command13 = button(QStringLiteral("End"), QStringLiteral("Command13"), m_register);
    Command6 = button(QStringLiteral("Modify"), QStringLiteral("Command6"), m_register);
    Command6->setVisible(false);
    m_modify = new shell::PasswordGate(services(),
                                       {"Modify...", "ModifyAccess", "ModifyPassword",
                                        "Type the start-up password to change the register"},
                                       m_register);
    ModifyAccess = m_modify->access();
    ModifyPassword = m_modify->entry();

    m_panel = new QWidget(this);
    Data1 = shell::dataControl(database(), kTable, "Data1", "Beds", m_panel);
    // The number shown on Add is a proposal: the write takes the number by
    // the same rule inside its own transaction, the next free one when
    // another program took it meanwhile.
    Data1->setNumbering(data::Numbering{QStringLiteral("BedNo"), {}, 1});
    MSFlexGrid1->bindTo(&Data1->recordset());
    shell::Form form(m_panel, Data1);
    Combo2 = form.row<shell::ComboField>({"Ward", "Combo2", "Wards"});
    Combo2->addItems(wardLetters());
    Combo1 = form.row<shell::ComboField>({"Gender", "Combo1", "Gender"});
    Combo1->addItems(sectionWords());
    Text3 = form.row<shell::TextField>({"Code", "Text3", "BedCode", Keys::Name});
    Text4 = form.row<shell::TextField>({"Number", "Text4", "BedNo", Keys::Any, "Label12"});
    Label12 = form.label(Text4);
    Text5 = form.row<shell::TextField>({"Reserved", "Text5", "Reserved"});
    Text6 = form.row<shell::TextField>({"Rate", "Text6", "Charge", Keys::Amount});
    Text4->setLocked(true);
    Text5->setLocked(true);
    Text5->setEnabled(false);
    m_fields = form.layout();
    Command2 = button(QStringLiteral("Add"), QStringLiteral("Command2"), m_panel);
    Command3 = button(QStringLiteral("Save"), QStringLiteral("Command3"), m_panel);
    Command5 = button(QStringLiteral("Update"), QStringLiteral("Command5"), m_panel);
    Command1 = button(QStringLiteral("Cancel"), QStringLiteral("Command1"), m_panel);
    Command7 = button(QStringLiteral("OK"), QStringLiteral("Command7"), m_panel);
    setTabOrder(Text6, Command2);
}

void Availability::layOut()
{
    auto *wards = new QHBoxLayout;
    wards->addWidget(new QLabel(QStringLiteral("Availability of Beds in"), m_register));
    for (QPushButton *b : {Command8, Command9, Command10})
        wards->addWidget(b);
    wards->addStretch();
    auto *commands = new QHBoxLayout;
    commands->addWidget(Command12);
    commands->addWidget(Command13);
    commands->addWidget(Command6);
    commands->addStretch();
    commands->addWidget(ModifyPassword);
    commands->addWidget(ModifyAccess);
    auto *registerLayout = new QVBoxLayout(m_register);
    registerLayout->setContentsMargins(0, 0, 0, 0);
    registerLayout->addWidget(shell::look::title(QStringLiteral("Ward Details"), m_register));
    registerLayout->addWidget(shell::look::asterisks(m_register));
    registerLayout->addLayout(wards);
    registerLayout->addWidget(MSFlexGrid1, 1);
    registerLayout->addLayout(commands);
    shell::placeTwips(m_register, kRegisterArea);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    shell::placeTwips(divider, kDividerArea);

    auto *buttons = new QGridLayout;
    buttons->addWidget(Command2, 0, 0);
    buttons->addWidget(Command3, 0, 1);
    buttons->addWidget(Command5, 1, 0);
    buttons->addWidget(Command1, 1, 1);
    buttons->addWidget(Command7, 2, 0, 1, 2);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(m_fields);
    panelLayout->addWidget(Data1);
    panelLayout->addLayout(buttons);
    panelLayout->addStretch();
    shell::placeTwips(m_panel, kPanelArea);
    // Out of reach until Modify: neither a wider window (resized, maximised)
    // nor Tab may bring the panel's buttons to an operator who has not typed
    // the password.
    m_panel->setVisible(false);
}

void Availability::defineModes()
{
    // Modify's visibility follows the password (lockModify), not the mode.
    // Adding also enables Reserved (read-only); it stays enabled afterwards.
    using shell::Same;
    m_modes = new shell::ModeTable(this);
    m_modes->columns<Mode>(
        {"Command2", "Command5", "Command7", "Command6", "Command13", "Command8", "Command9",
         "Command10", "Command12", "ModifyAccess", "Command3", "Command1"},
        {{Mode::Browsing, {On, On, On, On, On, On, On, On, On, On, Off, Off}},
         {Mode::Updating, {Off, Off, Off, Off, Off, Off, Off, Off, Off, Off, On, On}},
         {Mode::Adding, {Off, Off, Off, Off, Off, Off, Off, Off, Off, Off, On, On}}});
    m_modes->columns<Mode>({"Combo2", "Combo1", "Text3", "Text4", "Text6", "Text5"},
                           {{Mode::Browsing, {Off, Off, Off, Off, Off, Same}},
                            {Mode::Updating, {On, On, On, On, On, Same}},
                            {Mode::Adding, {On, On, On, On, On, On}}});
    m_modes->enter(Mode::Browsing);
}

void Availability::connectSignals()
{
    connect(Command8, &QPushButton::clicked, this, &Availability::onWardAClicked);
    connect(Command9, &QPushButton::clicked, this, &Availability::onWardBClicked);
    connect(Command10, &QPushButton::clicked, this, &Availability::onWardCClicked);
    connect(Command2, &QPushButton::clicked, this, &Availability::onAddClicked);
    connect(Command3, &QPushButton::clicked, this, &Availability::onSaveClicked);
    connect(Command5, &QPushButton::clicked, this, &Availability::onUpdateClicked);
    connect(Command1, &QPushButton::clicked, this, &Availability::onCancelClicked);
    connect(Command7, &QPushButton::clicked, this, &Availability::onOkClicked);
    connect(Command6, &QPushButton::clicked, this, &Availability::onModifyClicked);
    connect(Command13, &QPushButton::clicked, this, &Availability::onEndClicked);
    connect(Command12, &QPushButton::clicked, this, &Availability::onVacancyClicked);
    connect(m_modify, &shell::PasswordGate::passed, this, &Availability::onModifyOpened);
    connect(Data1, &shell::DataControl::validate, this, &Availability::onData1Validate);
}

void Availability::load()
{
    setCaption(QStringLiteral("Availability"));
    setSizeTwips(9075, 7185);
    Data1->setSource(kTable);
    Data1->refresh();
}

void Availability::closeRequested()
{
    // The close box ends the screen as End does; while a bed is being
    // entered it only hides it, and the entry waits for the next opening.
    if (m_modes->in(Mode::Browsing))
        onEndClicked();
    else
        hideScreen();
}

void Availability::showWard(const QString &letter)
{
    Label12->setText(letter);
    Data1->setSource(kTable, {{QStringLiteral("Wards"), letter}});
    Data1->refresh();
}

void Availability::onAddClicked()
{
    m_modes->enter(Mode::Adding);
    Combo2->setFocus();
    Data1->setSource(kTable);
    Data1->refresh();
    // Beds are numbered across the whole register and never deleted.
    const int beds = Data1->recordset().rowCount();
    Data1->addNew();
    Text4->setText(QString::number(beds + 1));
    Text5->setText(QString::fromLatin1(kVacant));
}

void Availability::onUpdateClicked()
{
    // Show the bed as the file holds it now: a reservation screen may have
    // changed its flag since, and the edit must not write the old one back.
    Data1->cancel();
    if (shell::anyEmpty({Combo1, Combo2, Text3, Text4, Text5})) {
        shell::tell(QStringLiteral("Please select the bed you want to update"));
        return;
    }
    m_modes->enter(Mode::Updating);
    Combo2->setFocus();
    Data1->edit();
}

void Availability::onSaveClicked()
{
    if (shell::anyEmpty({Combo1, Combo2, Text3, Text4, Text5, Text6})) {
        shell::tell(QStringLiteral("Please Fill all the fields"));
        Combo2->setFocus();
        return;
    }
    if (Data1->write() == shell::DataControl::WriteResult::Failed) {
        // The bed stays as typed, so the operator can try again or cancel.
        shell::tellRefusedWrite(Data1->error());
        Combo2->setFocus();
        return;
    }
    m_modes->enter(Mode::Browsing);
    Data1->refresh();
}

void Availability::onCancelClicked()
{
    Data1->cancel();
    m_modes->enter(Mode::Browsing);
    Data1->refresh();
}

void Availability::onData1Validate(int, bool *save)
{
    *save = shell::ask(QStringLiteral("The record has been change.save?"));
}

void Availability::onModifyClicked()
{
    m_panel->setVisible(true);
    setWidthTwips(11715);
}

void Availability::onOkClicked()
{
    setWidthTwips(9105);
    closePanel();
    // Modify, which opens the panel again, takes the focus from OK.
    Command6->setFocus();
    Data1->refresh();
}

void Availability::onEndClicked()
{
    setWidthTwips(9075);
    closePanel();
    lockModify();
    hideScreen();
}

void Availability::closePanel()
{
    shell::focus::Quiet quiet;
    m_panel->setVisible(false);
}

void Availability::onVacancyClicked()
{
    host().show<Vacancy>();
}

void Availability::onModifyOpened()
{
    ModifyAccess->setVisible(false);
    Command6->setVisible(true);
    Command6->setFocus();
}

void Availability::lockModify()
{
    // The register can be changed again only after the password is typed anew.
    Command6->setVisible(false);
    m_modify->close();
    ModifyAccess->setVisible(true);
}

} // namespace wardlyn::beds
