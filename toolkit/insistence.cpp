#include "toolkit/insistence.h"

#include "toolkit/focus.h"
#include "toolkit/screen.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

namespace wardlyn::shell {

Insistence::Insistence(Screen *screen, QWidget *field, std::function<bool()> unfinished,
                       std::function<void()> remind)
    : QObject(screen), m_screen(screen), m_field(field), m_unfinished(std::move(unfinished)),
      m_remind(std::move(remind))
{
    connect(qApp, &QApplication::focusChanged, this, &Insistence::onFocusChanged);
}

bool Insistence::isInside(const QWidget *w) const
{
    if (!m_screen || !w)
        return false;
    if (w == m_screen || m_screen->isAncestorOf(w))
        return true;
    const QMdiSubWindow *window = m_screen->subWindow();
    return window && (w == window || window->isAncestorOf(w));
}

void Insistence::onFocusChanged(QWidget *, QWidget *now)
{
    if (!now || !m_screen || m_pending || m_bringing || isInside(now))
        return;
    // Another top-level window (a message box, a menu, a slip) holds the
    // focus only for a moment, and so does the menu bar (Alt and a letter):
    // the operator has not left yet; choosing an item that shows another
    // screen does.
    if (now->window() != m_screen->window() || qobject_cast<QMenuBar *>(now))
        return;
    if (!m_screen->isShown() || !m_unfinished())
        return;
    // Once the event that moved the focus is over: a menu item's screen
    // has been shown, a click has ended.
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        bringBack();
    });
}

bool Insistence::bringBack()
{
    if (!m_screen || m_bringing || m_speaking > 0)
        return false;
    QWidget *now = QApplication::focusWidget();
    const bool left = !isInside(now) && !qobject_cast<QMenuBar *>(now) &&
                      (!now || now->window() == m_screen->window());
    if (!left || !m_screen->isShown() || !m_unfinished()) {
        if (isInside(now))
            m_told = false;
        return false;
    }
    m_bringing = true;
    // In front first, so that the activation a message box gives back when
    // it closes returns here.
    m_screen->host().show(m_screen);
    if (!m_told && m_remind)
        m_remind();
    m_told = false;
    if (m_screen)
        m_screen->host().show(m_screen);
    focus::refocus(m_field);
    m_bringing = false;
    return true;
}

Insistence::Speaking::Speaking(Insistence &insistence) : m_insistence(insistence)
{
    ++m_insistence.m_speaking;
    m_insistence.m_told = true;
}

Insistence::Speaking::~Speaking()
{
    --m_insistence.m_speaking;
    // The check has sent the focus back; when something else took it
    // meanwhile (a window the activation went to as its box closed), the
    // operator is brought back without a second message.
    if (m_insistence.m_speaking == 0)
        QTimer::singleShot(0, &m_insistence, [i = &m_insistence] { i->bringBack(); });
}

} // namespace wardlyn::shell
