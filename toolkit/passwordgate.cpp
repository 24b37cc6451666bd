#include "toolkit/passwordgate.h"

#include "toolkit/controls.h"
#include "toolkit/fields.h"
#include "toolkit/messages.h"
#include "toolkit/services.h"

#include <QKeyEvent>
#include <QPushButton>

namespace wardlyn::shell {

PasswordGate::PasswordGate(Services &services, const Names &names, QWidget *parent)
    : QObject(parent), m_services(services)
{
    m_access = button(names.caption, names.access, parent);
    m_access->setToolTip(names.toolTip);
    m_entry = named(new TextField(parent), names.entry);
    m_entry->setPasswordEntry();
    m_entry->setPlaceholderText(QStringLiteral("Password"));
    m_entry->setAccessibleName(QStringLiteral("Password"));
    m_entry->setVisible(false);
    connect(m_access, &QPushButton::clicked, this, &PasswordGate::open);
    // The operator who turns to anything else is done with the box.
    connect(m_entry, &TextField::lostFocus, this, &PasswordGate::close);
    m_entry->installEventFilter(this);
}

void PasswordGate::close()
{
    m_entry->clear();
    m_entry->setVisible(false);
}

void PasswordGate::giveUp()
{
    // The focus goes back to the button before the box goes: a box hidden
    // with the focus would pass it on along the field order.
    if (m_entry->hasFocus())
        focus::refocus(m_access);
    close();
}

bool PasswordGate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_entry || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape) {
        giveUp();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The box takes the Enter that checks it: passed on, the same key
        // would press the button the focus has gone to by then (Modify).
        check();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void PasswordGate::open()
{
    m_entry->clear();
    m_entry->setVisible(true);
    m_entry->setFocus();
}

void PasswordGate::check()
{
    const QString entered = m_entry->text();
    m_entry->clear();
    if (!m_services.passwordMatches(entered)) {
        tell(QStringLiteral("Your password is wrong"));
        m_entry->setFocus();
        return;
    }
    giveUp();
    Q_EMIT passed();
}

} // namespace wardlyn::shell
