#include "toolkit/screen.h"

#include "toolkit/fields.h"
#include "toolkit/look.h"
#include "toolkit/navigatorkeys.h"
#include "toolkit/services.h"
#include "toolkit/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace wardlyn::shell {

Screen::Screen(ScreenHost &host) : QWidget(nullptr), m_host(host)
{
    look::apply(this);
    installNavigatorKeys(this);
}

void Screen::keyPressEvent(QKeyEvent *event)
{
    // A button that is not a dialog's default leaves Enter to its parents;
    // it reaches the screen here, and presses the button that has the focus.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto *button = qobject_cast<QAbstractButton *>(focusWidget());
    if (enter && button && button->isEnabled() && isAncestorOf(button) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

Services &Screen::services() const
{
    return m_host.services();
}

data::Database &Screen::database() const
{
    return m_host.database();
}

QMdiSubWindow *Screen::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void Screen::applySize()
{
    QWidget *w = subWindow() ? static_cast<QWidget *>(subWindow()) : this;
    QSize size = w->size();
    if (m_widthTwips > 0)
        size.setWidth(std::max(twipsToPixelsX(m_widthTwips, this), captionWidth()));
    if (m_heightTwips > 0)
        size.setHeight(twipsToPixelsY(m_heightTwips, this));
    if (m_fixedBorder)
        w->setFixedSize(size);
    else
        w->resize(size);
    // A screen that widens stays inside the main window.
    if (isShown())
        keepInsideArea();
}

void Screen::keepInsideArea()
{
    QMdiSubWindow *w = subWindow();
    QMdiArea *area = m_host.area();
    // Until the area is on screen its size means nothing.
    if (!w || !area || !area->isVisible())
        return;
    const QSize room = area->viewport()->size();
    if (room.isEmpty())
        return;
    QRect frame = w->geometry();
    if (frame.width() > room.width() || frame.height() > room.height()) {
        frame.setSize(frame.size().boundedTo(room));
        if (m_fixedBorder)
            w->setFixedSize(frame.size());
        else
            w->resize(frame.size());
    }
    const int x = std::clamp(frame.x(), 0, room.width() - frame.width());
    const int y = std::clamp(frame.y(), 0, room.height() - frame.height());
    if (QPoint(x, y) != frame.topLeft())
        w->move(x, y);
}

int Screen::captionWidth() const
{
    // The width at which the title bar shows the whole caption beside its
    // icon and buttons.
    const QMdiSubWindow *w = subWindow();
    if (!w || windowTitle().isEmpty())
        return 0;
    QStyleOptionTitleBar bar;
    bar.initFrom(w);
    bar.text = windowTitle();
    bar.titleBarFlags = w->windowFlags();
    bar.subControls = QStyle::SC_All;
    // As the window lays out its title bar: inside a border of 4 pixels.
    bar.rect =
        QRect(4, 4, w->width() - 8, w->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, w));
    const QRect label =
        w->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, w);
    const int text =
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle()) +
        8;
    return w->width() - label.width() + text;
}

void Screen::setFixedBorder()
{
    m_fixedBorder = true;
    if (QMdiSubWindow *w = subWindow())
        w->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    applySize();
}

void Screen::setSizeTwips(int width, int height)
{
    m_widthTwips = width;
    m_heightTwips = height;
    applySize();
}

void Screen::setWidthTwips(int width)
{
    m_widthTwips = width;
    applySize();
}

void Screen::setHeightTwips(int height)
{
    m_heightTwips = height;
    applySize();
}

void Screen::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    if (subWindow())
        subWindow()->setWindowTitle(caption);
}

void Screen::returnTo(QWidget *control)
{
    QWidget *w = control;
    while (w && !qobject_cast<Screen *>(w))
        w = w->parentWidget();
    m_cameFrom = static_cast<Screen *>(w);
    m_returnFocus = w ? control : nullptr;
}

void Screen::hideScreen()
{
    m_host.hide(this);
}

void Screen::unloadScreen()
{
    m_host.unload(this);
}

bool Screen::isShown() const
{
    // Visible within the main window, whether or not that is on screen.
    const QWidget *w = subWindow() ? static_cast<const QWidget *>(subWindow()) : this;
    return !w->isHidden() && !isHidden();
}

} // namespace wardlyn::shell
