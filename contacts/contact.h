#pragma once

#include "toolkit/screen.h"

#include <QStringList>

#include <memory>

class QFrame;
class QGridLayout;
class QPushButton;

namespace wardlyn::data {
class RecordSet;
}

namespace wardlyn::shell {
class ComboField;
class DataControl;
class ListField;
class MemoField;
class ModeTable;
class TextField;
} // namespace wardlyn::shell

namespace wardlyn::contacts {

// The contact diary: the desk's outside contacts (blood banks, suppliers,
// other hospitals) in the table Contact, browsed with the navigator, added,
// updated, deleted and listed by category.
class Contact : public shell::Screen
{
    Q_OBJECT
public:
    explicit Contact(shell::ScreenHost &host);
    ~Contact() override;

    static const QStringList &categories();

protected:
    void load() override;

private Q_SLOTS:
    void onAddClicked();
    void onSaveClicked();
    void onUpdateClicked();
    void onDeleteClicked();
    void onEndClicked();
    void onData1Validate(int action, bool *save);
    void onCombo2Click();
    void onCombo2Change();
    void onList1Click();
    void onNameLostFocus();
    void onCategoryLostFocus();
    void onAddressLostFocus();
    void onPhoneLostFocus();

private:
    enum class Mode { Opened, Entering, Browsing };

    void createControls();
    void layOut();
    void defineModes();
    void connectSignals();
    void searchCategory();
    // The names of the contacts of Combo2's category in `set`, in stored
    // order; the walk moves the set's current row.
    QStringList namesIn(data::RecordSet &set) const;
    void relistNames();
    bool rowIsUnsaved() const;

    QFrame *Frame1;
    shell::DataControl *Data1;
    shell::TextField *Text1;   // NAME
    shell::ComboField *Combo1; // CATAGORY
    shell::MemoField *Text2;   // ADDRESS
    shell::TextField *Text3;   // PHONE NUMBER
    QGridLayout *m_fields;
    shell::ComboField *Combo2; // category search
    shell::ListField *List1;   // names of the category searched
    QPushButton *Command1;     // ADD
    QPushButton *Command2;     // SAVE
    QPushButton *Command3;     // UPDATE
    QPushButton *Command4;     // DELETE
    QPushButton *Command5;     // End
    shell::ModeTable *m_modes;

    // Lists a category without moving Data1 while its row holds unsaved work.
    std::unique_ptr<data::RecordSet> m_lookup;
};

} // namespace wardlyn::contacts
