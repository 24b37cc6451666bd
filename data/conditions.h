#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace wardlyn::data {

// One equality condition of a source or a find: column = value. The value is
// always bound as a parameter; text compares without regard to letter case.
struct Condition
{
    QString column;
    QVariant value;
};
using Conditions = QList<Condition>;

// How rows added through a record set get a number that must be unique in
// its column: inside the write's own transaction, the rows of the table that
// meet scope are counted, offset is added, and while a row in scope already
// holds that number in column the next one is taken. Numbers compare as
// their decimal text.
struct Numbering
{
    QString column;
    Conditions scope;
    int offset = 1;
};

} // namespace wardlyn::data
