/*
 * Builds the layouts and small text tables that screens are put together from. The row and grid
 * functions return layouts without a parent, so the caller must place them in a widget or another
 * layout, which then takes ownership. The functions given a frame or parent widget attach what
 * they build to it at once.
 */
#include "toolkit/layouts.h"

#include "toolkit/look.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

namespace wardlyn::shell {

QHBoxLayout *row(std::initializer_list<QWidget *> controls)
{
    auto *layout = new QHBoxLayout;
    for (QWidget *c : controls)
        layout->addWidget(c);
    return layout;
}

QHBoxLayout *centredRow(std::initializer_list<QWidget *> controls)
{
    QHBoxLayout *layout = row(controls);
    // Equal stretches on both sides share the spare width, which keeps the controls in the middle;
    // whatever the caller adds later lands after the right-hand one.
    layout->insertStretch(0);
    layout->addStretch();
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

QFrame *cellTable(QWidget *parent, int rows, int columns, const QStringList &texts)
{
    // The lines between the cells are the frame's ground showing through.
    auto *frame = new QFrame(parent);
    frame->setAutoFillBackground(true);
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, Qt::black);
    frame->setPalette(p);
    auto *layout = new QGridLayout(frame);
    // The margin of 1 leaves the outer border visible and the spacing of 1 the inner lines.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    for (int i = 0; i < rows * columns; ++i) {
        auto *cell = new QTextEdit(frame);
        cell->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        // With 3 columns, i = 4 gives Text5 in row 2, column 2. With no columns the loop never
        // runs, so nothing divides by zero.
        cell->setAccessibleName(
            QStringLiteral("Row %1, column %2").arg(i / columns + 1).arg(i % columns + 1));
        cell->setAcceptRichText(false);
        cell->setFrameShape(QFrame::NoFrame);
        cell->setTabChangesFocus(true);
        QTextOption centred = cell->document()->defaultTextOption();
        centred.setAlignment(Qt::AlignHCenter);
        cell->document()->setDefaultTextOption(centred);
        cell->setPlainText(texts.value(i));
        layout->addWidget(cell, i / columns, i % columns);
    }
    return frame;
}

QStringList blankAligned(const QList<QStringList> &rows, int gap)
{
    QList<qsizetype> widths;
    for (const QStringList &r : rows) {
        for (qsizetype c = 0; c < r.size(); ++c) {
            // Rows may differ in length; c rises by one, so one new entry is always enough.
            if (widths.size() <= c)
                widths << 0;
            widths[c] = std::max(widths[c], r[c].size());
        }
    }
    QStringList lines;
    for (const QStringList &r : rows) {
        QString line;
        // The last cell of a row gets no padding. With gap 3, a first column of "A" and "Bob" is
        // padded to 6.
        for (qsizetype c = 0; c < r.size(); ++c)
            line += c + 1 < r.size() ? r[c].leftJustified(widths[c] + gap) : r[c];
        lines << line;
    }
    return lines;
}

QVBoxLayout *titled(QFrame *frame, const QString &title, int asterisks)
{
    // The frame must not have a layout yet.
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
