#pragma once

#include "billing/lookups.h"
#include "toolkit/screen.h"

#include <memory>

class QPushButton;

namespace wardlyn::data {
class RecordSet;
}

namespace wardlyn::shell {
class DataControl;
class ListField;
class ModeTable;
class TextField;
} // namespace wardlyn::shell

namespace wardlyn::billing {

// The discharge bill: the final bill of a discharged patient whose treatment
// bill is settled, the sum of the bed charges of his bed moves, paid
// exactly, written as one FinalBill row with the next bill number.
class DischargeBill : public shell::Screen
{
    Q_OBJECT
public:
    explicit DischargeBill(shell::ScreenHost &host);
    ~DischargeBill() override;

protected:
    void load() override;
    void closeRequested() override;

private Q_SLOTS:
    void onAddClicked();
    void onPatientIdLostFocus();
    void onSaveClicked();
    void onCancelClicked();
    void onEndClicked();

private:
    enum class Mode { Idle, Begun };
    void createControls();
    void layOut();
    void defineModes();
    void connectSignals();
    bool billBegun() const;
    bool checkPatient();
    void endBill();
    // Why the pending bill row may not be written; empty when it may.
    QString billRefusal();
    void showBedMoves();
    void showDischargeBill();

    shell::ModeTable *m_modes = nullptr;
    QWidget *m_frame = nullptr;
    shell::DataControl *Data1; // FinalBill
    shell::DataControl *Data2; // TransferIntimation
    shell::DataControl *Data3; // TreatBill of the patient
    shell::DataControl *Data4; // AInt of the patient
    shell::TextField *Text2;   // date
    shell::TextField *Text1;   // bill number
    shell::TextField *Text3;   // patient ID
    shell::ListField *List1;   // first column of each bed move
    shell::ListField *List2;   // bed code taken
    shell::ListField *List3;   // charge
    shell::TextField *Text4;   // total
    shell::TextField *Text11;  // received
    QPushButton *Command1;     // Add
    QPushButton *Command3;     // Save
    QPushButton *Command2;     // Cancel
    QPushButton *Command4;     // End
    // Finds an earlier bill of the patient.
    std::unique_ptr<data::RecordSet> m_bills;
    BedMoves m_moves;
    std::unique_ptr<WholeTable> m_ledger;     // Data2's rows
    std::unique_ptr<WholeTable> m_admissions; // Data4's rows
    QString m_billedFor;                      // the patient ID the lists and total belong to
};

} // namespace wardlyn::billing
