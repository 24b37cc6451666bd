/*
 * Reads a control's value through its Qt user property, so callers need not know the widget's
 * class.
 */
#include "shell/toolkit/controls.h"

#include <QMetaProperty>
#include <QWidget>

namespace wardlyn::shell {

QString textOf(const QWidget *control)
{
    const QMetaProperty p = control->metaObject()->userProperty();
    // A control without a user property reads as empty, so anyEmpty counts it.
    return p.isValid() ? p.read(control).toString() : QString();
}

bool anyEmpty(std::initializer_list<const QWidget *> controls)
{
    for (const QWidget *c : controls) {
        if (textOf(c).isEmpty())
            return true;
    }
    return false;
}

} // namespace wardlyn::shell
