#pragma once

#include "toolkit/handovers.h"
#include "toolkit/screen.h"

class QButtonGroup;
class QGridLayout;
class QPushButton;
class QRadioButton;

namespace wardlyn::shell {
class DataControl;
class FlexGrid;
class ListField;
class TextField;
} // namespace wardlyn::shell

namespace wardlyn::records {

// The record lookup: finds a patient by name among those still admitted
// ("Current Record") or those discharged ("Old Record"), lists the patient
// IDs that match and shows a chosen patient's bed moves and tests in two
// grids. It only reads.
class Oldrecord : public shell::Screen, public shell::ShowsPatient
{
    Q_OBJECT
public:
    explicit Oldrecord(shell::ScreenHost &host);

    // Another screen's hand-over: the lookup as the operator leaves it after
    // finding the admitted patient by his name and choosing his ID.
    void showPatient(const QString &patientId, const QString &name) override;

protected:
    void load() override;
    void closeRequested() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onText1LostFocus();
    void onList1Click();
    void onCommand1Click();

private:
    void createControls();
    void layOut();
    void connectSignals();

    QRadioButton *Option2; // Current Record
    QRadioButton *Option1; // Old Record
    QButtonGroup *m_options;
    shell::TextField *Text1; // the name looked for
    shell::ListField *List1; // the patient IDs found
    shell::FlexGrid *MSFlexGrid1;
    shell::FlexGrid *MSFlexGrid2;
    QPushButton *Command1;     // End
    shell::DataControl *Data1; // AInt, searched by name
    shell::DataControl *Data2; // the bed moves shown
    shell::DataControl *Data3; // the tests shown
    QWidget *m_top;
    QGridLayout *m_nameRow;
};

} // namespace wardlyn::records
