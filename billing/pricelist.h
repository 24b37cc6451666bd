#pragma once

#include "toolkit/screen.h"

class QPushButton;

namespace wardlyn::shell {
class DataControl;
class FlexGrid;
class ModeTable;
class TextField;
} // namespace wardlyn::shell

namespace wardlyn::billing {

// The price list the test transaction screen takes its charges from: the
// rows of TestDescription, listed, added, changed and removed. A charge is
// decimal digits, or "--" for a treatment whose charge is typed at each
// entry. Reached from the test transaction screen after the start-up
// password is confirmed.
class PriceList : public shell::Screen
{
    Q_OBJECT
public:
    explicit PriceList(shell::ScreenHost &host);

    // A charge the price list accepts: digits, or "--".
    static bool isValidCharge(const QString &charge);

protected:
    void load() override;
    void closeRequested() override;

private Q_SLOTS:
    void onAddClicked();
    void onChangeClicked();
    void onSaveClicked();
    void onCancelClicked();
    void onRemoveClicked();
    void onCloseClicked();

private:
    enum class Mode { Browsing, Editing };
    void createControls();
    void layOut();
    void defineModes();
    void connectSignals();
    void reload();

    shell::ModeTable *m_modes = nullptr;
    shell::DataControl *Data1;
    shell::FlexGrid *MSFlexGrid1;
    shell::TextField *Text1; // treatment
    shell::TextField *Text2; // charge
    QPushButton *Command1;   // Add
    QPushButton *Command2;   // Change
    QPushButton *Command3;   // Save
    QPushButton *Command4;   // Cancel
    QPushButton *Command5;   // Remove
    QPushButton *Command6;   // Close
    QLayout *m_fields = nullptr;
};

} // namespace wardlyn::billing
