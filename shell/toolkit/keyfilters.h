#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace wardlyn::shell {

// Key-press filtering by character code, as typed keys arrive: the function
// gets the code of the character (backspace is 8) and returns false to
// swallow the key. Keys that produce no character (arrows, Tab, Delete,
// function keys) always pass.
class KeyFilter : public QObject
{
    Q_OBJECT
public:
    using Pass = std::function<bool(int code)>;
    KeyFilter(Pass pass, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Pass m_pass;
};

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
