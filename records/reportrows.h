#pragma once

#include "toolkit/rowsource.h"

#include <QHash>
#include <QVariant>
#include <QVector>

namespace wardlyn::records {

class Report;

// The rows of a counted report as a table: per parent row the columns its
// fields show and, in a grouped report, one row per child with the child's
// columns after them (a parent without children stands once, its child
// columns empty). In the report's order, values as stored, read a chunk at a
// time from the rows the count covered.
class ReportRows : public shell::RowSource
{
public:
    explicit ReportRows(Report &report);
    QStringList header() const override;
    qint64 size() const override;
    bool read(int limit, QList<QStringList> *rows) override;
    QString error() const override;

private:
    // The parent row at m_parent, read with the ones after it; false on a
    // read error. *row is null for a parent since deleted.
    bool parentRow(const QVector<QVariant> **row);

    Report &m_report;
    bool m_grouped;
    size_t m_parent = 0;
    int m_childOffset = 0;
    // Parent rows read ahead, by key.
    QHash<qint64, QVector<QVariant>> m_parents;
    size_t m_readUpTo = 0; // parents [.., m_readUpTo) are in m_parents or gone
};

} // namespace wardlyn::records
