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

// The treatment bill: lists a patient's test rows with their charge,
// received amount and balance, totals them, and settles what he still owes
// in one TreatBill row (at most one per patient, a rule the store keeps).
class TreatmentBill : public shell::Screen
{
    Q_OBJECT
public:
    explicit TreatmentBill(shell::ScreenHost &host);
    ~TreatmentBill() override;

protected:
    void load() override;
    void closeRequested() override;

private Q_SLOTS:
    void onNewClicked();
    void onPatientIdLostFocus();
    void onSaveClicked();
    void onCancelClicked();
    void onEndClicked();

private:
    enum class Mode { Idle, NewBill, NothingToBill, Cancelled };
    void createControls();
    void layOut();
    void defineModes();
    void connectSignals();
    bool listPatient();
    // Why the pending bill row may not be written; empty when it may.
    QString billRefusal() const;
    void abandonBill(Mode mode);
    void showTreatmentBill();

    shell::ModeTable *m_modes = nullptr;
    shell::DataControl *Data2; // TreatBill
    shell::DataControl *Data1; // TestTransaction
    shell::TextField *Text1;   // date
    shell::TextField *Text2;   // patient ID
    shell::ListField *List1;   // treatments
    shell::ListField *List2;   // charges
    shell::ListField *List3;   // received amounts
    shell::ListField *List4;   // balances
    shell::TextField *Text3;   // total charge
    shell::TextField *Text4;   // total received
    shell::TextField *Text5;   // total balance
    shell::TextField *Text6;   // paid now
    QPushButton *Command1;     // New
    QPushButton *Command2;     // Save
    QPushButton *Command3;     // Cancel
    QPushButton *Command4;     // End
    QWidget *m_frame = nullptr;
    // Tells a refused second bill from another failure of the write.
    std::unique_ptr<data::RecordSet> m_bills;
    QString m_listedFor; // the patient ID the lists show
    TestListing m_listing;
    std::unique_ptr<WholeTable> m_tests; // Data1's rows
};

} // namespace wardlyn::billing
