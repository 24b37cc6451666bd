#pragma once

#include "toolkit/screen.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QMdiArea;
class QMdiSubWindow;

namespace wardlyn::data {
class Database;
}

namespace wardlyn::shell {

class Services;

// Holds every screen of the main window: one instance per screen class.
class ScreenHost : public QObject
{
    Q_OBJECT
public:
    ScreenHost(Services &services, QMdiArea *area, QObject *parent = nullptr);
    // A host whose screens see the database alone (no password, default settings).
    ScreenHost(data::Database &database, QMdiArea *area, QObject *parent = nullptr);
    ~ScreenHost() override;

    Services &services() const { return *m_services; }
    data::Database &database() const;
    QMdiArea *area() const { return m_area; }

    // Creates the screen when needed, makes it visible and brings it to the front.
    template <class T> T *show()
    {
        T *s = obtain<T>();
        reveal(s);
        return s;
    }
    // Makes an existing screen visible and brings it to the front (a base
    // class showing itself, whatever its class).
    void show(Screen *screen) { reveal(screen); }
    // Access from another screen: creates the screen when needed (a screen
    // created this way becomes visible); an existing hidden screen stays hidden.
    template <class T> T *get() { return obtain<T>(); }
    // The screen if it exists, without creating it.
    template <class T> T *existing() const { return static_cast<T *>(find(key<T>())); }

    // A screen of a subsystem the caller may not include, by its name (the
    // name of its class): the menu routes, which know every subsystem,
    // register how each such screen is made.
    using Maker = std::function<Screen *(ScreenHost &)>;
    void registerScreen(const QString &name, const Maker &maker);
    // Creates the named screen when needed and shows it, as show<T>()
    // does. A name nobody registered is a fault of the program's code:
    // std::logic_error.
    Screen *show(const QString &name);

    void hide(Screen *screen);
    void unload(Screen *screen);
    // The screens that exist now, shown or hidden.
    QList<Screen *> screens() const;
    // Closes every screen without asking (the end of the program).
    void closeAll();

private:
    template <class T> static QString key() { return shortName(T::staticMetaObject.className()); }
    template <class T> T *obtain()
    {
        if (T *s = existing<T>())
            return s;
        // The new screen's constructor may already take the focus.
        noteWhereTheOperatorIs();
        T *s = new T(*this);
        adopt(s, key<T>());
        return s;
    }
    static QString shortName(const char *className);
    Screen *find(const QString &key) const;
    void adopt(Screen *screen, const QString &key);
    void reveal(Screen *screen);
    // Whether the screen is the main window's current one, where the
    // operator works.
    bool isCurrent(const Screen *screen) const;
    // Makes the screen the operator came from the current one again, with
    // the focus where his work there goes on; `leaving` has been hidden.
    void returnFrom(Screen *leaving);
    void watchArea();
    Screen *screenOf(QWidget *w) const;
    void noteActivated(QMdiSubWindow *window);
    // Notes the control the operator is on in the current screen, before
    // another screen takes the focus from it.
    void noteWhereTheOperatorIs();
    void noteFocus(QWidget *old, QWidget *now);
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<Services> m_ownServices;
    Services *m_services;
    QPointer<QMdiArea> m_area;
    QHash<QString, QPointer<Screen>> m_screens;
    QHash<QString, Maker> m_makers;
    // The screen the operator works in (the area's last active one).
    QPointer<Screen> m_current;
};

} // namespace wardlyn::shell
