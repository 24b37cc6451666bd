#pragma once

#include <QObject>

#include <functional>
#include <optional>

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
// are judged one by one, as keys are, and those that pass go in. Text that
// arrives in one go - a paste by the keyboard or the context menu, a drop,
// the middle-button paste of the selection - goes in whole when every
// character of it would pass typed and the field has room for all of it,
// and otherwise not at all; the note beside the field (notice.h) says why.
//
// The filter sees the events of a one-line text box (QLineEdit, also that of
// a combo box); a MemoField asks it from insertFromMimeData. A field has one
// filter: installing another rule changes the rule of the one it has.
class KeyFilter : public QObject
{
    Q_OBJECT
public:
    using Pass = std::function<bool(int code)>;
    KeyFilter(Pass pass, QObject *parent);
    void setPass(Pass pass) { m_pass = std::move(pass); }
    // What the field takes, in a sentence for the note beside it ("Amounts
    // are whole numbers."). With `keys` a refused typed key is told as well,
    // not only refused text that arrives in one go.
    void setRule(const QString &rule, bool keys);
    // Whole numbers: after a typed decimal point ("." or the system's) the
    // digits typed next are refused too, and not joined to the number, until
    // Backspace takes the refused point back (the field's text and cursor
    // otherwise unmoved); any other edit, a move of the cursor or the focus
    // leaving ends it. A "," that groups thousands is refused alone.
    void setWholeNumbers(bool on) { m_whole = on; }

    // Whether text arriving in one go may go into the field by the rule;
    // never when it is empty.
    bool admitsPaste(const QString &text) const;
    // And whether the field has room for it; when it may not go in, the
    // note beside the field says why if `tell`.
    bool takesPaste(const QString &text, bool tell) const;
    // The filter installed on field, nullptr when it has none.
    static const KeyFilter *of(const QObject *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The field the filter guards (its parent), for the note and the room.
    QWidget *field() const;
    bool refusesKey(QObject *watched, const QKeyEvent *key);
    void keepTyped(QInputMethodEvent *event);
    // The characters of `typed` the rule passes; of a whole number, none
    // after a point, which `point` gives (null: none).
    QString kept(const QString &typed, QChar *point);
    void showMenu(QLineEdit *edit, const QPoint &at) const;
    void tell(const QString &text) const;
    // The point refused last, while the field stands as it was then.
    bool holdsPoint() const;
    void holdPoint(QChar point);

    Pass m_pass;
    QString m_rule;
    bool m_tellsKeys = false;
    bool m_whole = false;
    struct Hold
    {
        QChar point;
        QString text;
        int cursor = -1;
    };
    std::optional<Hold> m_hold;
};

// Whether text arriving in one go may go into field, by its filter and its
// room; true for a field without a filter. takePaste also tells why not,
// beside the field.
bool pasteAdmitted(const QObject *field, const QString &text);
bool takePaste(const QObject *field, const QString &text);

// Digits 0-9 and backspace pass; every other typed character is swallowed.
void installDigitFilter(QWidget *field);
// Digits 0-9 and line breaks are swallowed; every other key passes. A name
// pasted with a digit, a tab or a line break in it is not taken.
void installNameFilter(QWidget *field);
// Amounts and day counts: digits and backspace pass, and the note beside
// the field tells at once that the numbers are whole, when any other key is
// swallowed (the note stays until the focus leaves); a decimal point holds
// back the digits typed after it (see setWholeNumbers). `noun` heads the note: "Amounts", "Days".
void installWholeNumberFilter(QWidget *field, const QString &noun, KeyFilter::Pass pass = nullptr);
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
