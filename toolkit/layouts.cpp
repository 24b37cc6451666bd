#include "toolkit/layouts.h"

#include "toolkit/look.h"

#include <QFrame>
#include <QGridLayout>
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

QGridLayout *grid(std::initializer_list<std::initializer_list<QWidget *>> lines)
{
    auto *layout = new QGridLayout;
    int line = 0;
    for (const auto &controls : lines) {
        int column = 0;
        for (QWidget *c : controls)
            layout->addWidget(c, line, column++);
        ++line;
    }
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
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace wardlyn::shell
