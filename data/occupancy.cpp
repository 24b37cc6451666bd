/*
 * Answers who is in a bed, where a patient is and how a bed is flagged, by four prepared queries
 * on the open database. Each read attaches its statement, binds the values, executes it through
 * run and finishes it before returning. A failed execution comes back as nullopt with the reason
 * in error(), so callers must keep it apart from an empty answer. The statements are shared
 * members, so one object serves one read at a time.
 */
#include "data/occupancy.h"

#include "data/database.h"

namespace wardlyn::data {

namespace {

// The admitted patients whose last move leads into the bed, and those with
// no move whose admission row names it. The ledger is reached by its bed
// index and each patient's last move by the patient index.
const char kOccupants[] =
    "SELECT t.\"PatientID\" FROM \"TransferIntimation\" t"
    " WHERE t.\"ToBedCode\" = ?1 AND t.\"ToBedNo\" = ?2"
    " AND t.rowid = (SELECT u.rowid FROM \"TransferIntimation\" u"
    "   WHERE u.\"PatientID\" = t.\"PatientID\" ORDER BY u.rowid DESC LIMIT 1)"
    " AND NOT EXISTS (SELECT 1 FROM \"AInt\" d WHERE d.\"PatientID\" = t.\"PatientID\""
    "   AND d.\"EntryType\" = 'Discharge')"
    " UNION"
    " SELECT a.\"PatientID\" FROM \"AInt\" a"
    " WHERE a.\"BedCode\" = ?1 AND a.\"BedNo\" = ?2 AND a.\"EntryType\" <> 'Discharge'"
    " AND NOT EXISTS (SELECT 1 FROM \"TransferIntimation\" v"
    "   WHERE v.\"PatientID\" = a.\"PatientID\")";

// The highest rowid is taken as the latest move.
const char kLastMove[] = "SELECT \"ToBedCode\", \"ToBedNo\" FROM \"TransferIntimation\""
                         " WHERE \"PatientID\" = ? ORDER BY rowid DESC LIMIT 1";

// The entry type is read along with the bed so that placeOf can leave out a discharged patient.
const char kAdmission[] = "SELECT \"BedCode\", \"BedNo\", \"EntryType\" FROM \"AInt\""
                          " WHERE \"PatientID\" = ? ORDER BY rowid DESC LIMIT 1";

// If the register lists a bed twice, the row with the highest rowid decides.
const char kFlag[] = "SELECT \"Reserved\" FROM \"Availability\""
                     " WHERE \"BedCode\" = ? AND \"BedNo\" = ? ORDER BY rowid DESC LIMIT 1";

// A NULL column becomes an empty text, which isBed does not accept as part of a bed.
QString textOf(const Statement &s, int column)
{
    const QVariant v = s.value(column);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

bool Occupancy::Place::isBed() const
{
    const QString none = QStringLiteral("--");
    return !code.trimmed().isEmpty() && !number.trimmed().isEmpty() && code != none &&
           number != none;
}

// Unlike operator==, which compares the texts exactly, this takes " aga " 12 and "AGA" 12 for one
// bed. It does not ask isBed, so two empty places are the same too.
bool Occupancy::Place::sameBed(const Place &other) const
{
    return code.trimmed().compare(other.code.trimmed(), Qt::CaseInsensitive) == 0 &&
           number.trimmed().compare(other.number.trimmed(), Qt::CaseInsensitive) == 0;
}

// Only a reference to the database is kept, so the database must outlive this object.
Occupancy::Occupancy(Database &database)
    : m_db(database), m_occupants(QString::fromLatin1(kOccupants)),
      m_lastMove(QString::fromLatin1(kLastMove)), m_admission(QString::fromLatin1(kAdmission)),
      m_flag(QString::fromLatin1(kFlag))
{
}

// Clears the last error first, so that error() speaks of this read. A false result from exec() is
// not taken as an error by itself; failed() decides.
bool Occupancy::run(Statement &statement)
{
    m_error.clear();
    if (statement.exec())
        return true;
    if (statement.failed()) {
        m_error = m_db.failed(statement.failure());
        statement.finish();
        return false;
    }
    return true;
}

std::optional<QStringList> Occupancy::occupantsOf(const Place &bed)
{
    // Without this, "--" would be looked up like a bed, and patients whose last move leads there
    // would be returned as sharing it.
    if (!bed.isBed())
        return QStringList();
    m_occupants.on(m_db);
    // Both halves of the query use ?1 and ?2, so each value is bound once. UNION drops repeats, so
    // a patient with several matching rows is named once.
    m_occupants.bindText(0, bed.code);
    m_occupants.bindText(1, bed.number);
    if (!run(m_occupants))
        return std::nullopt;
    QStringList patients;
    while (m_occupants.next())
        patients << textOf(m_occupants, 0);
    // Reading can also fail between rows; the patients gathered so far are then dropped, as a
    // partial list would pass for a complete one.
    const bool failed = m_occupants.failed();
    m_occupants.finish();
    if (failed) {
        m_error = m_db.failed(m_occupants.failure());
        return std::nullopt;
    }
    return patients;
}

std::optional<Occupancy::Place> Occupancy::placeOf(const QString &patientId)
{
    m_lastMove.on(m_db);
    m_lastMove.bindText(0, patientId);
    if (!run(m_lastMove))
        return std::nullopt;
    // A move wins even when it leads to "--"; the admission row is asked only when there is no
    // move.
    if (m_lastMove.next()) {
        Place place{textOf(m_lastMove, 0), textOf(m_lastMove, 1)};
        m_lastMove.finish();
        return place;
    }
    m_lastMove.finish();
    m_admission.on(m_db);
    m_admission.bindText(0, patientId);
    if (!run(m_admission))
        return std::nullopt;
    // Stays empty when the patient has no admission row or the latest one says "Discharge".
    Place place;
    if (m_admission.next() &&
        textOf(m_admission, 2).compare(QStringLiteral("Discharge"), Qt::CaseInsensitive) != 0)
        place = {textOf(m_admission, 0), textOf(m_admission, 1)};
    m_admission.finish();
    return place;
}

// Uses the last-move query, as one row is enough to know. The result needs unpacking: an optional
// holding false is itself true in a condition.
std::optional<bool> Occupancy::hasMoves(const QString &patientId)
{
    m_lastMove.on(m_db);
    m_lastMove.bindText(0, patientId);
    if (!run(m_lastMove))
        return std::nullopt;
    const bool any = m_lastMove.next();
    m_lastMove.finish();
    return any;
}

// Returns the flag's text without judging it.
std::optional<QString> Occupancy::flagOf(const Place &bed)
{
    m_flag.on(m_db);
    m_flag.bindText(0, bed.code);
    m_flag.bindText(1, bed.number);
    if (!run(m_flag))
        return std::nullopt;
    QString flag;
    if (m_flag.next())
        flag = m_flag.value(0).isNull() ? QStringLiteral("") : m_flag.value(0).toString();
    m_flag.finish();
    return flag;
}

} // namespace wardlyn::data
