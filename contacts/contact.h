#pragma once

#include "shell/toolkit/screen.h"

#include <QStringList>

#include <memory>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace wardlyn::data {
class RecordSet;
}

namespace wardlyn::shell {
class ComboField;
class DataControl;
class MemoField;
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

    QFrame *Frame1;
    QLabel *Label1; // title
    QLabel *Label2; // asterisks
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label7;
    QLabel *Label8;
    QFrame *Line1;
    shell::TextField *Text1;   // NAME
    shell::ComboField *Combo1; // CATAGORY
    shell::MemoField *Text2;   // ADDRESS
    shell::TextField *Text3;   // PHONE NUMBER
    shell::ComboField *Combo2; // category search
    QListWidget *List1;        // names of the category searched
    shell::DataControl *Data1;
    QPushButton *Command1; // ADD
    QPushButton *Command2; // SAVE
    QPushButton *Command3; // UPDATE
    QPushButton *Command4; // DELETE
    QPushButton *Command5; // End

    static const QStringList &categories();

protected:
    void load() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onAddClicked();
    void onSaveClicked();
    void onUpdateClicked();
    void onDeleteClicked();
    void onEndClicked();
    void onData1Validate(int action, bool *save);
    void onCombo2Click();
    void onCombo2Change();
    void onList1CurrentRowChanged(int row);
    void onList1ItemClicked(QListWidgetItem *item);
    void onNameLostFocus();
    void onCategoryLostFocus();
    void onAddressLostFocus();
    void onPhoneLostFocus();

private:
    enum class Mode { Opened, Entering, Browsing };
    void setMode(Mode mode);
    void setFieldsLocked(bool locked);
    void searchCategory();
    void chooseName(int row);
    bool rowIsUnsaved() const;

    // Lists a category without moving Data1 while its row holds unsaved work.
    std::unique_ptr<data::RecordSet> m_lookup;
    bool m_filling = false;
    bool m_rowChangedThisPress = false;
};

} // namespace wardlyn::contacts
