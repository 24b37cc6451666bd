#pragma once

#include "toolkit/screen.h"

class QButtonGroup;
class QGridLayout;
class QPushButton;
class QRadioButton;

namespace wardlyn::shell {
class ComboField;
class DataControl;
class FlexGrid;
class ModeTable;
} // namespace wardlyn::shell

namespace wardlyn::beds {

// The vacancy search: the vacant beds of the register, narrowed by section,
// by ward or by both in a search panel right of the list. It only reads.
class Vacancy : public shell::Screen
{
    Q_OBJECT
public:
    explicit Vacancy(shell::ScreenHost &host);

protected:
    void load() override;

private Q_SLOTS:
    void onSearchClicked();
    void onByGenderClicked();
    void onByWardClicked();
    void onByGenderAndWardClicked();
    void onOkClicked();
    void onEndClicked();

private:
    // Which of the search panel's combo boxes are shown.
    enum class Mode { Listing, ByGender, ByWard, ByGenderAndWard };

    void createControls();
    void layOut();
    void defineModes();
    void connectSignals();

    QWidget *m_list;
    shell::FlexGrid *MSFlexGrid1;
    QPushButton *Command2; // Search
    QPushButton *Command3; // End

    // The search panel.
    QWidget *m_panel;
    QRadioButton *Option2; // By Gender
    QRadioButton *Option1; // By Ward
    QRadioButton *Option3; // By Gender and Ward
    QButtonGroup *m_options;
    QGridLayout *m_combos;
    shell::ComboField *Combo1; // gender section
    shell::ComboField *Combo2; // ward letter
    QPushButton *Command1;     // Ok
    shell::DataControl *Data1;
    shell::ModeTable *m_modes;
};

} // namespace wardlyn::beds
