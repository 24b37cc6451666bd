/*
 * Builds the small layout pieces of a screen: a row of controls, a frame headed by a title and a
 * line of asterisks, and a Tab chain.
 */
#include "shell/toolkit/layouts.h"

#include "shell/toolkit/look.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wardlyn::shell {

QHBoxLayout *row(std::initializer_list<QWidget *> controls)
{
    auto *layout = new QHBoxLayout;
    for (QWidget *c : controls)
        layout->addWidget(c);
    return layout;
}

QVBoxLayout *titled(QFrame *frame, const QString &title, int asterisks)
{
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(look::title(title, frame));
    layout->addWidget(look::asterisks(frame, asterisks));
    return layout;
}

void tabOrder(const QList<QWidget *> &order)
{
    // Links neighbours pair by pair from the front; a list of none or one sets nothing.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace wardlyn::shell
