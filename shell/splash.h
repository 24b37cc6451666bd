#pragma once

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace wardlyn::shell {

class PasswordCheck;
class TextField;

// The start-up screen: asks for the start-up password and either opens the
// main window or ends the program.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    // onAccepted runs once the right password was entered, after this
    // screen has closed; it is told whether that was the default password.
    frmSplash(const PasswordCheck &password, std::function<void(bool)> onAccepted);

Q_SIGNALS:
    // The screen closed without the right password: by Cancel, or by the
    // window manager's close (Alt+F4). No other window is open then, and
    // the program ends.
    void declined();

protected:
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void onStartClicked();
    void onCancelClicked();

private:
    QLabel *Label1;
    QFrame *Frame2;
    QLabel *Image1;
    QLabel *Label7;
    QLabel *Label8;
    QLabel *Label2;
    TextField *Text1;
    QPushButton *Command1;
    QPushButton *Command2;
    const PasswordCheck &m_password;
    std::function<void(bool)> m_onAccepted;
    bool m_accepted = false;
};

} // namespace wardlyn::shell
