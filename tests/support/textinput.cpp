/*
 * Brings text into a field by sending it the Qt events that a right-click, a drag or an input
 * method would cause, so the field's own handlers decide what to take. Mouse and drag events go to
 * the inner widget textArea picks, input-method text to the focus widget. sendEvent delivers at
 * once, so the outcome can be checked on return.
 */
#include "textinput.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace wardlyn::test {

namespace {

// The widget under the mouse over the field's text.
QWidget *textArea(QWidget *field)
{
    // A combo box that is not editable has no line edit and receives the events itself.
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        return combo->lineEdit();
    if (auto *area = qobject_cast<QAbstractScrollArea *>(field))
        return area->viewport();
    return field;
}

} // namespace

bool pasteFromMenu(QWidget *field)
{
    QWidget *target = textArea(field);
    const QPoint at(4, 4);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &click);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        // Qt may append the shortcut to the item's text after a tab, so only the start is
        // compared.
        if (action->objectName() == QLatin1String("edit-paste") ||
            action->text().startsWith(QLatin1String("&Paste")))
            paste = action;
    }
    if (paste && paste->isEnabled())
        paste->trigger();
    menu->close();
    // True means the item exists: a disabled Paste also gives true, with nothing pasted.
    return paste != nullptr;
}

void dropText(QWidget *field, const QString &text)
{
    QWidget *target = textArea(field);
    QMimeData content;
    content.setText(text);
    // Two pixels inside the bottom right corner: a 200 by 24 area gives (198, 22).
    const QPoint at(target->width() - 2, target->height() - 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &content, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return;
    QDragMoveEvent move(at, Qt::CopyAction, &content, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &content, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

bool commitText(const QString &text)
{
    QWidget *to = QApplication::focusWidget();
    if (!to)
        return false;
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(to, &commit);
    return true;
}

} // namespace wardlyn::test
