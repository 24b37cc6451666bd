#pragma once

#include <QObject>

#include <functional>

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

} // namespace wardlyn::shell
