/*
 * Reads and empties widgets through their Qt USER property, so one routine serves line edits,
 * combo boxes and other kinds alike, and ties lists together by signals.
 */
#include "toolkit/controls.h"

#include <QListWidget>
#include <QMetaProperty>
#include <QScrollBar>
#include <QWidget>

namespace wardlyn::shell {

QString textOf(const QWidget *control)
{
    const QMetaProperty p = control->metaObject()->userProperty();
    return p.isValid() ? p.read(control).toString() : QString();
}

void clearAll(std::initializer_list<QWidget *> controls)
{
    for (QWidget *c : controls) {
        const QMetaProperty p = c->metaObject()->userProperty();
        // A control without a writable USER property is passed over.
        if (p.isValid() && p.isWritable())
            p.write(c, QString());
    }
}

bool anyEmpty(std::initializer_list<const QWidget *> controls)
{
    for (const QWidget *c : controls) {
        if (textOf(c).isEmpty())
            return true;
    }
    return false;
}

void keepInStep(const QList<QListWidget *> &lists)
{
    for (QListWidget *a : lists) {
        for (QListWidget *b : lists) {
            if (a == b)
                continue;
            // Each ordered pair is joined, so either list can lead. The echo ends by itself:
            // setValue() emits nothing when the value is unchanged, and the row handler compares
            // first.
            QObject::connect(a->verticalScrollBar(), &QScrollBar::valueChanged,
                             b->verticalScrollBar(), &QScrollBar::setValue);
            QObject::connect(a, &QListWidget::currentRowChanged, b, [b](int row) {
                if (b->currentRow() != row)
                    b->setCurrentRow(row);
            });
        }
    }
}

} // namespace wardlyn::shell
