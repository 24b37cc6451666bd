#pragma once

#include <QHash>
#include <QMdiArea>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QMdiArea;
class QMdiSubWindow;

namespace wardlyn::data {
class Database;
}

namespace wardlyn::shell {

class ScreenHost;
class Services;

// A data screen: a child window of the main window that exists at most once.
// The host creates it, runs load() once, and shows, hides or unloads it.
class Screen : public QWidget
{
    Q_OBJECT
public:
    explicit Screen(ScreenHost &host);

    ScreenHost &host() const { return m_host; }
    Services &services() const;
    data::Database &database() const;

    // Window size in twips (1/1440 inch), frame included.
    void setSizeTwips(int width, int height);
    void setWidthTwips(int width);
    void setHeightTwips(int height);
    int widthTwips() const { return m_widthTwips; }
    int heightTwips() const { return m_heightTwips; }

    void setCaption(const QString &caption);
    QString caption() const { return windowTitle(); }

    // A fixed border: the operator cannot resize the window, and it has no
    // minimise or maximise button. Call from load().
    void setFixedBorder();
    bool hasFixedBorder() const { return m_fixedBorder; }

    // Hides the screen, keeping all its state.
    void hideScreen();
    // Destroys the screen; the next show creates it anew.
    void unloadScreen();
    bool isShown() const;

    // When the operator leaves this screen next (it is hidden or unloaded
    // while he works in it), he goes back to the screen of `control`, on
    // `control`, rather than to where he was when this one was shown.
    void returnTo(QWidget *control);

    // The window that holds the screen inside the main window.
    QMdiSubWindow *subWindow() const;
    // Moves the window, and shrinks it when it is larger, so that all of it
    // lies inside the main window's area.
    void keepInsideArea();

protected:
    friend class ScreenHost;
    // The load step: size, record sets. Runs once, right after construction.
    virtual void load() {}
    // The window's close box: hides the screen unless a screen says otherwise.
    virtual void closeRequested() { hideScreen(); }
    // Enter on a focused button or option presses it, as Space does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applySize();
    // The least window width that shows the whole caption; 0 outside a
    // main window. A screen is never made narrower.
    int captionWidth() const;

    ScreenHost &m_host;
    int m_widthTwips = 0;
    int m_heightTwips = 0;
    bool m_fixedBorder = false;
    // The field that had the focus when the screen was hidden.
    QPointer<QWidget> m_restoreFocus;
    // The screen the operator was in when this one was shown over it: the
    // operator goes back there when this one is hidden or unloaded.
    QPointer<Screen> m_cameFrom;
    // The control there to go back to, when returnTo() named one.
    QPointer<QWidget> m_returnFocus;
    // The control of this screen that last had the focus.
    QPointer<QWidget> m_lastFocus;
};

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
