#pragma once

#include "toolkit/screen.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace wardlyn::shell {
class ComboField;
class DataControl;
class FlexGrid;
class ModeTable;
class PasswordGate;
class TextField;
} // namespace wardlyn::shell

namespace wardlyn::beds {

// The ward details: the bed register in a grid, all beds or one ward's, and
// behind the right edge of the window the panel where beds are entered and
// changed. The panel is reached through Modify, which is shown only after
// the operator has confirmed the start-up password on this screen
// (ModifyAccess, ModifyPassword).
class Availability : public shell::Screen
{
    Q_OBJECT
public:
    explicit Availability(shell::ScreenHost &host);

protected:
    void load() override;
    void closeRequested() override;

private Q_SLOTS:
    void onWardAClicked() { showWard(QStringLiteral("A")); }
    void onWardBClicked() { showWard(QStringLiteral("B")); }
    void onWardCClicked() { showWard(QStringLiteral("C")); }
    void onAddClicked();
    void onUpdateClicked();
    void onSaveClicked();
    void onCancelClicked();
    void onModifyClicked();
    void onOkClicked();
    void onEndClicked();
    void onVacancyClicked();
    void onModifyOpened();
    void onData1Validate(int action, bool *save);

private:
    enum class Mode { Browsing, Adding, Updating };

    void createControls();
    void layOut();
    void defineModes();
    void connectSignals();
    void showWard(const QString &letter);
    void lockModify();
    // Hides the editing panel, which only Modify shows.
    void closePanel();

    // The register.
    QPushButton *Command8;  // "A" Ward
    QPushButton *Command9;  // "B" Ward
    QPushButton *Command10; // "C" Ward
    shell::FlexGrid *MSFlexGrid1;
    QPushButton *Command12; // Vacancy
    QPushButton *Command13; // End
    QPushButton *Command6;  // Modify
    QPushButton *ModifyAccess;
    shell::TextField *ModifyPassword;
    shell::PasswordGate *m_modify;

    // The editing panel.
    QWidget *m_panel;
    shell::DataControl *Data1;
    shell::ComboField *Combo2; // Ward
    shell::ComboField *Combo1; // Gender
    shell::TextField *Text3;   // Code
    QLabel *Label12;           // label of Number: the ward last chosen
    shell::TextField *Text4;   // Number
    shell::TextField *Text5;   // Reserved
    shell::TextField *Text6;   // Rate
    QPushButton *Command2;     // Add
    QPushButton *Command3;     // Save
    QPushButton *Command5;     // Update
    QPushButton *Command1;     // Cancel
    QPushButton *Command7;     // OK
    QWidget *m_register;
    QGridLayout *m_fields;

    shell::ModeTable *m_modes;
};

} // namespace wardlyn::beds
