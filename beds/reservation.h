#pragma once

#include "shell/toolkit/screen.h"

class QLabel;
class QPushButton;

namespace wardlyn::shell {
class ComboField;
class DataControl;
class TextField;
} // namespace wardlyn::shell

namespace wardlyn::beds {

// A small screen on one bed of the register where the operator sets its
// Reserved flag to the one value the screen stands for. Leaving the flag's
// box with that value writes it; any other value keeps the focus in the box.
class ReservationScreen : public shell::Screen
{
    Q_OBJECT
public:
    // Shows the screen on the bed with this code and number (compared as
    // parameters of the query, without regard to case), with the focus in
    // the flag's box. This is how the admission, transfer and discharge
    // screens hand a bed over.
    void showOnBed(const QString &code, const QString &number);

    QLabel *Label1;            // instruction
    QLabel *Label2;            // asterisks
    shell::TextField *Text1;   // Type
    shell::TextField *Text2;   // Rate
    shell::TextField *Text3;   // Code
    shell::TextField *Text4;   // Number
    shell::ComboField *Combo1; // Reserved
    QPushButton *Command2;     // End
    shell::DataControl *Data1;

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
    };
    ReservationScreen(shell::ScreenHost &host, const Wording &wording);

    void load() override;
    void closeRequested() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Shows this screen through the host (creating it the first time).
    virtual void bringToFront() = 0;

private Q_SLOTS:
    void onCombo1LostFocus();
    void onEndClicked();

private:
    void noteFlagShown();

    const Wording m_wording;
    Qt::FocusReason m_leaveReason = Qt::OtherFocusReason;
    // The bed's flag as this screen last read or wrote it: the flag is set
    // only while the file still holds it.
    qint64 m_flagKey = 0;
    QString m_flagShown;
};

// Marks a bed taken: "TRUE".
class Reservation : public ReservationScreen
{
    Q_OBJECT
public:
    explicit Reservation(shell::ScreenHost &host);

protected:
    void bringToFront() override;
};

// Marks a bed vacant: "FALSE".
class Reservation2 : public ReservationScreen
{
    Q_OBJECT
public:
    explicit Reservation2(shell::ScreenHost &host);

protected:
    void bringToFront() override;
};

} // namespace wardlyn::beds
