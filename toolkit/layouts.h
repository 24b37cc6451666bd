#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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
// The same row in the middle of its width (a screen's buttons under its
// contents).
QHBoxLayout *centredRow(std::initializer_list<QWidget *> controls);

// Controls in a grid, line by line, each line left to right (a screen's
// block of buttons). The caller places it and may add more to it.
QGridLayout *grid(std::initializer_list<std::initializer_list<QWidget *>> lines);

// A table of editable cells drawn with lines: `rows` lines of `columns`
// text boxes of several lines each, their text centred, named Text1,
// Text2, ... line by line from left to right and filled from `texts` in that
// order (the cells past its end stay empty). Tab goes on to the next cell.
QFrame *cellTable(QWidget *parent, int rows, int columns, const QStringList &texts);

// Text laid out in columns by blanks: one line per row, each column as wide
// as its widest cell and `gap` blanks before the next one. Blanks line the
// columns up only in a font of fixed pitch.
QStringList blankAligned(const QList<QStringList> &rows, int gap = 3);

// Lays out a screen's frame from the top: its title and a line of
// asterisks under it. The caller adds the frame's contents to the layout
// returned.
QVBoxLayout *titled(QFrame *frame, const QString &title, int asterisks = 40);

// Sets the tab order of the controls, each after the one before it.
void tabOrder(const QList<QWidget *> &order);

} // namespace wardlyn::shell
