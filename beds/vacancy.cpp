#include "beds/vacancy.h"

#include "beds/bedcodes.h"
#include "shell/toolkit/controls.h"
#include "shell/toolkit/datacontrol.h"
#include "shell/toolkit/fields.h"
#include "shell/toolkit/flexgrid.h"
#include "shell/toolkit/look.h"
#include "shell/toolkit/messages.h"
#include "shell/toolkit/twips.h"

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
const QRect kDividerArea(7800, 60, 30, 6420);
const QRect kPanelArea(7920, 60, 2640, 6420);

data::Condition vacant()
{
    return {QStringLiteral("Reserved"), QString::fromLatin1(kVacant)};
}

} // namespace

Vacancy::Vacancy(shell::ScreenHost &host) : shell::Screen(host)
{
    setObjectName(QStringLiteral("Vacancy"));

    auto *list = new QWidget(this);
    auto *title = shell::look::title(QStringLiteral("List Of Vacant Beds"), list);
    auto *stars = shell::look::asterisks(list);
    MSFlexGrid1 = new shell::FlexGrid(list);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    Command2 = new QPushButton(QStringLiteral("Search"), list);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("End"), list);
    Command3->setObjectName(QStringLiteral("Command3"));
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(Command2);
    commands->addWidget(Command3);
    commands->addStretch();
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(title);
    listLayout->addWidget(stars);
    listLayout->addWidget(MSFlexGrid1, 1);
    listLayout->addLayout(commands);
    shell::placeTwips(list, kListArea);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    shell::placeTwips(divider, kDividerArea);

    auto *panel = new QWidget(this);
    Option2 = new QRadioButton(QStringLiteral("By Gender"), panel);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option1 = new QRadioButton(QStringLiteral("By Ward"), panel);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option3 = new QRadioButton(QStringLiteral("By Gender and Ward"), panel);
    Option3->setObjectName(QStringLiteral("Option3"));
    m_options = new QButtonGroup(this);
    m_options->setExclusive(true);
    m_options->addButton(Option2);
    m_options->addButton(Option1);
    m_options->addButton(Option3);
    Combo1 = new shell::ComboField(panel);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems(sectionWords());
    Combo1->setText(QStringLiteral("Gender"));
    Combo1->setVisible(false);
    Combo2 = new shell::ComboField(panel);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->addItems(wardLetters());
    Combo2->setText(QStringLiteral("Wards"));
    Combo2->setVisible(false);
    Command1 = new QPushButton(QStringLiteral("Ok"), panel);
    Command1->setObjectName(QStringLiteral("Command1"));
    Data1 = new shell::DataControl(database(), kTable, panel);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setCaption(QStringLiteral("Beds"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // At their own width, so that a click anywhere on an option chooses it.
    panelLayout->addWidget(Option2, 0, Qt::AlignLeft);
    panelLayout->addWidget(Option1, 0, Qt::AlignLeft);
    panelLayout->addWidget(Option3, 0, Qt::AlignLeft);
    panelLayout->addWidget(Combo1);
    panelLayout->addWidget(Combo2);
    panelLayout->addWidget(Command1);
    panelLayout->addStretch();
    panelLayout->addWidget(Data1);
    shell::placeTwips(panel, kPanelArea);

    MSFlexGrid1->bindTo(&Data1->recordset());

    connect(Command2, &QPushButton::clicked, this, &Vacancy::onSearchClicked);
    connect(Command3, &QPushButton::clicked, this, &Vacancy::onEndClicked);
    connect(Option2, &QRadioButton::clicked, this, &Vacancy::onByGenderClicked);
    connect(Option1, &QRadioButton::clicked, this, &Vacancy::onByWardClicked);
    connect(Option3, &QRadioButton::clicked, this, &Vacancy::onByGenderAndWardClicked);
    connect(Command1, &QPushButton::clicked, this, &Vacancy::onOkClicked);
}

void Vacancy::load()
{
    setCaption(QStringLiteral("Vacancy"));
    setSizeTwips(7770, 7065);
    Data1->setSource(kTable, {vacant()});
    Data1->refresh();
}

void Vacancy::onSearchClicked()
{
    setWidthTwips(10785);
    Combo1->setText(QString());
    Combo2->setText(QString());
}

void Vacancy::onByGenderClicked()
{
    Combo1->setText(QString());
    Combo1->setVisible(true);
    Combo2->setVisible(false);
    Combo2->setText(QString());
    Combo1->setFocus();
}

void Vacancy::onByWardClicked()
{
    Combo2->setVisible(true);
    Combo1->setVisible(false);
    Combo2->setText(QString());
    Combo2->setFocus();
}

void Vacancy::onByGenderAndWardClicked()
{
    Combo1->setVisible(true);
    Combo2->setVisible(true);
    Combo1->setText(QString());
    Combo2->setText(QString());
    Combo1->setFocus();
}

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
        if (Data1->recordset().rowCount() == 0)
            shell::tell(QStringLiteral("Either your entry is wrong or there is no Vacancy"));
    }
    setWidthTwips(7785);
    Combo1->setVisible(false);
    Combo2->setVisible(false);
}

void Vacancy::onEndClicked()
{
    hideScreen();
}

} // namespace wardlyn::beds
