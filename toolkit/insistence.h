#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace wardlyn::shell {

class Screen;

// Keeps the operator in a screen while its work there is unfinished:
// whatever way the focus leaves it for another part of the main window (a
// menu item that shows another screen, Ctrl+Tab or Ctrl+F6 between the
// child windows, a click on another window or on the main window), the
// screen is brought to the front again with the focus on `field`, after
// `remind` has told the operator why. A message box, a menu or a slip taking
// the focus for a moment is not leaving.
//
// The screen's own checks may tell the operator first (a lost-focus check
// that speaks and sends the focus back): while a Speaking exists nothing is
// done here, and a leave that such a check has answered is not told twice.
class Insistence : public QObject
{
    Q_OBJECT
public:
    Insistence(Screen *screen, QWidget *field, std::function<bool()> unfinished,
               std::function<void()> remind);

    // Brings the operator back now if he has left while the work is
    // unfinished; true when he had.
    bool bringBack();

    // Marks a check of the screen's own that tells the operator and keeps
    // him in the screen.
    class Speaking
    {
    public:
        explicit Speaking(Insistence &insistence);
        ~Speaking();
        Speaking(const Speaking &) = delete;
        Speaking &operator=(const Speaking &) = delete;

    private:
        Insistence &m_insistence;
    };

private:
    void onFocusChanged(QWidget *old, QWidget *now);
    bool isInside(const QWidget *w) const;

    QPointer<Screen> m_screen;
    QPointer<QWidget> m_field;
    std::function<bool()> m_unfinished;
    std::function<void()> m_remind;
    int m_speaking = 0;
    bool m_told = false;     // the screen's own check spoke for this leave
    bool m_pending = false;  // a return is queued
    bool m_bringing = false; // a return is under way
};

} // namespace wardlyn::shell
