#pragma once

#include "beds/bedtask.h"
#include "data/occupancy.h"
#include "toolkit/screen.h"

class QPushButton;

namespace wardlyn::shell {
class ComboField;
class DataControl;
class Insistence;
} // namespace wardlyn::shell

namespace wardlyn::beds {

// A small screen on one bed of the register where the operator sets its
// Reserved flag to the one value the screen stands for. Leaving the flag's
// box (Combo1) with that value writes it; any other value keeps the focus in
// the box. Type, Rate, Code and Number (Text1 ... Text4) only show the bed.
// Until the file holds the value, the screen keeps the operator, whatever
// way he tries to leave it; End and the close box write the value shown
// when leaving the box has not, so no focus move is needed for the write.
class ReservationScreen : public shell::Screen
{
    Q_OBJECT
public:
    // Shows the screen on the bed with this code and number (compared as
    // parameters of the query, without regard to case), with the focus in
    // the flag's box. This is how the admission, transfer and discharge
    // screens hand a bed over.
    void showOnBed(const QString &code, const QString &number);
    // The same for a patient's move: the flag is written only while the
    // file holds what the task needs, checked in the write itself; when it
    // does not, the operator is told why and the screen lets the bed go.
    void showOnBed(const QString &code, const QString &number, BedTask task);
    // Whether the screen stands on this bed now, shown and unfinished.
    bool isWaitingOn(const QString &code, const QString &number) const;
    // Hides the screen without writing and without insisting: the move it
    // was shown for is over.
    void letGo();

protected:
    struct Wording
    {
        const char *caption;
        const char *instruction;
        const char *required;     // the value the screen writes
        const char *opposite;     // the value End refuses to leave behind
        const char *leaveMessage; // leaving the box with anything but `required`
        const char *endMessage;   // End with `opposite` still in the box
        int widthTwips;
        int heightTwips;
        const char *changedElsewhere; // the flag was changed by another program
        const char *noBed;            // the screen stands on no bed of the register
    };
    ReservationScreen(shell::ScreenHost &host, const Wording &wording);

    void load() override;
    void closeRequested() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onCombo1LostFocus();
    void onEndClicked();

private:
    void createControls();
    void layOut();
    void defineModes();
    void connectSignals();
    void noteFlagShown();
    // Writes the required value as the bed's flag; false, told to the
    // operator, when the file refused it.
    bool writeFlag();
    // The file holds the value this screen stands for, written for its
    // task; true also when the screen shows no bed at all.
    bool settled() const;
    // End and the close box: the value shown is written when it has not
    // been, and the screen hides once the file holds it.
    void finish();
    // The file refused the task: the operator has been told, the bed is let
    // go and the screen that asked for it learns so.
    void giveUp();

    const Wording m_wording;
    Qt::FocusReason m_leaveReason = Qt::OtherFocusReason;
    shell::DataControl *Data1;
    shell::ComboField *Combo1; // Reserved
    QPushButton *Command2;     // End
    QLayout *m_fields;
    // The bed's flag as this screen last read or wrote it: the flag is set
    // only while the file still holds it.
    qint64 m_flagKey = 0;
    QString m_flagShown;
    BedTask m_task;
    bool m_written = false; // the flag was written for the task
    data::Occupancy m_occupancy;
    shell::Insistence *m_insistence;
};

// Marks a bed taken: "TRUE".
class Reservation : public ReservationScreen
{
    Q_OBJECT
public:
    explicit Reservation(shell::ScreenHost &host);
};

// Marks a bed vacant: "FALSE".
class Reservation2 : public ReservationScreen
{
    Q_OBJECT
public:
    explicit Reservation2(shell::ScreenHost &host);
};

} // namespace wardlyn::beds
