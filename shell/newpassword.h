#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace wardlyn::shell {

class PasswordCheck;
class Settings;
class TextField;

// Shown after the start-up password was typed while it is still the
// default one every installation comes with: says so and lets the operator
// set a password of his own at once, typed twice and masked. Its hash is
// stored as `wardlyn --set-password` stores it. Later leaves the default
// password, and the next start asks again.
class frmNewPassword : public QDialog
{
    Q_OBJECT
public:
    frmNewPassword(PasswordCheck &password, Settings &settings, QWidget *parent);
    ~frmNewPassword() override;

private Q_SLOTS:
    void onChangeClicked();

private:
    QLabel *Label1;
    QLabel *Label2;
    TextField *Text1;
    QLabel *Label3;
    TextField *Text2;
    QPushButton *Command1;
    QPushButton *Command2;
    PasswordCheck &m_password;
    Settings &m_settings;
};

} // namespace wardlyn::shell
