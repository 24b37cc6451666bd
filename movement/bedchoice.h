#pragma once

#include "movement/ledger.h"

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace wardlyn::beds {
class VacantBedList;
}

namespace wardlyn::shell {
class ComboField;
class ListField;
class ScreenHost;
class TextField;
} // namespace wardlyn::shell

namespace wardlyn::movement {

// The choice of a vacant bed on the admission and transfer screens: a bed
// code combo, the list of the vacant beds of that code, and the bed number
// field a click in the list fills. Entering the list with no code, or with
// no vacant bed of the code, sends the operator back to the combo. The
// screen asks the operator to confirm the bed, then take() reserves it.
class BedChoice : public QObject
{
    Q_OBJECT
public:
    struct Texts
    {
        QString noCode;    // the list entered before a code is chosen
        QString noVacancy; // the list entered when the code has no vacant bed
        bool tellFirst;    // the message comes before the focus goes back
    };

    BedChoice(shell::ScreenHost &host, shell::ComboField *code, shell::ListField *list,
              shell::TextField *number, Texts texts);
    ~BedChoice() override;

    // Reads the vacant beds of the chosen code into the list.
    void refill();
    // A new admission or move: no bed is reserved for it yet.
    void forget() { m_reserved = {}; }
    // The bed the reservation screen reserved, by its own write, for the
    // admission or move under way; empty when none.
    const Bed &reserved() const { return m_reserved; }
    // The bed of the fields is not (or no longer) the one to take: the
    // number is cleared, the list read again, the code opened and the
    // operator sent back to it; startedAgain() tells the screen.
    void startAgain();
    // Asks the operator to confirm the bed chosen; on No the number is
    // cleared and the focus sent back to `back`.
    bool confirmed(const QString &question, QWidget *back);
    // Reserves the bed of the code and number fields and shows the
    // reservation screen on it. The list was read a while ago: the bed is
    // taken only if the file still has it vacant (or it is the one already
    // reserved). Otherwise the number is cleared, the list read again, the
    // operator told and sent back to the combo; false. The bed counts as
    // reserved for the move once the reservation screen has written it;
    // when the file refuses that write, the choice starts again.
    bool take(const QString &patientId);

Q_SIGNALS:
    void startedAgain();

private:
    void onListGotFocus();

    shell::ScreenHost &m_host;
    shell::ComboField *m_code;
    shell::ListField *m_list;
    shell::TextField *m_number;
    Texts m_texts;
    std::unique_ptr<beds::VacantBedList> m_vacant;
    BedRegister m_register;
    Bed m_reserved;
};

} // namespace wardlyn::movement
