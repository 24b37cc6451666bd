#include "toolkit/screenhost.h"

#include "data/fault.h"
#include "toolkit/focus.h"
#include "toolkit/services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace wardlyn::shell {

ScreenHost::ScreenHost(Services &services, QMdiArea *area, QObject *parent)
    : QObject(parent), m_services(&services), m_area(area)
{
    watchArea();
}

ScreenHost::ScreenHost(data::Database &database, QMdiArea *area, QObject *parent)
    : QObject(parent), m_ownServices(std::make_unique<DatabaseServices>(database)),
      m_services(m_ownServices.get()), m_area(area)
{
    watchArea();
}

void ScreenHost::watchArea()
{
    if (!m_area)
        return;
    // A smaller main window keeps its screens inside too.
    m_area->viewport()->installEventFilter(this);
    // Where the operator was, for when he comes back.
    connect(m_area, &QMdiArea::subWindowActivated, this, &ScreenHost::noteActivated);
    connect(qApp, &QApplication::focusChanged, this, &ScreenHost::noteFocus);
}

Screen *ScreenHost::screenOf(QWidget *w) const
{
    for (; w; w = w->parentWidget()) {
        if (auto *s = qobject_cast<Screen *>(w))
            return &s->host() == this ? s : nullptr;
    }
    return nullptr;
}

void ScreenHost::noteActivated(QMdiSubWindow *window)
{
    // The area reports no window while a message box is up; the operator
    // is still in the screen he was in.
    Screen *now = window ? screenOf(window->widget()) : nullptr;
    if (!now || now == m_current)
        return;
    // Coming back from a screen that has just been hidden, the operator
    // keeps the way back he had: A shown over B over C returns C, B, A.
    if (m_current && m_current->isShown()) {
        now->m_cameFrom = m_current;
        now->m_returnFocus = nullptr;
    }
    m_current = now;
}

void ScreenHost::noteWhereTheOperatorIs()
{
    // The screen's own record of its focus field is set at once by every
    // focus move, also one that a message box has kept from arriving;
    // the area clears it when it deactivates the window.
    QMdiSubWindow *w = m_area ? m_area->currentSubWindow() : nullptr;
    Screen *s = w ? screenOf(w->widget()) : nullptr;
    QWidget *f = s ? s->focusWidget() : nullptr;
    if (f && s->isAncestorOf(f))
        s->m_lastFocus = f;
}

void ScreenHost::noteFocus(QWidget *, QWidget *now)
{
    // Noted as it happens: the area takes the focus out of a window it
    // deactivates.
    if (Screen *s = screenOf(now))
        s->m_lastFocus = now;
}

data::Database &ScreenHost::database() const
{
    return m_services->database();
}

ScreenHost::~ScreenHost()
{
    closeAll();
}

QString ScreenHost::shortName(const char *className)
{
    const QString name = QString::fromLatin1(className);
    const int at = name.lastIndexOf(QLatin1String("::"));
    return at < 0 ? name : name.mid(at + 2);
}

void ScreenHost::registerScreen(const QString &name, const Maker &maker)
{
    m_makers.insert(name, maker);
}

Screen *ScreenHost::show(const QString &name)
{
    Screen *screen = find(name);
    if (!screen) {
        const auto maker = m_makers.constFind(name);
        expect(maker != m_makers.constEnd(), "ScreenHost",
               QStringLiteral("no screen registered as %1").arg(name));
        screen = (*maker)(*this);
    }
    reveal(screen);
    return screen;
}

Screen *ScreenHost::find(const QString &key) const
{
    return m_screens.value(key).data();
}

void ScreenHost::adopt(Screen *screen, const QString &key)
{
    if (screen->objectName().isEmpty())
        screen->setObjectName(key);
    m_screens.insert(key, screen);
    QMdiSubWindow *window = nullptr;
    if (m_area) {
        window = m_area->addSubWindow(screen);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setWindowTitle(screen->windowTitle());
        // A click on a part of the screen that takes no focus (a label, the
        // ground, a navigator button) must leave the focus where it is, or
        // the field that has it would run its lost-focus check. The press
        // still brings the window to the front (see eventFilter).
        window->setFocusPolicy(Qt::NoFocus);
        window->installEventFilter(this);
    }
    screen->load();
    if (window) {
        window->setWindowTitle(screen->windowTitle());
        screen->applySize();
    }
    // A screen that comes into being is visible at once.
    reveal(screen);
}

namespace {

// A control the operator can move to with Tab inside `screen` now.
bool canTakeFocus(const QWidget *w, const QWidget *screen)
{
    return w && screen->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(screen) &&
           (w->focusPolicy() & Qt::TabFocus);
}

// The control of `screen` the focus goes to: `from` itself when it can take
// the focus, else the next one after it in the field order, else the first.
QWidget *focusTarget(QWidget *screen, QWidget *from)
{
    if (canTakeFocus(from, screen))
        return from;
    QWidget *start = from && screen->isAncestorOf(from) ? from : screen;
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
        if (canTakeFocus(w, screen))
            return w;
    return nullptr;
}

} // namespace

