#pragma once

#include <QString>

class QObject;
class QWidget;

namespace wardlyn::shell {

// The length limits of the fields: what the operator can type or paste in.
// The key filter (keyfilters.h) holds typing, input methods and pastes to
// them; bound fields take their column's (DataControl::bind).

// How many more characters the field takes (its limit less its text, the
// selection not counted): INT_MAX for a field without a limit.
int roomIn(const QObject *field);
// Limits the text the operator can type or paste into a one-line box, a
// combo box's text or a MemoField. Text the program sets is not held to it
// (nor cut: the write that stores it holds it to its column).
void limitLength(QWidget *field, int characters);
// The same with the limit of a column (columnlimits.h), for a field that
// is not bound to it but takes its values (a find box).
void limitToColumn(QWidget *field, const QString &table, const QString &column);
// The limit set on the field, 0 when none.
int lengthLimit(const QObject *field);

} // namespace wardlyn::shell
