/*
 * Builds the main window: a menu bar made from a table, an area for the screens with a painted
 * background, and a status bar that serves as the notice line. Items that open something start
 * disabled; route() enables one and connects it to a function that receives the ScreenHost. The
 * Exit item and closing the window both end in exitRequested, and what ending means is left to
 * whoever is connected. Menus, actions and the notice's widgets are all found again by name, so
 * those names have to stay in step.
 */
#include "shell/record.h"
#include "data/fault.h"

#include "shell/pictures.h"
#include "toolkit/screen.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>

namespace wardlyn::shell {

namespace {

// The area where the screens appear, with the background picture scaled to it.
class BackgroundArea : public QMdiArea
{
public:
    using QMdiArea::QMdiArea;

protected:
    // Paints the picture anew for each viewport size instead of stretching an old one. A brush
    // repeats its pixmap, so only a picture of exactly the viewport's size appears once. With an
    // empty viewport there is nothing to paint on, and the previous background stays.
    void resizeEvent(QResizeEvent *event) override
    {
        QMdiArea::resizeEvent(event);
        if (viewport()->size().isEmpty())
            return;
        setBackground(
            QBrush(backgroundPicture(viewport()->size(), viewport()->devicePixelRatioF())));
    }
};

// One row of the menu table. The name becomes both the object name and the key for action() and
// menu(), so it must be unique.
struct Item
{
    // The parent's own row must come earlier in the table, since buildMenus() looks the menu up
    // while it goes through the rows.
    const char *parent; // nullptr: on the menu bar
    const char *name;
    const char *caption;
    // Tested before the parent, so a row with this set goes on the menu bar.
    bool submenu;
};

// The menu tree in order: top-level entries, then each submenu's items.
constexpr Item kItems[] = {
    {nullptr, "mnuInquiry", "&Inquiry", true},
    {"mnuInquiry", "mnuAvailable", "Beds Availability", false},
    {"mnuInquiry", "mnuBedBoard", "Bed Board", false},
    {"mnuInquiry", "mnuFaculies", "Faculties", false},
    {"mnuInquiry", "mnuFacilities", "Facilities", false},
    {"mnuInquiry", "mnuContact", "Contact", false},
    {nullptr, "mnuRegistration", "&Registration", true},
    {"mnuRegistration", "mnuAdInt", "Admission Intimation", false},
    {"mnuRegistration", "mnuDisInt", "Discharge Intimation", false},
    {nullptr, "Transaction", "&Transaction", true},
    {"Transaction", "mnuTransInt", "Transfer Intimation", false},
    {nullptr, "mnuBilling", "&Billing", true},
    {"mnuBilling", "mnuOther", "Test Bill", false},
    {"mnuBilling", "tbill", "Treatment Bill", false},
    {"mnuBilling", "mnuDisBill", "Discharge Bill", false},
    {nullptr, "mnuRecord", "R&ecord", false},
    {nullptr, "Info", "Re&port", true},
    {"Info", "Report1", "Total Entry Report", false},
    {"Info", "Report2", "Treatment Transaction Report", false},
    {"Info", "ptransaction", "Patient's Transaction", false},
    {nullptr, "mnuHelp", "Hel&p", false},
    {nullptr, "mnuExit", "E&xit", false},
};

} // namespace

Record::Record(Services &services, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Record"));
    setWindowTitle(QStringLiteral("Hospital"));
    m_area = new BackgroundArea(this);
    m_area->setObjectName(QStringLiteral("MDIArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    // The host is given the area, so the area has to exist by now.
    m_host = new ScreenHost(services, m_area, this);
    buildMenus();

    auto *text = new QLabel(statusBar());
    text->setObjectName(QStringLiteral("noticeText"));
    text->setWordWrap(true);
    auto *button = new QPushButton(statusBar());
    button->setObjectName(QStringLiteral("noticeButton"));
    // A click on the button leaves the keyboard with the screen the operator is working in.
    button->setFocusPolicy(Qt::NoFocus);
    statusBar()->addWidget(text, 1);
    statusBar()->addPermanentWidget(button);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->hide();
    // Connected once; the function is looked up at the click, so showNotice() can replace it
    // without connecting again.
    connect(button, &QPushButton::clicked, this, [this] {
        if (m_noticeAct)
            m_noticeAct();
    });
}

// There is one notice at a time: a second call replaces the text, the button and the function of
// the first.
void Record::showNotice(const QString &text, const QString &action, std::function<void()> act)
{
    statusBar()->findChild<QLabel *>(QStringLiteral("noticeText"))->setText(text);
    auto *button = statusBar()->findChild<QPushButton *>(QStringLiteral("noticeButton"));
    button->setText(action);
    button->setAccessibleName(action);
    m_noticeAct = std::move(act);
    statusBar()->show();
}

void Record::hideNotice()
{
    // Also releases whatever the function had captured.
    m_noticeAct = nullptr;
    statusBar()->hide();
}

Record::~Record()
{
    // Screens go before the area that holds them.
    delete m_host;
}

// Fills the menu bar in one pass over the table. For example, mnuInquiry creates a menu and enters
// it in m_menus, and the next row, mnuAvailable, finds it there by its parent's name and adds its
// action to it.
void Record::buildMenus()
{
    for (const Item &item : kItems) {
        const QString name = QString::fromLatin1(item.name);
        const QString caption = QString::fromLatin1(item.caption);
        QAction *action = nullptr;
        if (item.submenu) {
            QMenu *menu = menuBar()->addMenu(caption);
            menu->setObjectName(name);
            // A submenu is registered by its menu action too, so action() finds it as well as
            // menu() does.
            action = menu->menuAction();
            m_menus.insert(name, menu);
        } else if (item.parent) {
            action = m_menus.value(QString::fromLatin1(item.parent))->addAction(caption);
            // Screens arrive with their subsystems; until routed an item stays off.
            action->setEnabled(false);
        } else {
            action = menuBar()->addAction(caption);
            action->setEnabled(false);
        }
        action->setObjectName(name);
        m_actions.insert(name, action);
    }
    // Exit needs no screen and so does not wait for route().
    QAction *exit = m_actions.value(QStringLiteral("mnuExit"));
    exit->setEnabled(true);
    connect(exit, &QAction::triggered, this, &Record::exitRequested);
}

QAction *Record::action(const QString &name) const
{
    return m_actions.value(name);
}

QMenu *Record::menu(const QString &name) const
{
    return m_menus.value(name);
}

// Each call adds a connection and removes none: routing the same name twice makes one click run
// both functions, in the order they were routed.
void Record::route(const QString &name, std::function<void(ScreenHost &)> open)
{
    QAction *a = action(name);
    expect(a, "Record::route", QStringLiteral("no menu item %1").arg(name));
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this, open = std::move(open)] { open(*m_host); });
}

// The signal goes out before Qt hides the window, so a directly connected receiver, such as
// Session::end saving the geometry, still finds it as the operator left it.
void Record::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program like Exit.
    event->accept();
    Q_EMIT exitRequested();
}

} // namespace wardlyn::shell
