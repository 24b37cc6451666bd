#include "beds/reservation.h"

#include "beds/bedcodes.h"
#include "shell/toolkit/datacontrol.h"
#include "shell/toolkit/fields.h"
#include "shell/toolkit/look.h"
#include "shell/toolkit/messages.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wardlyn::beds {

namespace {

const QString kTable = QStringLiteral("Availability");

shell::TextField *boundText(const QString &name, QWidget *parent)
{
    auto *f = new shell::TextField(parent);
    f->setObjectName(name);
    f->setEnabled(false);
    return f;
}

} // namespace

ReservationScreen::ReservationScreen(shell::ScreenHost &host, const Wording &wording)
    : shell::Screen(host), m_wording(wording)
{
    Label1 = new QLabel(QString::fromLatin1(wording.instruction), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label2 = shell::look::asterisks(this, 30);
    Label2->setObjectName(QStringLiteral("Label2"));

    Text1 = boundText(QStringLiteral("Text1"), this);
    Text2 = boundText(QStringLiteral("Text2"), this);
    Text3 = boundText(QStringLiteral("Text3"), this);
    Text4 = boundText(QStringLiteral("Text4"), this);
    Combo1 = new shell::ComboField(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QString::fromLatin1(kTaken), QString::fromLatin1(kVacant)});
    Combo1->installEventFilter(this);
    Command2 = new QPushButton(QStringLiteral("End"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Data1 = new shell::DataControl(database(), kTable, this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setCaption(QStringLiteral("Availability"));

    auto *fields = new QFormLayout;
    fields->addRow(new QLabel(QStringLiteral("Type"), this), Text1);
    fields->addRow(new QLabel(QStringLiteral("Rate"), this), Text2);
    fields->addRow(new QLabel(QStringLiteral("Code"), this), Text3);
    fields->addRow(new QLabel(QStringLiteral("Number"), this), Text4);
    fields->addRow(new QLabel(QStringLiteral("Reserved"), this), Combo1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addWidget(Data1);
    layout->addWidget(Command2, 0, Qt::AlignHCenter);

    Data1->bind(Text1, QStringLiteral("Gender"));
    Data1->bind(Text2, QStringLiteral("Charge"));
    Data1->bind(Text3, QStringLiteral("BedCode"));
    Data1->bind(Text4, QStringLiteral("BedNo"));
    Data1->bind(Combo1, QStringLiteral("Reserved"));

    // The flag's box comes first in the field order.
    setTabOrder(Combo1, Command2);
    Combo1->setFocus();

    connect(Combo1, &shell::ComboField::lostFocus, this, &ReservationScreen::onCombo1LostFocus);
    data::RecordSet &bed = Data1->recordset();
    connect(&bed, &data::RecordSet::refreshed, this, &ReservationScreen::noteFlagShown);
    connect(&bed, &data::RecordSet::currentChanged, this, [this, &bed] {
        if (bed.currentKey() != m_flagKey)
            noteFlagShown();
    });
    connect(Command2, &QPushButton::clicked, this, &ReservationScreen::onEndClicked);
}

void ReservationScreen::load()
{
    setCaption(QString::fromLatin1(m_wording.caption));
    setSizeTwips(m_wording.widthTwips, m_wording.heightTwips);
    Data1->setSource(kTable);
    Data1->refresh();
}

void ReservationScreen::showOnBed(const QString &code, const QString &number)
{
    bringToFront();
    Data1->setSource(kTable,
                     {{QStringLiteral("BedCode"), code}, {QStringLiteral("BedNo"), number}});
    Data1->refresh();
    // Quietly: the field the caller left must not run its own check again.
    shell::focus::refocus(Combo1);
}

bool ReservationScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Combo1 && event->type() == QEvent::FocusOut)
        m_leaveReason = static_cast<QFocusEvent *>(event)->reason();
    return shell::Screen::eventFilter(watched, event);
}

void ReservationScreen::onCombo1LostFocus()
{
    const QString required = QString::fromLatin1(m_wording.required);
    if (Combo1->text() != required) {
        // A click on End with the refused value in the box: End gives its
        // own message, so the operator sees one message per attempt.
        const bool endSpeaks = m_leaveReason == Qt::MouseFocusReason &&
                               QApplication::focusWidget() == Command2 &&
                               Combo1->text() == QString::fromLatin1(m_wording.opposite);
        if (!endSpeaks)
            shell::tell(QString::fromLatin1(m_wording.leaveMessage));
        shell::focus::refocus(Combo1);
        return;
    }
    // Only the flag is written, on the bed as the file holds it now, so a
    // change another screen made to the bed meanwhile is kept; and only
    // while the flag is still what this screen read, in the same statement,
    // so a bed another program took or freed meanwhile is never booked twice.
    data::RecordSet &bed = Data1->recordset();
    const QString reserved = QStringLiteral("Reserved");
    if (!bed.edit()) {
        shell::tell(QStringLiteral("The record could not be saved: %1").arg(bed.lastError()));
        return;
    }
    bed.setValue(reserved, required);
    if (!bed.updateIf({{reserved, m_flagShown}})) {
        const bool elsewhere = !bed.conflict().isEmpty();
        const QString error = bed.lastError();
        Data1->cancel();
        noteFlagShown();
        shell::tell(elsewhere ? QString::fromLatin1(m_wording.changedElsewhere)
                              : QStringLiteral("The record could not be saved: %1").arg(error));
        return;
    }
    m_flagShown = required;
}

void ReservationScreen::noteFlagShown()
{
    const data::RecordSet &bed = Data1->recordset();
    m_flagKey = bed.currentKey();
    m_flagShown = bed.text(QStringLiteral("Reserved"));
}

void ReservationScreen::onEndClicked()
{
    if (Combo1->text() != QString::fromLatin1(m_wording.opposite)) {
        hideScreen();
        return;
    }
    shell::tell(QString::fromLatin1(m_wording.endMessage));
    Combo1->setFocus();
}

void ReservationScreen::closeRequested()
{
    // The close box ends the screen as End does.
    onEndClicked();
}

Reservation::Reservation(shell::ScreenHost &host)
    : ReservationScreen(host, {"Make your bed reserved here",
                               "Please Make reservation True for selected Bed", kTaken, kVacant,
                               "Please Reserve the Bed", "Please Reserve the bed", 3900, 6240,
                               "Another program has reserved this bed in the meantime. Please "
                               "choose another bed."})
{
    setObjectName(QStringLiteral("Reservation"));
}

void Reservation::bringToFront()
{
    host().show<Reservation>();
}

Reservation2::Reservation2(shell::ScreenHost &host)
    : ReservationScreen(host, {"Reservation2", "Please Make reservation False for selected Bed",
                               kVacant, kTaken, "Please cancel your Reservation ",
                               "Please cancel your Reservation", 3780, 6135,
                               "Another program has changed the reservation of this bed in the "
                               "meantime; it is shown as the file holds it now."})
{
    setObjectName(QStringLiteral("Reservation2"));
}

void Reservation2::bringToFront()
{
    host().show<Reservation2>();
}

} // namespace wardlyn::beds
