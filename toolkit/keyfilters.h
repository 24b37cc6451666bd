#pragma once

#include <QObject>

#include <functional>

class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QPoint;
class QWidget;

namespace wardlyn::shell {

// Key-press filtering by character code, as typed keys arrive: the function
// gets the code of the character (backspace is 8) and returns false to
// swallow the key. Keys that produce no character (arrows, Tab, Delete,
// function keys) always pass.
//
// Text that reaches the field by any other way is held to the same rule.
// Characters typed by one key or through an input method several at once
// are judged one by one, as keys are, and those that pass go in. Text that arrives in one go - a
// paste by the keyboard or the context menu, a drop, the middle-button paste of the selection -
// counts as the paste key, Ctrl+V (code 22): a filter that passes that key takes the text as it is;
// one that swallows it takes the text only when it would pass every character of it typed, and
// otherwise nothing of it.
//
// The filter sees the events of a one-line text box (QLineEdit, also that of
// a combo box); a MemoField asks it from insertFromMimeData.
class KeyFilter : public QObject
{
    Q_OBJECT
public:
    using Pass = std::function<bool(int code)>;
    KeyFilter(Pass pass, QObject *parent);

    // Whether text arriving in one go may go into the field; never when it
    // is empty.
    bool admitsPaste(const QString &text) const;
    // The filter installed on field, nullptr when it has none.
    static const KeyFilter *of(const QObject *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool refusesKey(QObject *watched, const QKeyEvent *key) const;
    void keepTyped(QInputMethodEvent *event) const;
    void showMenu(QLineEdit *edit, const QPoint &at) const;
    Pass m_pass;
};

// Whether text arriving in one go may go into field, by its filter; true for
// a field without one.
bool pasteAdmitted(const QObject *field, const QString &text);

// Digits 0-9 and backspace pass; every other typed character is swallowed.
void installDigitFilter(QWidget *field);
// Digits 0-9 are swallowed; every other key passes.
void installNameFilter(QWidget *field);
// Any rule of the caller's, on a field or on a whole window.
void installKeyFilter(QWidget *target, KeyFilter::Pass pass);

bool digitKey(int code);
bool nameKey(int code);

// A window that sees every key before its fields do (key preview): a key
// press that `takes` accepts, in the window or in any child it has now,
// runs `act` and goes no further, and no field makes a shortcut of it
// (copy, select all).
void previewKeys(QWidget *window, std::function<bool(const QKeyEvent *)> takes,
                 std::function<void()> act);

} // namespace wardlyn::shell
