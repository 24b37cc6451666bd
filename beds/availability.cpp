#include "beds/availability.h"

#include "beds/bedcodes.h"
#include "beds/vacancy.h"
#include "shell/toolkit/controls.h"
#include "shell/toolkit/datacontrol.h"
#include "shell/toolkit/fields.h"
#include "shell/toolkit/flexgrid.h"
#include "shell/toolkit/keyfilters.h"
#include "shell/toolkit/look.h"
#include "shell/toolkit/messages.h"
#include "shell/toolkit/services.h"
#include "shell/toolkit/twips.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wardlyn::beds {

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

    // The register, always in view.
    auto *registerPart = new QWidget(this);
    auto *title = shell::look::title(QStringLiteral("Ward Details"), registerPart);
    auto *stars = shell::look::asterisks(registerPart);
    auto *wardsCaption = new QLabel(QStringLiteral("Availability of Beds in"), registerPart);
    Command8 =
        shell::button(QStringLiteral("\"A\" Ward"), QStringLiteral("Command8"), registerPart);
    Command9 =
        shell::button(QStringLiteral("\"B\" Ward"), QStringLiteral("Command9"), registerPart);
    Command10 =
        shell::button(QStringLiteral("\"C\" Ward"), QStringLiteral("Command10"), registerPart);
    MSFlexGrid1 = shell::named(new shell::FlexGrid(registerPart), QStringLiteral("MSFlexGrid1"));
    Command12 = shell::button(QStringLiteral("Vacancy"), QStringLiteral("Command12"), registerPart);
    Command13 = shell::button(QStringLiteral("End"), QStringLiteral("Command13"), registerPart);
    Command6 = shell::button(QStringLiteral("Modify"), QStringLiteral("Command6"), registerPart);
    Command6->setVisible(false);
    ModifyAccess =
        shell::button(QStringLiteral("Modify..."), QStringLiteral("ModifyAccess"), registerPart);
    ModifyAccess->setToolTip(QStringLiteral("Type the start-up password to change the register"));
    ModifyPassword =
        shell::named(new shell::TextField(registerPart), QStringLiteral("ModifyPassword"));
    ModifyPassword->setPasswordEntry();
    ModifyPassword->setPlaceholderText(QStringLiteral("Password"));
    ModifyPassword->setVisible(false);

    auto *wards = new QHBoxLayout;
    wards->addWidget(wardsCaption);
    wards->addWidget(Command8);
    wards->addWidget(Command9);
    wards->addWidget(Command10);
    wards->addStretch();
    auto *commands = new QHBoxLayout;
    commands->addWidget(Command12);
    commands->addWidget(Command13);
    commands->addWidget(Command6);
    commands->addStretch();
    commands->addWidget(ModifyPassword);
    commands->addWidget(ModifyAccess);
    auto *registerLayout = new QVBoxLayout(registerPart);
    registerLayout->setContentsMargins(0, 0, 0, 0);
    registerLayout->addWidget(title);
    registerLayout->addWidget(stars);
    registerLayout->addLayout(wards);
    registerLayout->addWidget(MSFlexGrid1, 1);
    registerLayout->addLayout(commands);
    shell::placeTwips(registerPart, kRegisterArea);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    shell::placeTwips(divider, kDividerArea);

    // The editing panel.
    auto *panel = new QWidget(this);
    Combo2 = shell::named(new shell::ComboField(panel), QStringLiteral("Combo2"));
    Combo2->addItems(wardLetters());
    Combo1 = shell::named(new shell::ComboField(panel), QStringLiteral("Combo1"));
    Combo1->addItems(sectionWords());
    Text3 = shell::named(new shell::TextField(panel), QStringLiteral("Text3"));
    shell::installNameFilter(Text3);
    Label12 = new QLabel(QStringLiteral("Number"), panel);
    Label12->setObjectName(QStringLiteral("Label12"));
    Text4 = shell::named(new shell::TextField(panel), QStringLiteral("Text4"));
    Text4->setLocked(true);
    Text5 = shell::named(new shell::TextField(panel), QStringLiteral("Text5"));
    Text5->setLocked(true);
    Text6 = shell::named(new shell::TextField(panel), QStringLiteral("Text6"));
    Data1 = new shell::DataControl(database(), kTable, panel);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setCaption(QStringLiteral("Beds"));
    Command2 = shell::button(QStringLiteral("Add"), QStringLiteral("Command2"), panel);
    Command3 = shell::button(QStringLiteral("Save"), QStringLiteral("Command3"), panel);
    Command5 = shell::button(QStringLiteral("Update"), QStringLiteral("Command5"), panel);
    Command1 = shell::button(QStringLiteral("Cancel"), QStringLiteral("Command1"), panel);
    Command7 = shell::button(QStringLiteral("OK"), QStringLiteral("Command7"), panel);

    auto *fields = new QGridLayout;
    int row = 0;
    auto addField = [&](QLabel *label, QWidget *field) {
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
        ++row;
    };
    addField(new QLabel(QStringLiteral("Ward"), panel), Combo2);
    addField(new QLabel(QStringLiteral("Gender"), panel), Combo1);
    addField(new QLabel(QStringLiteral("Code"), panel), Text3);
    addField(Label12, Text4);
    addField(new QLabel(QStringLiteral("Reserved"), panel), Text5);
    addField(new QLabel(QStringLiteral("Rate"), panel), Text6);
    auto *buttons = new QGridLayout;
    buttons->addWidget(Command2, 0, 0);
    buttons->addWidget(Command3, 0, 1);
    buttons->addWidget(Command5, 1, 0);
    buttons->addWidget(Command1, 1, 1);
    buttons->addWidget(Command7, 2, 0, 1, 2);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(fields);
    panelLayout->addWidget(Data1);
    panelLayout->addLayout(buttons);
    panelLayout->addStretch();
    shell::placeTwips(panel, kPanelArea);

    Data1->bind(Combo2, QStringLiteral("Wards"));
    Data1->bind(Combo1, QStringLiteral("Gender"));
    Data1->bind(Text3, QStringLiteral("BedCode"));
    Data1->bind(Text4, QStringLiteral("BedNo"));
    Data1->bind(Text5, QStringLiteral("Reserved"));
    Data1->bind(Text6, QStringLiteral("Charge"));
    MSFlexGrid1->bindTo(&Data1->recordset());

    setTabOrder(Combo2, Combo1);
    setTabOrder(Combo1, Text3);
    setTabOrder(Text3, Text4);
    setTabOrder(Text4, Text5);
    setTabOrder(Text5, Text6);
    setTabOrder(Text6, Command2);

    setPanelFieldsEnabled(false);
    Text5->setEnabled(false);
    showBrowsingButtons();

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
    connect(ModifyAccess, &QPushButton::clicked, this, &Availability::onModifyAccessClicked);
    connect(ModifyPassword, &QLineEdit::returnPressed, this,
            &Availability::onModifyPasswordEntered);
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
    if (Command13->isEnabled())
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

