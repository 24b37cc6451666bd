/*
 * Filters focus events so that only the operator's own moves count, by means of a counter that
 * each Quiet raises and lowers and counts() checks first.
 */
#include "toolkit/focus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMimeData>
#include <QWidget>

namespace wardlyn::shell {

namespace {

// A depth, not a flag: when Quiets nest, the end of an inner one leaves events silenced until the
// outermost goes.
int refocusDepth = 0;

} // namespace

bool paste::hasText(const QMimeData *content)
{
    return content && content->hasText() && !content->text().isEmpty();
}

bool focus::counts(const QWidget *self, const QFocusEvent *event)
{
    if (refocusDepth > 0)
        return false;
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        break;
    }
    if (event->type() == QEvent::FocusOut) {
        // The focus went to a window of its own (a message box, a printout).
        const QWidget *now = QApplication::focusWidget();
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return false;
        if (now && now->window() != self->window())
            return false;
    }
    return true;
}

void focus::refocus(QWidget *w)
{
    if (!w)
        return;
    // Must outlive the setFocus() call, which sends its focus events before it returns.
    Quiet quiet;
    w->setFocus(Qt::OtherFocusReason);
}

focus::Quiet::Quiet()
{
    ++refocusDepth;
}

focus::Quiet::~Quiet()
{
    --refocusDepth;
}

} // namespace wardlyn::shell
