#pragma once

#include "data/looseends.h"
#include "data/statement.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <vector>

namespace wardlyn::data {

class Database;

// The whole house as the file holds it: every bed of the register and every
// admitted patient with his last bed move, kept in memory and brought up to
// date by reading again only what may have changed. What changed is told by
// the database's change count: this program's own writes name their table;
// another connection's commit may have changed any of the three, and then
// the register (a few thousand beds at most), the admitted patients' rows
// and the bed moves added since the last look are read. The ledger's rows
// are only ever added, never edited, so a patient's place follows his moves
// by their keys.
class HouseState : public QObject
{
    Q_OBJECT
public:
    explicit HouseState(Database &database, QObject *parent = nullptr);

    // Reads everything; false (error() says why) when the file cannot be read.
    bool load();
    // Reads again what may have changed since the last load or update:
    // nothing at all while the change count stands still. True when
    // something the house holds changed; false when nothing did or the file
    // could not be read (then error() is not empty).
    bool update();

    const std::vector<RegisterBed> &beds() const { return m_beds; }
    // In the order of their admission rows.
    const std::vector<AdmittedPatient> &patients() const { return m_patients; }
    QString error() const { return m_error; }
    // Rises each time the register's beds, their wards, sections or codes
    // differ from what was read before (not for a flag or a rate).
    quint64 registerReads() const { return m_registerReads; }

private:
    bool readBeds(bool *changed);
    bool readPatients(bool *changed);
    bool readNewMoves(bool *changed);
    bool lastMoveOf(AdmittedPatient &patient);
    bool fail(Statement &statement);
    void reindex();

    Database &m_db;
    std::vector<RegisterBed> m_beds;
    std::vector<AdmittedPatient> m_patients;
    QHash<QString, int> m_byId;
    QHash<qint64, int> m_byKey;
    qint64 m_movesSeen = 0; // the largest ledger key read
    quint64 m_version = 0;  // the change count when last read
    quint64 m_ownWrites = 0;
    quint64 m_registerReads = 0;
    QSet<QString> m_dirty; // tables this program wrote since
    Statement m_bedRows, m_patientRows, m_lastMove, m_movesAfter, m_maxMove;
    QString m_error;
};

} // namespace wardlyn::data
