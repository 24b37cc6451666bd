#pragma once

#include <QPushButton>
#include <QString>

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

} // namespace wardlyn::shell
