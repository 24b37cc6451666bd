#pragma once

#include "movement/ledger.h"
#include "toolkit/screen.h"

#include <QHash>

#include <memory>
#include <optional>

class QFrame;
class QLayout;
class QPushButton;

namespace wardlyn::shell {
class DataControl;
class MemoField;
class ModeTable;
class TextField;
} // namespace wardlyn::shell

namespace wardlyn::movement {

class MoveRules;

// The discharge screen: records that an admitted patient whose treatment
// bill is settled leaves the hospital. Saving marks his admission row
// discharged, hands his last bed move to the transfer screen and shows the
// discharge slip.
class DischargeInt : public shell::Screen
{
    Q_OBJECT
public:
    explicit DischargeInt(shell::ScreenHost &host);
    ~DischargeInt() override;

    enum class Mode { Opened, Entering, Unknown, Refused, Idle };

protected:
    void load() override;

private Q_SLOTS:
    void onEntryClicked();
    void onSaveClicked();
    void onCancelClicked();
    void onEndClicked();
    void onPatientIdLostFocus();
    void onFromNumberLostFocus();

private:
    void createControls();
    void layOut();
    void defineModes();
    void connectSignals();
    void refuseLookup();
    void showSlip();
    // Marks the admission discharged; the reason when the file refused.
    QString writeDischarge();
    // Shows the release screen on the bed the patient leaves.
    void releaseBed(const Bed &bed);

    QFrame *Frame1;
    shell::TextField *Text1;   // discharge date
    shell::TextField *Text2;   // patient ID
    shell::TextField *Text3;   // name
    shell::TextField *Text4;   // age
    shell::MemoField *Text5;   // address
    shell::TextField *Text6;   // phone
    shell::TextField *Text10;  // code of the bed left
    shell::TextField *Text11;  // number of the bed left
    shell::MemoField *Text7;   // status at discharge
    shell::TextField *Text8;   // status of entry
    QPushButton *Command4;     // Discharge Entry
    QPushButton *Command2;     // Save
    QPushButton *Command3;     // Cancel
    QPushButton *Command1;     // End
    shell::DataControl *Data1; // the patient's admission
    shell::DataControl *Data2; // his bed moves
    shell::DataControl *Data3; // his treatment bill
    shell::ModeTable *m_modes;
    QLayout *m_fields; // the form's rows, placed in the frame by layOut()

    BedRegister m_register;
    // The discharge columns of his admission as the lookup read them.
    QHash<QString, QString> m_read;
    std::optional<Bed> m_releaseShown; // the bed the release screen was shown on
    std::optional<Bed> m_released;     // the bed it released for this entry
    std::unique_ptr<MoveRules> m_rules;
};

} // namespace wardlyn::movement
