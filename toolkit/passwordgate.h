#pragma once

#include <QObject>
#include <QString>

class QPushButton;
class QWidget;

namespace wardlyn::shell {

class Services;
class TextField;

// A button that opens a masked box for the start-up password ("Modify...",
// "Prices..."). Pressing it shows the box, empty and with the focus; Enter
// in the box checks what was typed. A wrong password is told and the box
// stays, emptied, for another try; the right one hides the box and emits
// passed(). The box also closes, empty, when the operator turns elsewhere
// (the focus leaves it) or presses Escape, which sends the focus back to the
// button. The screen lays out access() and entry() and names them in its
// mode tables as it would any control.
class PasswordGate : public QObject
{
    Q_OBJECT

public:
    struct Names
    {
        QString caption; // the button's caption
        QString access;  // the button's objectName
        QString entry;   // the box's objectName
        QString toolTip; // the button's tool tip
    };

    PasswordGate(Services &services, const Names &names, QWidget *parent);

    QPushButton *access() const { return m_access; }
    TextField *entry() const { return m_entry; }

    // Hides and empties the box, as before the button was pressed.
    void close();

Q_SIGNALS:
    void passed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();
    void check();
    // Closes the box, the focus going back to the button.
    void giveUp();

    Services &m_services;
    QPushButton *m_access;
    TextField *m_entry;
};

} // namespace wardlyn::shell
