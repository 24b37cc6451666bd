#pragma once

#include "toolkit/screen.h"

#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace wardlyn::data {
class RecordSet;
}

namespace wardlyn::shell {
class ComboField;
class DataControl;
class MemoField;
class ModeTable;
class TextField;
} // namespace wardlyn::shell

namespace wardlyn::billing {

class WholeTable;

// The test transaction screen: records each test or treatment a patient
// receives, with its charge from the price list, what he paid at once and
// the balance, as one TestTransaction row numbered among his rows. Behind
// the right edge lies the update panel, where a later payment is recorded
// against a stored row; Update widens the screen to bring it into view.
class TestTransaction : public shell::Screen
{
    Q_OBJECT
public:
    explicit TestTransaction(shell::ScreenHost &host);
    ~TestTransaction() override;

protected:
    void load() override;

private Q_SLOTS:
    void onNewClicked();
    void onPatientIdLostFocus();
    void onTreatmentChosen();
    void onChargeMayBeTyped();
    void onChargeLostFocus();
    void onChargeChanged();
    void onReceivedLostFocus();
    void onTreatNoChanged();
    void onSaveClicked();
    void onCancelClicked();
    void onExitClicked();
    void onUpdateClicked();
    void onUpdatePatientIdLostFocus();
    void onFindClicked();
    void onPayingLostFocus();
    void onPaymentSaveClicked();
    void onPaymentCancelClicked();
    void onPanelEndClicked();
    void onPrintoutClosed();

private:
    enum class Mode { Idle, NewEntry, RowStarted, RefusedId, Search, Payment, PaymentReady };
    // Window widths in twips: the entry alone, after Find on a paid row,
    // and with the update panel in view.
    static constexpr int kNarrow = 5160;
    static constexpr int kPaidNarrow = 5325;
    static constexpr int kWide = 9435;

    void createControls();
    void createPanel();
    void layOut();
    void defineModes();
    void connectSignals();

    bool entering() const;
    void refusePatient();
    void emptyEntryFields();
    void reopenAll();
    void closePanel(int widthTwips);
    void showTestBill();
    bool write();
    // Offers the price list's treatments in the drop-down.
    void offerTreatments();
    // After the treatment bill, a new test is recorded only paid in full:
    // false when this one may be, otherwise the operator has been told.
    bool refuseOpenBalance();
    // Why the pending test row may not be written; empty when it may.
    QString testRefusal();

    shell::ModeTable *m_modes = nullptr;
    QWidget *m_entry = nullptr;
    QWidget *m_panel = nullptr;
    QFrame *Frame1;
    shell::TextField *Text1;   // date
    shell::TextField *Text2;   // patient ID
    shell::TextField *Text8;   // treatment number
    shell::TextField *Text7;   // referring doctor
    shell::ComboField *Combo1; // treatment
    shell::MemoField *Text3;   // Specification (the cause)
    shell::TextField *Text4;   // charge
    shell::TextField *Text5;   // received
    shell::TextField *Text6;   // balance
    QLabel *Label12;           // "Discharge", hidden
    QPushButton *Command1;     // New
    QPushButton *Command2;     // Save
    QPushButton *Command4;     // Cancel
    QPushButton *Command3;     // Exit
    QPushButton *Command5;     // Update
    QPushButton *PricesAccess; // Prices...
    shell::TextField *PricesPassword;
    shell::DataControl *Data1; // TestTransaction
    shell::DataControl *Data2; // TestDescription
    shell::DataControl *Data3; // AInt

    QFrame *Frame2;           // find
    shell::TextField *Text11; // patient ID
    shell::TextField *Text10; // treatment number
    QPushButton *Command6;    // Find
    QFrame *Frame3;           // payment
    shell::TextField *Text9;  // received so far
    shell::TextField *Text12; // balance
    shell::TextField *Text13; // paying now
    QPushButton *Command7;    // Save
    QPushButton *Command8;    // Cancel
    QPushButton *Command9;    // End

    // Counts the patient's rows for the treatment number.
    std::unique_ptr<data::RecordSet> m_testRows;
    std::unique_ptr<WholeTable> m_tests;
    std::unique_ptr<WholeTable> m_prices;     // Data2's rows
    std::unique_ptr<WholeTable> m_admissions; // Data3's rows
    // The patient's treatment bill: once it is settled, his tests are
    // closed.
    std::unique_ptr<data::RecordSet> m_billRows;
    std::unique_ptr<WholeTable> m_bills;
    // Reads the patient's bill inside a write.
    std::unique_ptr<data::RecordSet> m_billCheck;
    // The price list's treatments, offered in the drop-down.
    std::unique_ptr<data::RecordSet> m_treatments;
};

} // namespace wardlyn::billing
