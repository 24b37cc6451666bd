#include "data/housestate.h"

#include "data/database.h"
#include "data/sqltext.h"

#include <algorithm>

namespace wardlyn::data {

namespace {

const QString kBeds = QStringLiteral("Availability");
const QString kPatients = QStringLiteral("AInt");
const QString kMoves = QStringLiteral("TransferIntimation");

// The texts name the row key as the engine calls it (%1). "Admitted" is
// every admission row but those that say "Discharge", as two ranges of the
// entry-type index (and the rows without one), so the read does not walk the
// discharged patients.
const char kBedRows[] = "SELECT %1, \"Wards\", \"Gender\", \"BedCode\", \"BedNo\", \"Reserved\","
                        " \"Charge\" FROM \"Availability\" ORDER BY %1";
const char kPatientRows[] =
    "SELECT %1, \"PatientID\", \"Name\", \"AdmissionDate\", \"BedCode\", \"BedNo\" FROM \"AInt\""
    " WHERE \"EntryType\" < 'Discharge' OR \"EntryType\" > 'Discharge' OR \"EntryType\" IS NULL";
const char kLastMove[] =
    "SELECT %1, \"ToBedCode\", \"ToBedNo\", \"Date\" FROM \"TransferIntimation\""
    " WHERE \"PatientID\" = ? ORDER BY %1 DESC LIMIT 1";
const char kMovesAfter[] = "SELECT %1, \"PatientID\", \"ToBedCode\", \"ToBedNo\", \"Date\""
                           " FROM \"TransferIntimation\" WHERE %1 > ? ORDER BY %1";
const char kMaxMove[] = "SELECT max(%1) FROM \"TransferIntimation\"";

QString text(const Statement &s, int column)
{
    const QVariant v = s.value(column);
    return v.isNull() ? QString() : v.toString();
}

// Whether a column holds the text kept, compared where the engine holds it:
// most rows read again are as they were, and nothing is copied for them.
bool holds(const Statement &s, int column, const QString &kept)
{
    const QByteArrayView bytes = s.utf8(column);
    return QAnyStringView::compare(QUtf8StringView(bytes.data(), bytes.size()), kept) == 0;
}

} // namespace

HouseState::HouseState(Database &database, QObject *parent) : QObject(parent), m_db(database)
{
    const QString key = m_db.engine().dialect().key;
    m_bedRows.sql = QString::fromLatin1(kBedRows).arg(key);
    m_patientRows.sql = QString::fromLatin1(kPatientRows).arg(key);
    m_lastMove.sql = QString::fromLatin1(kLastMove).arg(key);
    m_movesAfter.sql = QString::fromLatin1(kMovesAfter).arg(key);
    m_maxMove.sql = QString::fromLatin1(kMaxMove).arg(key);
    // This program's own writes say which table they changed.
    connect(&m_db, &Database::tableChanged, this, [this](const QString &table) {
        ++m_ownWrites;
        m_dirty.insert(table);
    });
}

bool HouseState::fail(Statement &statement)
{
    m_error = m_db.failed(statement.failure());
    statement.finish();
    return false;
}

bool HouseState::load()
{
    m_error.clear();
    m_version = m_db.dataVersion();
    m_ownWrites = 0;
    m_dirty.clear();
    m_beds.clear();
    m_patients.clear();
    m_byId.clear();
    m_byKey.clear();
    // The ledger's end first: a move added while the rest is read is read
    // again at the next update, and applying it twice changes nothing.
    if (!m_maxMove.on(m_db).exec() || !m_maxMove.next())
        return fail(m_maxMove);
    m_movesSeen = m_maxMove.int64(0);
    m_maxMove.finish();
    bool changed = false;
    return readBeds(&changed) && readPatients(&changed);
}

bool HouseState::update()
{
    m_error.clear();
    const quint64 now = m_db.dataVersion();
    if (now == m_version)
        return false;
    // More steps than this program's own writes: another connection
    // committed, and any table may have changed.
    const bool others = now - m_version > m_ownWrites;
    QSet<QString> dirty = m_dirty;
    if (others)
        dirty = {kBeds, kPatients, kMoves};
    m_version = now;
    m_ownWrites = 0;
    m_dirty.clear();
    bool changed = false;
    if (dirty.contains(kBeds) && !readBeds(&changed))
        return false;
    if (dirty.contains(kPatients) && !readPatients(&changed))
        return false;

    if (dirty.contains(kMoves) && !readNewMoves(&changed))
        return false;
    return changed;
}

bool HouseState::readBeds(bool *changed)
{
    std::vector<RegisterBed> beds;
    beds.reserve(m_beds.size());
    bool differs = false, sameShape = true;
    if (!m_bedRows.on(m_db).exec())
        return fail(m_bedRows);
    while (m_bedRows.next()) {
        const size_t at = beds.size();
        const qint64 key = m_bedRows.int64(0);
        if (at < m_beds.size() && m_beds[at].key == key) {
            const RegisterBed &old = m_beds[at];
            const bool shape = holds(m_bedRows, 1, old.ward) && holds(m_bedRows, 2, old.gender) &&
                               holds(m_bedRows, 3, old.code);
            if (shape && holds(m_bedRows, 4, old.number) && holds(m_bedRows, 5, old.flag) &&
                holds(m_bedRows, 6, old.rate)) {
                beds.push_back(old);
                continue;
            }
            sameShape = sameShape && shape;
        } else {
            sameShape = false;
        }
        differs = true;
        beds.push_back({key, text(m_bedRows, 1), text(m_bedRows, 2), text(m_bedRows, 3),
                        text(m_bedRows, 4), text(m_bedRows, 5), text(m_bedRows, 6)});
    }
    if (m_bedRows.failed())
        return fail(m_bedRows);
    m_bedRows.finish();
    if (beds.size() != m_beds.size())
        differs = true, sameShape = false;
    if (differs) {
        if (!sameShape)
            ++m_registerReads;
        m_beds = std::move(beds);
        *changed = true;
    }
    return true;
}

bool HouseState::readPatients(bool *changed)
{
    std::vector<AdmittedPatient> patients;
    patients.reserve(m_patients.size());
    bool differs = false;
    std::vector<size_t> unknown; // new patients, whose last move is looked up
    if (!m_patientRows.on(m_db).exec())
        return fail(m_patientRows);
    while (m_patientRows.next()) {
        const qint64 key = m_patientRows.int64(0);
        const auto known = m_byKey.constFind(key);
        if (known != m_byKey.cend()) {
            const AdmittedPatient &old = m_patients[size_t(*known)];
            if (holds(m_patientRows, 1, old.id) && holds(m_patientRows, 2, old.name) &&
                holds(m_patientRows, 3, old.admissionDate) &&
                holds(m_patientRows, 4, old.admittedCode) &&
                holds(m_patientRows, 5, old.admittedNumber)) {
                patients.push_back(old);
                continue;
            }
        }
        differs = true;
        AdmittedPatient p;
        p.key = key;
        p.id = text(m_patientRows, 1);
        p.name = text(m_patientRows, 2);
        p.admissionDate = text(m_patientRows, 3);
        p.admittedCode = text(m_patientRows, 4);
        p.admittedNumber = text(m_patientRows, 5);
        if (known != m_byKey.cend() && m_patients[size_t(*known)].id == p.id) {
            // A correction of his particulars: his place stays.
            const AdmittedPatient &old = m_patients[size_t(*known)];
            p.moveKey = old.moveKey;
            p.placeCode = old.placeCode;
            p.placeNumber = old.placeNumber;
            p.placeDate = old.placeDate;
        } else {
            unknown.push_back(patients.size());
        }
        patients.push_back(std::move(p));
    }
    if (m_patientRows.failed())
        return fail(m_patientRows);
    m_patientRows.finish();
    for (size_t i : unknown)
        if (!lastMoveOf(patients[i]))
            return false;
    if (patients.size() != m_patients.size())
        differs = true;
    if (!differs)
        return true;
    // In the order of the admission rows, whatever order the index gave.
    std::sort(patients.begin(), patients.end(),
              [](const AdmittedPatient &a, const AdmittedPatient &b) { return a.key < b.key; });
    m_patients = std::move(patients);
    reindex();
    *changed = true;
    return true;
}

bool HouseState::lastMoveOf(AdmittedPatient &patient)
{
    m_lastMove.on(m_db).bindText(0, patient.id);
    if (!m_lastMove.exec())
        return fail(m_lastMove);
    if (m_lastMove.next()) {
        patient.moveKey = m_lastMove.int64(0);
        patient.placeCode = text(m_lastMove, 1);
        patient.placeNumber = text(m_lastMove, 2);
        patient.placeDate = text(m_lastMove, 3);
    }
    if (m_lastMove.failed())
        return fail(m_lastMove);
    m_lastMove.finish();
    return true;
}

bool HouseState::readNewMoves(bool *changed)
{
    m_movesAfter.on(m_db).bindValue(0, m_movesSeen);
    if (!m_movesAfter.exec())
        return fail(m_movesAfter);
    while (m_movesAfter.next()) {
        const qint64 key = m_movesAfter.int64(0);
        m_movesSeen = std::max(m_movesSeen, key);
        // The ledger compares patient IDs as the file does; the IDs the
        // program writes are digits, so the text itself serves.
        const auto found = m_byId.constFind(text(m_movesAfter, 1));
        if (found == m_byId.cend())
            continue;
        AdmittedPatient &p = m_patients[size_t(*found)];
        if (key <= p.moveKey)
            continue;
        p.moveKey = key;
        p.placeCode = text(m_movesAfter, 2);
        p.placeNumber = text(m_movesAfter, 3);
        p.placeDate = text(m_movesAfter, 4);
        *changed = true;
    }
    if (m_movesAfter.failed())
        return fail(m_movesAfter);
    m_movesAfter.finish();
    return true;
}

void HouseState::reindex()
{
    m_byId.clear();
    m_byKey.clear();
    m_byId.reserve(qsizetype(m_patients.size()));
    m_byKey.reserve(qsizetype(m_patients.size()));
    for (size_t i = 0; i < m_patients.size(); ++i) {
        m_byId.insert(m_patients[i].id, int(i));
        m_byKey.insert(m_patients[i].key, int(i));
    }
}

} // namespace wardlyn::data
