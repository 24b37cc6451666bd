#pragma once

#include <QMdiArea>
#include <QPointer>
#include <QString>
#include <QWidget>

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

} // namespace wardlyn::shell

// The host that makes and keeps every screen.
#include "toolkit/screenhost.h"
