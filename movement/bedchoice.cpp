/*
 * Keeps a bed code, the list of its vacant beds and a number field in step, and turns the
 * operator's pick into a reservation. take() checks the register again and queues the reservation
 * screen; the task's callback later records the bed or starts the choice again.
 */
#include "movement/bedchoice.h"

#include "beds/bedcodes.h"
#include "beds/reservation.h"
#include "movement/bedscreens.h"
#include "toolkit/fields.h"
#include "toolkit/messages.h"
#include "toolkit/screen.h"

#include <QPointer>

namespace wardlyn::movement {

BedChoice::BedChoice(shell::ScreenHost &host, shell::ComboField *code, shell::ListField *list,
                     shell::TextField *number, Texts texts)
    : QObject(list), m_host(host), m_code(code), m_list(list), m_number(number),
      m_texts(std::move(texts)), m_vacant(std::make_unique<beds::VacantBedList>(host.database())),
      m_register(host.database())
{
    connect(m_list, &shell::ListField::gotFocus, this, &BedChoice::onListGotFocus);
    connect(m_list, &shell::ListField::clicked, this,
            [this] { m_number->setText(m_list->text()); });
}

BedChoice::~BedChoice() = default;

void BedChoice::refill()
{
    const QString code = m_code->text();
    m_list->setItems(code.isEmpty() ? QStringList() : m_vacant->of(code));
}

void BedChoice::onListGotFocus()
{
    QString message;
    if (m_code->text().isEmpty())
        message = m_texts.noCode;
    else if (m_list->count() == 0)
        message = m_texts.noVacancy;
    if (message.isEmpty())
        return;
    if (m_texts.tellFirst)
        shell::tell(message);
    // Both orders end in the code box; tellFirst only decides whether the message precedes the
    // move.
    shell::focus::refocus(m_code);
    if (!m_texts.tellFirst)
        shell::tell(message);
}

bool BedChoice::confirmed(const QString &question, QWidget *back)
{
    if (shell::ask(question))
        return true;
    m_number->clear();
    shell::focus::refocus(back);
    return false;
}

bool BedChoice::take(const QString &patientId)
{
    const Bed bed{m_code->text(), m_number->text()};
    // A bed already reserved here is no longer vacant in the file, so it is let through.
    if (bed != m_reserved && !m_register.isVacant(bed)) {
        startAgain();
        shell::tell(QStringLiteral("This bed has just been taken. Please choose another bed."));
        return false;
    }
    beds::BedTask task{beds::BedTask::Kind::Incoming, patientId, false, {}};
    // The screen may answer after this choice is deleted; the guarded pointer then turns the
    // callback into nothing.
    QPointer<BedChoice> self(this);
    task.done = [self, bed](bool written) {
        if (!self)
            return;
        if (written) {
            self->m_reserved = bed;
            return;
        }
        if (self->m_reserved == bed)
            self->m_reserved = {};
        self->startAgain();
    };
    showBedScreen<beds::Reservation>(m_host, bed, std::move(task));
    return true;
}

void BedChoice::startAgain()
{
    // A reservation still waiting on the bed is for a choice that is over.
    if (auto *screen = m_host.existing<beds::Reservation>();
        screen && screen->isWaitingOn(m_code->text(), m_number->text()))
        screen->letGo();
    if (m_code->isLocked())
        m_code->setLocked(false);
    // Cleared only after the waiting reservation was looked up by this number.
    m_number->clear();
    refill();
    // The signal precedes the focus change, so the screen can reopen the code box first.
    Q_EMIT startedAgain();
    shell::focus::refocus(m_code);
}

} // namespace wardlyn::movement
