/*
 * Focus-loss checks that read a field through textOf() and return early, without a message, when
 * there is nothing to refuse.
 */
#include "toolkit/checks.h"

#include "data/textnumbers.h"
#include "toolkit/controls.h"
#include "toolkit/fields.h"
#include "toolkit/messages.h"

#include <QMetaProperty>
#include <QWidget>

namespace wardlyn::shell {

bool refuseEmpty(QWidget *field, const QString &message)
{
    if (!textOf(field).isEmpty())
        return false;
    focus::refocus(field);
    tell(message);
    return true;
}

bool refuseNumber(QWidget *field, const QString &message)
{
    if (!data::isNumeric(textOf(field)))
        return false;
    tell(message);
    // Cleared through the same USER property that textOf() reads, so the kind of widget does not
    // matter.
    field->metaObject()->userProperty().write(field, QString());
    focus::refocus(field);
    return true;
}

} // namespace wardlyn::shell
