#pragma once

#include "movement/ledger.h"
#include "movement/moverules.h"
#include "toolkit/handovers.h"
#include "toolkit/screen.h"

class QFrame;
class QLayout;
class QPushButton;

namespace wardlyn::shell {
class ComboField;
class DataControl;
class ListField;
class MemoField;
class ModeTable;
class TextField;
} // namespace wardlyn::shell

namespace wardlyn::movement {

class BedChoice;

// The admission screen: registers a patient with the next patient ID and a
// vacant bed that suits his age, hands his first bed move to the transfer
// screen and shows the admission slip. Outside an admission it browses the
// admissions and corrects the particulars of a patient not discharged.
class AdmissionInt : public shell::Screen, public shell::AdmitsIntoBed
{
    Q_OBJECT
public:
    explicit AdmissionInt(shell::ScreenHost &host);
    ~AdmissionInt() override;

    // Another screen's hand-over (the bed board's "Admit here..."): shows
    // the screen adding an admission, as Add does, with the bed code
    // chosen. An admission already under way keeps what was typed; one
    // whose bed is chosen, or a correction, is not disturbed: the operator
    // is told to finish it first.
    void beginAdmissionInCode(const QString &bedCode) override;

    enum class Mode { Browsing, Adding, BedChosen, Updating, UpdateSaved };

protected:
    void load() override;
    void closeRequested() override;

private Q_SLOTS:
    void onAddClicked();
    void onSaveClicked();
    void onUpdateClicked();
    void onUpdateSaveClicked();
    void onCancelClicked();
    void onEndClicked();
    void onPatientIdLostFocus();
    void onNameLostFocus();
    void onAddressLostFocus();
    void onAgeLostFocus();
    void onBedCodeChanged();
    void onBedCodeLostFocus();
    void onListLostFocus();

private:
    void createControls();
    void layOut();
    void defineModes();
    void connectSignals();
    void showSlip();

    QFrame *Frame1;
    shell::TextField *Text6;   // admission date
    shell::TextField *Text3;   // patient ID
    shell::ComboField *Combo1; // gender
    shell::TextField *Text5;   // name
    shell::TextField *Text8;   // age
    shell::MemoField *Text4;   // address
    shell::TextField *Text7;   // phone
    shell::ComboField *Combo5; // bed code
    shell::TextField *Text9;   // bed number
    shell::ListField *List1;   // vacant beds of the bed code
    shell::TextField *Text1;   // status of entry
    QPushButton *Command1;     // Add
    QPushButton *Command2;     // Save
    QPushButton *Command5;     // Cancel
    QPushButton *Command3;     // End
    QPushButton *Command4;     // Update
    QPushButton *Command6;     // Save of an update
    shell::DataControl *Data1; // the admissions
    shell::DataControl *Data2; // the bed register
    shell::ModeTable *m_modes;
    QLayout *m_fields; // the form's rows, placed in the frame by layOut()

    BedChoice *m_beds; // the bed: Combo5, List1 and Text9
    // The code was chosen by a hand-over, and the age rule has not yet
    // looked at it (the operator never left the code box).
    bool m_codeUnchecked = false;
    Ledger m_ledger;
    PatientNumbers m_numbers;
    MoveRules m_rules;
};

} // namespace wardlyn::movement
