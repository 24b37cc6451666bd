#pragma once

#include "movement/ledger.h"
#include "toolkit/screen.h"

#include <memory>

class QFrame;
class QLayout;
class QLabel;
class QPushButton;

namespace wardlyn::shell {
class ComboField;
class DataControl;
class FlexGrid;
class ListField;
class ModeTable;
class TextField;
} // namespace wardlyn::shell

namespace wardlyn::movement {

class BedChoice;
class MoveRules;

// The transfer screen, the one writer of the bed-move ledger. The main menu
// opens it to find an admitted patient and record a transfer; the admission
// and discharge screens hand it the first and the last move of a patient.
// Every move is written only when the operator saves it here.
class TransferInt : public shell::Screen
{
    Q_OBJECT
public:
    explicit TransferInt(shell::ScreenHost &host);
    ~TransferInt() override;

    // The main menu's route: only the find box can be used until a patient
    // is found.
    void enterFindMode();
    // Prepares the first bed move of a patient just admitted into this bed,
    // waiting for the referring doctor.
    void beginAdmissionMove(const QString &patientId, const QString &bedCode, const QString &bedNo);
    // Prepares the last bed move of a patient being discharged from this
    // bed, waiting for the referring doctor and the days spent in it.
    void beginDischargeMove(const QString &patientId, const QString &bedCode, const QString &bedNo);

    enum class Mode {
        Opened,
        Find,
        Refused, // patient not found or discharged
        Found,
        Adding,
        AdmissionMove,
        DischargeMove,
        Saved,
        SavedHandOver,
        Ended
    };

protected:
    void load() override;
    void closeRequested() override;

private Q_SLOTS:
    void onFindLostFocus();
    void onAddClicked();
    void onSaveClicked();
    void onEndClicked();
    void onRefDoctorLostFocus();
    void onFromCodeLostFocus();
    void onFromNumberLostFocus();
    void onToCodeChanged();
    void onListLostFocus();
    void onDaysLostFocus();

private:
    void createControls();
    void layOut();
    void defineModes();
    void connectSignals();
    // Settles a move left pending before another use of the screen: the
    // operator saves it or lets it go. Never leaves a row pending.
    void settlePendingMove();
    void startMove(const QString &patientId, Mode mode);
    bool saveMove();
    // Why the move may not be stored as the file stands (checked in its
    // write); empty when it may.
    QString moveRefusal();

    QFrame *Frame1;
    QLabel *Label13;
    shell::TextField *Text3; // find box
    shell::FlexGrid *MSFlexGrid1;
    shell::TextField *Text1;   // patient ID
    shell::TextField *Text2;   // date
    shell::TextField *Text4;   // referring doctor
    shell::TextField *Text5;   // from-bed code
    shell::TextField *Text6;   // from-bed number
    shell::ComboField *Combo1; // to-bed code
    shell::TextField *Text9;   // to-bed number
    shell::ListField *List1;   // vacant beds of the to-bed code
    shell::TextField *Text8;   // days at the previous place
    shell::TextField *Text7;   // charge
    QPushButton *Command1;     // Add
    QPushButton *Command2;     // Save
    QPushButton *Command6;     // End
    shell::DataControl *Data1; // the ledger
    shell::DataControl *Data2; // the bed register
    shell::ModeTable *m_modes;
    QLayout *m_fields; // the form's rows, placed in the frame by layOut()

    BedChoice *m_beds; // the to-bed: Combo1, List1 and Text9
    BedRegister m_register;
    QString m_found;    // the patient the find box found
    Bed m_released;     // the from-bed released for the move being added
    Bed m_releaseShown; // the from-bed the release screen was shown on
    std::unique_ptr<MoveRules> m_rules;
};

} // namespace wardlyn::movement
