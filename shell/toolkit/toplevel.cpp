/*
 * Ties a new top-level window to an owner through the native transient-parent link. The active
 * window is tried first, then a visible main window; with neither, the window stays without an
 * owner.
 */
#include "shell/toolkit/toplevel.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>
#include <QWindow>

namespace wardlyn::shell {

namespace {

QWindow *ownerOf(const QWidget *window)
{
    const QWidget *active = QApplication::activeWindow();
    if (active && active != window && active->windowHandle()) {
        QWindow *w = active->windowHandle();
        // Goes one step up, so a slip opened from another slip becomes its sibling, not its child.
        return w->transientParent() ? w->transientParent() : w;
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != window && qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w->windowHandle();
    }
    return nullptr;
}

} // namespace

void keepAboveOwner(QWidget *window)
{
    QWindow *owner = ownerOf(window);
    window->winId(); // the native window, to be told its owner
    if (owner && window->windowHandle())
        window->windowHandle()->setTransientParent(owner);
}

} // namespace wardlyn::shell
