#include "toolkit/toplevel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace wardlyn::shell {

namespace {

QWindow *ownerOf(const QWidget *window)
{
    const QWidget *active = QApplication::activeWindow();
    if (active && active != window && active->windowHandle()) {
        QWindow *w = active->windowHandle();
        return w->transientParent() ? w->transientParent() : w;
    }
    QWidget *main = mainWindow(window);
    return main ? main->windowHandle() : nullptr;
}

// Whether a window of the program is active now, as the operator sees it: a
// window that has just been hidden may still be reported active for a while.
bool anyWindowActive()
{
    const QWidget *active = QApplication::activeWindow();
    return active && active->isVisible();
}

// Gives the activation back to one window for a moment after a close: the
// window system may report the program inactive more than once while the
// closed window goes (its destruction, a window manager's late focus moves).
class ActivationReturn : public QObject
{
public:
    static ActivationReturn &instance()
    {
        // Owned by the application object, made anew should that be.
        static QPointer<ActivationReturn> keeper;
        if (!keeper)
            keeper = new ActivationReturn(qApp);
        return *keeper;
    }

    // The window being given the activation back, while that goes on.
    QWidget *target() const
    {
        return m_timer.isActive() && m_target && m_target->isVisible() ? m_target.data() : nullptr;
    }

    void start(QWidget *target)
    {
        m_target = target;
        m_until = QDeadlineTimer(kSettleMs);
        m_shown.clear();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                m_shown << w;
        }
        target->activateWindow();
        m_timer.start();
    }

private:
    static constexpr int kSettleMs = 1000;
    static constexpr int kCheckMs = 20;

    explicit ActivationReturn(QObject *parent) : QObject(parent)
    {
        m_timer.setInterval(kCheckMs);
        connect(&m_timer, &QTimer::timeout, this, &ActivationReturn::check);
    }

    void check()
    {
        if (!m_target || !m_target->isVisible() || m_until.hasExpired()) {
            m_timer.stop();
            return;
        }
        // A box or popup that has come up since takes the activation itself.
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return;
        // So does a window opened since (a slip): it is not given back to
        // the one before while its own activation is on the way.
        if (newWindowShown()) {
            m_timer.stop();
            return;
        }
        if (!anyWindowActive())
            m_target->activateWindow();
    }

    bool newWindowShown() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            const bool window = type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
            if (window && w->isVisible() && w != m_target && !m_shown.contains(w))
                return true;
        }
        return false;
    }

    QPointer<QWidget> m_target;
    QList<QPointer<QWidget>> m_shown; // the windows shown when the return began
    QDeadlineTimer m_until;
    QTimer m_timer;
};

} // namespace

void keepAboveOwner(QWidget *window)
{
    QWindow *owner = ownerOf(window);
    window->winId(); // the native window, to be told its owner
    if (owner && window->windowHandle())
        window->windowHandle()->setTransientParent(owner);
}

QWidget *mainWindow(const QWidget *except)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != except && qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

QWidget *workingWindow()
{
    if (anyWindowActive())
        return QApplication::activeWindow();
    if (QWidget *w = ActivationReturn::instance().target())
        return w;
    return mainWindow();
}

void giveActivationBack(QWidget *previous)
{
    if (anyWindowActive() && QApplication::activeWindow() != previous)
        return;
    QWidget *target = previous && previous->isVisible() ? previous : workingWindow();
    if (target)
        ActivationReturn::instance().start(target);
}

} // namespace wardlyn::shell
