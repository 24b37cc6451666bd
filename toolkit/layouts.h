#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace wardlyn::shell {

// A row of controls side by side, left to right (a screen's buttons, its
// navigators). The caller places it and may add more to it.
QHBoxLayout *row(std::initializer_list<QWidget *> controls);

// Controls in a grid, line by line, each line left to right (a screen's
// block of buttons). The caller places it and may add more to it.
QGridLayout *grid(std::initializer_list<std::initializer_list<QWidget *>> lines);

// Lays out a screen's frame from the top: its title and a line of
// asterisks under it. The caller adds the frame's contents to the layout
// returned.
QVBoxLayout *titled(QFrame *frame, const QString &title, int asterisks = 40);

// Sets the tab order of the controls, each after the one before it.
void tabOrder(const QList<QWidget *> &order);

} // namespace wardlyn::shell
