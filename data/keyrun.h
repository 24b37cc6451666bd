#pragma once

#include <QVector>
#include <QtGlobal>

namespace wardlyn::data {

class RecordSet;

// The keys of a stretch of consecutive rows of a record set, for a view that
// shows rows by their position: row first() + i has key i of the stretch.
// Rows near either end of the set, or near the stretch, are placed exactly,
// by walking keys from there; a row far from both is placed by
// interpolation between the set's first and last key (exact while the keys
// are dense), and the stretch is read from that key on both sides. Rows
// within the stretch are always consecutive rows of the set, so a view that
// shows them shows no row twice and skips none. A stretch placed by
// interpolation that reaches an end of the set is moved to lie on it, which
// places its rows anew (placement() rises). Never more than kMaxKeys keys
// are kept: those far from the rows asked for are dropped.
class KeyRun
{
public:
    static constexpr int kPage = 1024; // keys read past the row asked for
    static constexpr int kNear = 4096; // rows walked rather than interpolated
    static constexpr int kMaxKeys = 16384;

    // The rows of `set` within the bound `upper`, none known yet.
    void reset(const RecordSet *set, qint64 upper);
    void setRows(int rows);
    int rows() const { return m_rows; }
    // Starts the stretch at the set's first rows, as read with their values.
    void startWith(const QVector<qint64> &firstKeys);
    // Rows added after the last row, with their keys, and the new bound.
    void append(const QVector<qint64> &keys, qint64 upper);

    // The key of a row, read when needed; false when the set cannot give it.
    bool keyOf(int row, qint64 *key);

    int first() const { return m_first; }
    int size() const { return int(m_keys.size()); }
    // Rises whenever rows already placed may have moved.
    quint64 placement() const { return m_placement; }

private:
    bool holds(int row) const { return row >= m_first && row < m_first + size(); }
    void fromTop(int row);
    void fromEnd(int row);
    void around(int row);
    void extendDown(int row);
    void extendUp(int row);
    // Moves the stretch to start at `first` (rows placed anew when it moves).
    void placeAt(int first);
    // Drops keys far from `row` beyond the cap.
    void trim(int row);
    bool readEnds();

    const RecordSet *m_set = nullptr;
    int m_rows = 0;
    qint64 m_upper = 0;
    QVector<qint64> m_keys;
    int m_first = 0;
    quint64 m_placement = 0;
    // The set's first and last key, for interpolation; 0 until read.
    qint64 m_firstKey = 0;
    qint64 m_lastKey = 0;
};

} // namespace wardlyn::data