void Availability::setPanelFieldsEnabled(bool enabled)
{
    Combo2->setEnabled(enabled);
    Combo1->setEnabled(enabled);
    Text3->setEnabled(enabled);
    Text4->setEnabled(enabled);
    Text6->setEnabled(enabled);
}

void Availability::showBrowsingButtons()
{
    Command2->setEnabled(true);
    Command3->setEnabled(false);
    Command5->setEnabled(true);
    Command1->setEnabled(false);
    Command7->setEnabled(true);
    Command6->setEnabled(true);
    Command13->setEnabled(true);
    Command8->setEnabled(true);
    Command9->setEnabled(true);
    Command10->setEnabled(true);
    Command12->setEnabled(true);
    ModifyAccess->setEnabled(true);
}

void Availability::showEditingButtons()
{
    Command2->setEnabled(false);
    Command3->setEnabled(true);
    Command5->setEnabled(false);
    Command1->setEnabled(true);
    Command7->setEnabled(false);
    Command6->setEnabled(false);
    Command13->setEnabled(false);
    Command8->setEnabled(false);
    Command9->setEnabled(false);
    Command10->setEnabled(false);
    Command12->setEnabled(false);
    ModifyAccess->setEnabled(false);
}

void Availability::onAddClicked()
{
    setPanelFieldsEnabled(true);
    Text5->setEnabled(true);
    Combo2->setFocus();
    showEditingButtons();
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
    if (Combo1->text().isEmpty() || Combo2->text().isEmpty() || Text3->text().isEmpty() ||
        Text4->text().isEmpty() || Text5->text().isEmpty()) {
        shell::tell(QStringLiteral("Please select the bed you want to update"));
        return;
    }
    setPanelFieldsEnabled(true);
    Combo2->setFocus();
    showEditingButtons();
    Data1->edit();
}

void Availability::onSaveClicked()
{
    if (Combo1->text().isEmpty() || Combo2->text().isEmpty() || Text3->text().isEmpty() ||
        Text4->text().isEmpty() || Text5->text().isEmpty() || Text6->text().isEmpty()) {
        shell::tell(QStringLiteral("Please Fill all the fields"));
        Combo2->setFocus();
        return;
    }
    if (Data1->write() == shell::DataControl::WriteResult::Failed) {
        // The bed stays as typed, so the operator can try again or cancel.
        shell::tell(QStringLiteral("The record could not be saved: %1").arg(Data1->error()));
        Combo2->setFocus();
        return;
    }
    setPanelFieldsEnabled(false);
    showBrowsingButtons();
    Data1->refresh();
}

void Availability::onCancelClicked()
{
    Data1->cancel();
    setPanelFieldsEnabled(false);
    showBrowsingButtons();
    Data1->refresh();
}

void Availability::onData1Validate(int, bool *save)
{
    *save = shell::ask(QStringLiteral("The record has been change.save?"));
}

void Availability::onModifyClicked()
{
    setWidthTwips(11715);
}

void Availability::onOkClicked()
{
    setWidthTwips(9105);
    Data1->refresh();
}

void Availability::onEndClicked()
{
    setWidthTwips(9075);
    lockModify();
    hideScreen();
}

void Availability::onVacancyClicked()
{
    host().show<Vacancy>();
}

void Availability::onModifyAccessClicked()
{
    ModifyPassword->clear();
    ModifyPassword->setVisible(true);
    ModifyPassword->setFocus();
}

void Availability::onModifyPasswordEntered()
{
    const QString entered = ModifyPassword->text();
    ModifyPassword->clear();
    if (!services().passwordMatches(entered)) {
        shell::tell(QStringLiteral("Your password is wrong"));
        ModifyPassword->setFocus();
        return;
    }
    ModifyPassword->setVisible(false);
    ModifyAccess->setVisible(false);
    Command6->setVisible(true);
    Command6->setFocus();
}

void Availability::lockModify()
{
    // The register can be changed again only after the password is typed anew.
    Command6->setVisible(false);
    ModifyPassword->clear();
    ModifyPassword->setVisible(false);
    ModifyAccess->setVisible(true);
}

} // namespace wardlyn::beds
