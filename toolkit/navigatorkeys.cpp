#include "toolkit/navigatorkeys.h"

#include "toolkit/datacontrol.h"
#include "toolkit/flexgrid.h"

#include <QApplication>
#include <QCollator>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>

namespace wardlyn::shell {

namespace {

// Whether `w` shows a row of `navigator`: a field bound to it, or a grid
// over its record set.
bool showsRowOf(const DataControl *navigator, const QWidget *w)
{
    if (navigator->isBound(w))
        return true;
    const auto *grid = qobject_cast<const FlexGrid *>(w);
    return grid && grid->recordSet() == &navigator->recordset();
}

void press(QWidget *screen, QToolButton *(DataControl::*button)() const)
{
    DataControl *navigator = navigatorFor(screen, QApplication::focusWidget());
    // A disabled navigator (or one in a disabled frame) ignores the click.
    if (navigator)
        (navigator->*button)()->click();
}

} // namespace

DataControl *navigatorFor(const QWidget *screen, const QWidget *focus)
{
    QList<DataControl *> navigators = screen->findChildren<DataControl *>();
    // The focused widget may be a part of its field (a combo box's line).
    for (const QWidget *w = focus; w && w != screen; w = w->parentWidget()) {
        for (DataControl *d : navigators) {
            if (showsRowOf(d, w))
                return d->isVisibleTo(screen) ? d : nullptr;
        }
    }
    navigators.removeIf([screen](const DataControl *d) { return !d->isVisibleTo(screen); });
    if (navigators.isEmpty())
        return nullptr;
    QCollator byName;
    byName.setNumericMode(true);
    return *std::min_element(navigators.cbegin(), navigators.cend(),
                             [&byName](const DataControl *a, const DataControl *b) {
                                 return byName.compare(a->objectName(), b->objectName()) < 0;
                             });
}

void installNavigatorKeys(QWidget *screen)
{
    const std::pair<QKeyCombination, QToolButton *(DataControl::*)() const> keys[] = {
        {Qt::CTRL | Qt::Key_PageDown, &DataControl::nextButton},
        {Qt::CTRL | Qt::Key_PageUp, &DataControl::previousButton},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown, &DataControl::lastButton},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp, &DataControl::firstButton}};
    for (const auto &[key, button] : keys) {
        auto *shortcut = new QShortcut(QKeySequence(key), screen);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, screen,
                         [screen, button = button] { press(screen, button); });
    }
}

} // namespace wardlyn::shell
