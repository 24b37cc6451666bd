/*
 * Lays out labelled controls line by line in a two-column grid and derives their accessible names
 * from the label texts. Every line, headings included, goes through Form::add(), so the order of
 * the calls sets both the lines and the tab order. A heading stays in force for the rows added
 * after it, until the next heading replaces it.
 */
#include "toolkit/form.h"
#include "data/fault.h"

#include "toolkit/datacontrol.h"
#include "toolkit/keyfilters.h"

#include <QGridLayout>
#include <QLabel>

namespace wardlyn::shell {

QString spokenLabel(const QString &label)
{
    QString text = label;
    // "&&" is a plain "&"; a single "&" marks the access key.
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    // The "&&" pairs are parked as \x01 by now, so this takes only access-key marks: "R&&D &Code:"
    // ends as "R&D Code".
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

void nameFor(QWidget *control, const QString &label)
{
    control->setAccessibleName(spokenLabel(label));
}

QLabel *labelFor(const QString &text, QWidget *control, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(control);
    nameFor(control, text);
    return label;
}

Form::Form(QWidget *parent, DataControl *data)
    : m_parent(parent), m_data(data), m_grid(new QGridLayout)
{
}

void Form::grow(const QWidget *control)
{
    const int index = m_grid->indexOf(control);
    // A control that is not in the grid is left alone.
    if (index < 0)
        return;
    int line, column, lines, columns;
    m_grid->getItemPosition(index, &line, &column, &lines, &columns);
    m_grid->setRowStretch(line, 1);
    if (QLabel *l = label(control))
        m_grid->setAlignment(l, Qt::AlignTop | Qt::AlignLeft);
}

QLabel *Form::heading(const QString &text, const QString &name)
{
    auto *label = new QLabel(text, m_parent);
    // With an empty label the text lands in column 1 and gets no entry in m_labels.
    add(label, {{}, name});
    m_heading = spokenLabel(text);
    return label;
}

void Form::add(QWidget *control, const Row &row)
{
    control->setObjectName(row.name);
    if (!row.label.isEmpty()) {
        auto *label = new QLabel(row.label, m_parent);
        if (!row.labelName.isEmpty())
            label->setObjectName(row.labelName);
        // The buddy link lets the label's access key move the focus to the control.
        label->setBuddy(control);
        // Under a heading, the rows say which they belong to ("Bed Code,
        // To Bed").
        const QString spoken = spokenLabel(row.label);
        control->setAccessibleName(
            m_heading.isEmpty() ? spoken : QStringLiteral("%1, %2").arg(spoken, m_heading));
        m_grid->addWidget(label, m_line, 0);
        m_labels.insert(control, label);
    }
    m_grid->addWidget(control, m_line, 1);
    // Advanced only once label and control are both placed, so that they share a line.
    ++m_line;
    if (!row.column.isEmpty()) {
        expect(m_data, "Form",
               QStringLiteral("%1 is bound to %2 on a form without a data control")
                   .arg(control->objectName(), row.column));
        m_data->bind(control, row.column);
    }
    switch (row.keys) {
    case Keys::Digits:
        installDigitFilter(control);
        break;
    case Keys::Name:
        installNameFilter(control);
        break;
    // Amounts and day counts share one filter and differ only in the word handed to it.
    case Keys::Amount:
        installWholeNumberFilter(control, QStringLiteral("Amounts"));
        break;
    case Keys::Days:
        installWholeNumberFilter(control, QStringLiteral("Days"));
        break;
    case Keys::Any:
        break;
    }
    // m_last is a QPointer, so it reads null if the previous control was deleted, and no link is
    // made.
    if (m_last)
        QWidget::setTabOrder(m_last, control);
    m_last = control;
}

} // namespace wardlyn::shell
