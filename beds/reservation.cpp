#include "beds/reservation.h"

#include "beds/bedcodes.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/form.h"
#include "toolkit/insistence.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"
#include "toolkit/modes.h"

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
    : shell::Screen(host), m_wording(wording), m_occupancy(database())
{
    createControls();
    layOut();
    defineModes();
    connectSignals();
    m_insistence = new shell::Insistence(
        this, Combo1, [this] { return !settled(); },
        [this] { shell::tell(QString::fromLatin1(m_wording.leaveMessage)); });
}

void ReservationScreen::createControls()
{
    Data1 = shell::dataControl(database(), kTable, "Data1", "Availability", this);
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
    enum class Mode { Showing };
    auto *modes = new shell::ModeTable(this);
    modes->columns<Mode>({"Text1", "Text2", "Text3", "Text4", "Combo1", "Command2"},
                         {{Mode::Showing, {Off, Off, Off, Off, On, On}}});
    modes->enter(Mode::Showing);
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
    showOnBed(code, number, BedTask{});
}

void ReservationScreen::showOnBed(const QString &code, const QString &number, BedTask task)
{
    m_task = std::move(task);
    m_written = false;
    host().show(this);
    Data1->setSource(kTable,
                     {{QStringLiteral("BedCode"), code}, {QStringLiteral("BedNo"), number}});
    Data1->refresh();
    // Quietly: the field the caller left must not run its own check again.
    shell::focus::refocus(Combo1);
}

bool ReservationScreen::isWaitingOn(const QString &code, const QString &number) const
{
    const data::RecordSet &bed = Data1->recordset();
    return isShown() && !settled() &&
           data::Occupancy::Place{bed.text(QStringLiteral("BedCode")),
                                  bed.text(QStringLiteral("BedNo"))}
               .sameBed({code, number});
}

void ReservationScreen::letGo()
{
    // Hidden, it insists no more: the next showOnBed() gives it a bed anew.
    m_task = {};
    m_written = false;
    hideScreen();
}

bool ReservationScreen::settled() const
{
    const data::RecordSet &bed = Data1->recordset();
    if (!bed.hasCurrent())
        return true;
    if (bed.text(QStringLiteral("Reserved")) != QString::fromLatin1(m_wording.required))
        return false;
    // A bed reserved by another program is not reserved for this move.
    const bool mustWrite =
        m_task.kind == BedTask::Kind::Incoming || m_task.kind == BedTask::Kind::BackToOwn;
    return !mustWrite || m_written;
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
    shell::Insistence::Speaking speaking(*m_insistence);
    if (Combo1->text() != required) {
        // A click on End with a refused value in the box: End gives its own
        // message, so the operator sees one message per attempt.

        const bool endSpeaks =
            m_leaveReason == Qt::MouseFocusReason && QApplication::focusWidget() == Command2;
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
    data::RecordSet &bed = Data1->recordset();
    if (!bed.hasCurrent()) {
        shell::tell(QString::fromLatin1(m_wording.noBed));
        giveUp();
        return false;
    }
    // Only the flag is written, on the bed as the file holds it now, so a
    // change another screen made to the bed meanwhile is kept. A plain
    // flag is set only while it is still what this screen read, in the same
    // statement, so a bed another program took or freed meanwhile is never
    // booked twice; a patient's move checks, in the write's transaction,
    // that the bed is his to take or to leave.
    const QString reserved = QStringLiteral("Reserved");
    const data::Occupancy::Place place{bed.text(QStringLiteral("BedCode")),
                                       bed.text(QStringLiteral("BedNo"))};
    if (!bed.edit()) {
        shell::tellRefusedWrite(bed.lastError());
        return false;
    }
    bed.setValue(reserved, required);
    const bool plain = m_task.kind == BedTask::Kind::Flag;
    bed.setWriteRule([this, place] { return refusal(m_occupancy, m_task, place, m_written); });
    const bool written =
        bed.updateIf(plain ? data::Conditions{{reserved, m_flagShown}} : data::Conditions{});
    bed.setWriteRule({});
    if (!written) {
        const bool elsewhere = !bed.conflict().isEmpty();
        const bool refused = bed.refusedByRule();
        const QString error = bed.lastError();
        Data1->cancel();
        noteFlagShown();
        if (refused) {
            shell::tell(error);
            giveUp();
        } else if (elsewhere) {
            shell::tell(QString::fromLatin1(m_wording.changedElsewhere));
        } else {
            shell::tellRefusedWrite(error);
        }
        return false;
    }
    m_flagShown = required;
    m_written = true;
    if (m_task.done)
        m_task.done(true);
    return true;
}

void ReservationScreen::giveUp()
{
    const std::function<void(bool)> done = m_task.done;
    letGo();
    if (done)
        done(false);
}

void ReservationScreen::noteFlagShown()
{
    const data::RecordSet &bed = Data1->recordset();
    m_flagKey = bed.currentKey();
    m_flagShown = bed.text(QStringLiteral("Reserved"));
}

void ReservationScreen::onEndClicked()
{
    finish();
}

void ReservationScreen::finish()
{
    // A click that began before the screen let its bed go ends on nothing.
    if (!isShown())
        return;
    shell::Insistence::Speaking speaking(*m_insistence);
    const QString shown = Combo1->text();
    if (shown != QString::fromLatin1(m_wording.opposite)) {
        // The value may never have been written: the box was not left, or
        // left where no focus event fires. It is written now.
        if (shown == QString::fromLatin1(m_wording.required) && !settled() && !writeFlag())
            return;
        if (settled()) {
            hideScreen();
            return;
        }
    }
    shell::tell(QString::fromLatin1(m_wording.endMessage));
    shell::focus::refocus(Combo1);
}

void ReservationScreen::closeRequested()
{
    // The close box ends the screen as End does.
    finish();
}

Reservation::Reservation(shell::ScreenHost &host)
    : ReservationScreen(host, {"Make your bed reserved here",
                               "Please Make reservation True for selected Bed", kTaken, kVacant,
                               "Please Reserve the Bed", "Please Reserve the bed", 3900, 6240,
                               "Another program has reserved this bed in the meantime. Please "
                               "choose another bed.",
                               "There is no bed to reserve: no bed of the register has this code "
                               "and number."})
{
    setObjectName(QStringLiteral("Reservation"));
}

Reservation2::Reservation2(shell::ScreenHost &host)
    : ReservationScreen(host, {"Reservation2", "Please Make reservation False for selected Bed",
                               kVacant, kTaken, "Please cancel your Reservation ",
                               "Please cancel your Reservation", 3780, 6135,
                               "Another program has changed the reservation of this bed in the "
                               "meantime; it is shown as the file holds it now.",
                               "There is no bed to release: no bed of the register has this code "
                               "and number."})
{
    setObjectName(QStringLiteral("Reservation2"));
}

} // namespace wardlyn::beds
