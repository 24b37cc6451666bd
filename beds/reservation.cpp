#include "beds/reservation.h"

#include "beds/bedcodes.h"
#include "shell/toolkit/controls.h"
#include "shell/toolkit/datacontrol.h"
#include "shell/toolkit/fields.h"
#include "shell/toolkit/form.h"
#include "shell/toolkit/look.h"
#include "shell/toolkit/messages.h"
#include "shell/toolkit/modes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wardlyn::beds {

namespace {

const QString kTable = QStringLiteral("Availability");

} // namespace

ReservationScreen::ReservationScreen(shell::ScreenHost &host, const Wording &wording)
    : shell::Screen(host), m_wording(wording)
{
    createControls();
    layOut();
    defineModes();
    connectSignals();
}

void ReservationScreen::createControls()
{
    Data1 = shell::named(new shell::DataControl(database(), kTable, this), QStringLiteral("Data1"));
    Data1->setCaption(QStringLiteral("Availability"));
    // The flag's box comes first in the field order; the bed's fields only
    // show it and take no focus.
    shell::Form form(this, Data1);
    for (const shell::Row &row :
         {shell::Row{"Type", "Text1", "Gender"}, shell::Row{"Rate", "Text2", "Charge"},
          shell::Row{"Code", "Text3", "BedCode"}, shell::Row{"Number", "Text4", "BedNo"}})
        form.row<shell::TextField>(row);
    Combo1 = form.row<shell::ComboField>({"Reserved", "Combo1", "Reserved"});
    Combo1->addItems({QString::fromLatin1(kTaken), QString::fromLatin1(kVacant)});
    Combo1->installEventFilter(this);
    m_fields = form.layout();
    Command2 = shell::button(QStringLiteral("End"), QStringLiteral("Command2"), this);
    setTabOrder(Combo1, Command2);
    Combo1->setFocus();
}

void ReservationScreen::layOut()
{
    auto *instruction = shell::named(new QLabel(QString::fromLatin1(m_wording.instruction), this),
                                     QStringLiteral("Label1"));
    instruction->setAlignment(Qt::AlignCenter);
    instruction->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addWidget(shell::named(shell::look::asterisks(this, 30), QStringLiteral("Label2")));
    layout->addLayout(m_fields);
    layout->addStretch();
    layout->addWidget(Data1);
    layout->addWidget(Command2, 0, Qt::AlignHCenter);
}

void ReservationScreen::defineModes()
{
    // One mode: the bed is shown, only its flag can be set.
    using shell::Off, shell::On;
    auto *modes = new shell::ModeTable(this);
    modes->add(0, {{"Text1", Off},
                   {"Text2", Off},
                   {"Text3", Off},
                   {"Text4", Off},
                   {"Combo1", On},
                   {"Command2", On}});
    modes->enter(0);
}

void ReservationScreen::connectSignals()
{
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
    host().show(this);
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
    writeFlag();
}

bool ReservationScreen::writeFlag()
{
    const QString required = QString::fromLatin1(m_wording.required);
    // Only the flag is written, on the bed as the file holds it now, so a
    // change another screen made to the bed meanwhile is kept; and only
    // while the flag is still what this screen read, in the same statement,
    // so a bed another program took or freed meanwhile is never booked twice.
    data::RecordSet &bed = Data1->recordset();
    const QString reserved = QStringLiteral("Reserved");
    if (!bed.edit()) {
        shell::tellRefusedWrite(bed.lastError());
        return false;
    }
    bed.setValue(reserved, required);
    if (!bed.updateIf({{reserved, m_flagShown}})) {
        const bool elsewhere = !bed.conflict().isEmpty();
        const QString error = bed.lastError();
        Data1->cancel();
        noteFlagShown();
        if (elsewhere)
            shell::tell(QString::fromLatin1(m_wording.changedElsewhere));
        else
            shell::tellRefusedWrite(error);
        return false;
    }
    m_flagShown = required;
    return true;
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
    // The close box ends the screen as End does. It takes no focus, so the
    // flag's box may not have been left: the value it holds is written as
    // leaving it writes it, and the screen stays when that is refused.
    if (Combo1->text() == QString::fromLatin1(m_wording.required) &&
        m_flagShown != Combo1->text() && !writeFlag())
        return;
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

Reservation2::Reservation2(shell::ScreenHost &host)
    : ReservationScreen(host, {"Reservation2", "Please Make reservation False for selected Bed",
                               kVacant, kTaken, "Please cancel your Reservation ",
                               "Please cancel your Reservation", 3780, 6135,
                               "Another program has changed the reservation of this bed in the "
                               "meantime; it is shown as the file holds it now."})
{
    setObjectName(QStringLiteral("Reservation2"));
}

} // namespace wardlyn::beds