void ScreenHost::reveal(Screen *screen)
{
    noteWhereTheOperatorIs();
    if (QMdiSubWindow *w = screen->subWindow()) {
        screen->show();
        w->show();
        // The area placed the window before the screen's load step gave it
        // its size: a window near the right or bottom edge may reach beyond.
        screen->keepInsideArea();
        w->raise();
        if (m_area)
            m_area->setActiveSubWindow(w);
    } else {
        screen->show();
        screen->raise();
    }
    // Shown again, the screen takes the focus back where it was left.
    QWidget *restore = screen->m_restoreFocus;
    screen->m_restoreFocus = nullptr;
    // The window's activation has already moved the focus in (the field
    // the operator left runs its checks); the step to the remembered field
    // is quiet, so the first field, which took the focus only in passing,
    // runs none.
    if (restore && restore->isEnabled() && restore->isVisibleTo(screen)) {
        focus::refocus(restore);
        return;
    }
    // A screen whose first controls are disabled would open with the focus
    // nowhere: it goes to the first control that can take it.
    if (screen->subWindow() && !canTakeFocus(screen->focusWidget(), screen))
        focus::refocus(focusTarget(screen, nullptr));
}

bool ScreenHost::isCurrent(const Screen *screen) const
{
    return m_area && screen->subWindow() && m_area->currentSubWindow() == screen->subWindow();
}

void ScreenHost::returnFrom(Screen *leaving)
{
    // Back to the screen it was shown over, or else to the one in front.
    Screen *back = leaving->m_cameFrom;
    if (!back || back == leaving || !back->isShown()) {
        back = nullptr;
        const QList<QMdiSubWindow *> windows = m_area->subWindowList(QMdiArea::StackingOrder);
        for (auto it = windows.crbegin(); it != windows.crend() && !back; ++it) {
            auto *s = qobject_cast<Screen *>((*it)->widget());
            if (s && s != leaving && s->isShown())
                back = s;
        }
    }
    if (!back)
        return;
    // The focus goes on from the control the operator was on there; one
    // that has been disabled meanwhile passes it on along the field order.
    QWidget *was = back == leaving->m_cameFrom && leaving->m_returnFocus
                       ? leaving->m_returnFocus.data()
                       : back->m_lastFocus.data();
    leaving->m_returnFocus = nullptr;
    m_area->setActiveSubWindow(back->subWindow());
    focus::refocus(focusTarget(back, was));
}

namespace {

// Hiding the window that holds the focus makes Qt pass the focus on along
// the focus chain, which can land on a field of the very screen being
// hidden; that field would then run its lost-focus check, out of sight,
// each time the focus moves. The focus is dropped instead.
QWidget *dropFocusWithin(QWidget *top)
{
    QWidget *f = QApplication::focusWidget();
    if (f && (f == top || top->isAncestorOf(f))) {
        f->clearFocus();
        return f;
    }
    return nullptr;
}

} // namespace

void ScreenHost::hide(Screen *screen)
{
    focus::Quiet quiet;
    if (QWidget *had = dropFocusWithin(
            screen->subWindow() ? static_cast<QWidget *>(screen->subWindow()) : screen))
        screen->m_restoreFocus = had;
    if (QMdiSubWindow *w = screen->subWindow()) {
        const bool current = isCurrent(screen);
        w->hide();
        if (current)
            returnFrom(screen);
    } else {
        screen->hide();
    }
}

void ScreenHost::unload(Screen *screen)
{
    focus::Quiet quiet;
    for (auto it = m_screens.begin(); it != m_screens.end(); ++it) {
        if (it.value() == screen) {
            m_screens.erase(it);
            break;
        }
    }
    QWidget *top = screen->subWindow() ? static_cast<QWidget *>(screen->subWindow()) : screen;
    dropFocusWithin(top);
    const bool current = isCurrent(screen);
    top->hide();
    if (current)
        returnFrom(screen);
    // The screen may be unloading itself from one of its own handlers.
    top->deleteLater();
}

QList<Screen *> ScreenHost::screens() const
{
    QList<Screen *> out;
    for (const QPointer<Screen> &s : m_screens)
        if (s)
            out << s.data();
    return out;
}

void ScreenHost::closeAll()
{
    focus::Quiet quiet;
    const auto screens = m_screens;
    m_screens.clear();
    for (const QPointer<Screen> &s : screens) {
        if (!s)
            continue;
        QWidget *top = s->subWindow() ? static_cast<QWidget *>(s->subWindow()) : s.data();
        top->hide();
        delete top;
    }
}

bool ScreenHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_area && watched == m_area->viewport()) {
        for (Screen *s : screens())
            if (s->isShown())
                s->keepInsideArea();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && m_area) {
        auto *window = qobject_cast<QMdiSubWindow *>(watched);
        if (window && m_area->activeSubWindow() != window)
            m_area->setActiveSubWindow(window);
    }
    if (event->type() == QEvent::Close) {
        auto *window = qobject_cast<QMdiSubWindow *>(watched);
        if (auto *screen = window ? qobject_cast<Screen *>(window->widget()) : nullptr) {
            event->ignore();
            screen->closeRequested();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace wardlyn::shell
