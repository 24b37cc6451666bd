#pragma once

#include "data/statement.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace wardlyn::data {

class Database;

// Who is in which bed, as the file holds it now: the reads the rules of the
// beds are checked with inside a write's own transaction, so what they find
// stays true until the write commits.
//
// A patient's current place is the bed his last move in the ledger
// (TransferIntimation, stored order) leads to; a patient with no move yet
// is in the bed his admission row (AInt) names. A patient counts as
// admitted unless his admission row says "Discharge". "--" is no bed.
class Occupancy
{
public:
    explicit Occupancy(Database &database);

    struct Place
    {
        QString code;
        QString number;
        bool operator==(const Place &) const = default;
        bool isBed() const;
        // The same bed: codes compare without regard to letter case, as the
        // file compares them, and blanks around either part are ignored.
        bool sameBed(const Place &other) const;
    };

    // The admitted patients whose current place is the bed, in no order;
    // nullopt when the file cannot be read (error() says why).
    std::optional<QStringList> occupantsOf(const Place &bed);
    // The patient's current place; an empty place when he has none;
    // nullopt when the file cannot be read.
    std::optional<Place> placeOf(const QString &patientId);
    // Whether the patient has a move in the ledger.
    std::optional<bool> hasMoves(const QString &patientId);
    // The bed's Reserved flag as the register holds it; an empty text for a
    // bed that is not in the register; nullopt when it cannot be read.
    std::optional<QString> flagOf(const Place &bed);

    QString error() const { return m_error; }

private:
    bool run(Statement &statement);

    Database &m_db;
    Statement m_occupants, m_lastMove, m_admission, m_flag;
    QString m_error;
};

} // namespace wardlyn::data
