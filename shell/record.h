#pragma once

#include <QHash>
#include <QMainWindow>

#include <functional>

class QAction;
class QMdiArea;
class QMenu;

namespace wardlyn::data {
class Database;
}

namespace wardlyn::shell {

class ScreenHost;
class Services;

// The main window: holds every screen as a child window and carries the
// menus that open them.
class Record : public QMainWindow
{
    Q_OBJECT
public:
    explicit Record(Services &services, QWidget *parent = nullptr);
    ~Record() override;

    ScreenHost &host() const { return *m_host; }
    QMdiArea *area() const { return m_area; }

    // The menu item of that name (mnuAdInt, mnuExit, ...), or nullptr.
    QAction *action(const QString &name) const;
    QMenu *menu(const QString &name) const;

    // Routes a menu item to what it opens and enables it.
    void route(const QString &name, std::function<void(ScreenHost &)> open);

    // A line at the foot of the window (`noticeText`) that tells the
    // operator what he should see to, with a button (`noticeButton`) that
    // does it; it stays until hideNotice. It takes neither the keyboard nor
    // the activation from the screens.
    void showNotice(const QString &text, const QString &action, std::function<void()> act);
    void hideNotice();

Q_SIGNALS:
    // The operator chose Exit.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();

    QMdiArea *m_area;
    ScreenHost *m_host;
    QHash<QString, QAction *> m_actions;
    std::function<void()> m_noticeAct;
    QHash<QString, QMenu *> m_menus;
};

} // namespace wardlyn::shell
