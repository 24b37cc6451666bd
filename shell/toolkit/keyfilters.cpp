#include "shell/toolkit/keyfilters.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace wardlyn::shell {

KeyFilter::KeyFilter(Pass pass, QObject *parent) : QObject(parent), m_pass(std::move(pass)) {}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    int code = 0;
    if (key->key() == Qt::Key_Backspace)
        code = 8;
    else if (!key->text().isEmpty())
        code = key->text().at(0).unicode();
    if (code == 0 || key->key() == Qt::Key_Delete)
        return false;
    return !m_pass(code);
}

bool digitKey(int code)
{
    return (code >= '0' && code <= '9') || code == 8;
}

bool nameKey(int code)
{
    return !(code >= '0' && code <= '9');
}

void installKeyFilter(QWidget *target, KeyFilter::Pass pass)
{
    auto *filter = new KeyFilter(std::move(pass), target);
    target->installEventFilter(filter);
    // An editable combo box types into its line edit.
    if (auto *combo = qobject_cast<QComboBox *>(target); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

void installDigitFilter(QWidget *field)
{
    installKeyFilter(field, digitKey);
}

void installNameFilter(QWidget *field)
{
    installKeyFilter(field, nameKey);
}

} // namespace wardlyn::shell
