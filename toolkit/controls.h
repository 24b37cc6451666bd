#pragma once

#include <QPushButton>
#include <QString>

#include <initializer_list>
#include <utility>

class QListWidget;

namespace wardlyn::shell {

// Gives a control the name the screens and tests know it by.
template <class W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// A command button with its caption and name.
inline QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    return named(new QPushButton(caption, parent), name);
}

// Connects each button's clicked() to a slot of the screen, e.g.
// `onClicked(this, {{Command1, &Bill::onNewClicked}, {Command2, &Bill::onSaveClicked}})`.
template <class S>
void onClicked(S *screen, std::initializer_list<std::pair<QPushButton *, void (S::*)()>> table)
{
    for (const auto &[b, slot] : table)
        QObject::connect(b, &QPushButton::clicked, screen, slot);
}

// The control of a screen (or of any widget) with this objectName and
// kind, nullptr when there is none. Screens keep their controls private;
// tests and other code find them this way.
template <class T> T *control(const QObject *screen, const QString &name)
{
    return screen ? screen->findChild<T *>(name) : nullptr;
}
template <class T> T *control(const QObject &screen, const QString &name)
{
    return control<T>(&screen, name);
}

// The text a control shows: its USER property (as bound by DataControl).
QString textOf(const QWidget *control);
// Empties each control, whatever its kind, as the operator would.
void clearAll(std::initializer_list<QWidget *> controls);
// True when any of the controls reads empty. A text of blanks counts as
// filled.
bool anyEmpty(std::initializer_list<const QWidget *> controls);
// Lists that are the columns of one table: they scroll together and share
// their current row, so entry n of each stays on the same line.
void keepInStep(const QList<QListWidget *> &lists);

} // namespace wardlyn::shell
