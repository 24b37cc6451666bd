#pragma once

#include "data/conditions.h"
#include "data/freshness.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

namespace wardlyn::data {

class Statement;
// The matching rows that follow a key, read ahead in one statement. While
// its stamp holds and the criterion is the same, it tells the next match
// after any key from `after` on without asking the file.
class ReadAhead
{
public:
    // Rows read ahead the first time; each further read of the same walk
    // reads more, up to a few hundred.
    static constexpr int kFirstRows = 32;

    // What the rows read tell of the next match after a key.
    enum class Answer { Row, NoMatch, Unknown };
    // The next match after `after` for a set that reads the columns in
    // `wanted`, within the bound `upper`; on Row, *at is its row here. On
    // Unknown, *limit is how many rows to read ahead next: a walk that goes
    // on past what was read reads more at a time.
    Answer next(const Freshness &fresh, qint64 upper, const Conditions &criterion, qint64 after,
                quint32 wanted, int *at, int *limit) const;

    // Forgets the rows read, before a read of others.
    void clear();
    // Takes the rows of `q`, run already, up to `limit`: each its key then
    // the columns in `mask`, after the bound when `withBound` (then the
    // stamp's bound is the one read). A read cut short by an error says
    // nothing about the rows after it.
    void read(Statement &q, const Freshness::Stamp &stamp, const Conditions &criterion,
              qint64 after, int limit, quint32 mask, bool withBound);

    bool isEmpty() const { return m_keys.isEmpty(); }
    qint64 key(int at) const { return m_keys[at]; }
    const Freshness::Stamp &stamp() const { return m_stamp; }
    quint32 mask() const { return m_mask; }
    // Row `at` as a current row: the columns read, the others invalid.
    void copyRow(int at, QVector<QVariant> *row) const;

private:
    Freshness::Stamp m_stamp;
    Conditions m_criterion; // empty for plain moves
    qint64 m_after = 0;
    bool m_complete = false; // no match beyond the last key
    int m_limit = 0;
    quint32 m_mask = 0; // the columns read
    int m_width = 0;    // the number of columns read
    QVector<qint64> m_keys;
    QVector<QVariant> m_cells; // the columns read of each row, row after row
};

} // namespace wardlyn::data
