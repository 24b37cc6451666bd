#pragma once

#include "data/database.h"

#include <QString>
#include <QtGlobal>

class QObject;

namespace wardlyn::data {

// The one rule for everything a record set keeps of the file instead of
// reading it again: its current row, its row count, the rows it read ahead
// or first, the blocks a grid shows. Each is stamped when it is read with
// the database's change count (which rises on every write through this
// connection and whenever another connection committed) and with the set's
// bound, and holds while both are unchanged and the set has dropped nothing
// since: invalidate() is the one place that drops everything it keeps.
class Freshness
{
public:
    // What a kept thing was read for. The default holds for nothing.
    struct Stamp
    {
        quint64 version = 0;
        qint64 upper = 0;
        quint64 generation = 0;
    };

    // `owner` ends the watch of this program's writes (see sourceCurrent).
    Freshness(const Database &database, QObject *owner);

    // The stamp of a read made now within the bound `upper`. Taken before
    // the read, so a change committed while it runs counts against it.
    Stamp stamp(qint64 upper) const { return {m_db.dataVersion(), upper, m_generation}; }
    // True while what was read with `stamp` is what the file holds within
    // the bound `upper`.
    bool holds(const Stamp &stamp, qint64 upper) const
    {
        return stamp.generation == m_generation && stamp.upper == upper &&
               stamp.version == m_db.dataVersion();
    }

    // Drops everything kept so far; the source is no longer current either.
    void invalidate();
    // The same, as the source is read anew: its bound and rows are now the
    // file's.
    void renew();
    // True while no row can have joined or left the source since it was
    // last read anew: nothing was written to its table since, by this
    // program or by another connection. Such a source holds every row its
    // table holds, and a find over it needs no refresh first. The first ask
    // starts watching this program's writes to other tables, which leave the
    // source current, and answers false: a set never asked costs no write
    // anything.
    bool sourceCurrent() const;
    void setTable(const QString &table) { m_table = table; }

private:
    // The change count less this program's writes to other tables: it
    // rises only when the source's table may have changed.
    quint64 tableVersion() const;

    const Database &m_db;
    QObject *m_owner;
    QString m_table;
    quint64 m_generation = 1;
    mutable bool m_watching = false;
    mutable quint64 m_otherWrites = 0;
    quint64 m_sourceGeneration = 0;
    quint64 m_sourceVersion = 0;
};

} // namespace wardlyn::data
