/*
 * Answers questions about beds, bed moves and patient numbers, and changes bed flags. BedRegister
 * and Ledger each point one record set at a bed code, bed or patient and refresh it on every call,
 * so a call drops the selection of the one before. placeAfter() turns the current move into a bed,
 * which isDischarged() can then judge. In both classes a failed read gives the same empty or false
 * answer as a missing row, so callers cannot tell the two apart.
 */
#include "movement/ledger.h"

#include "beds/bedcodes.h"
#include "data/recordset.h"
#include "data/textnumbers.h"

#include <algorithm>

namespace wardlyn::movement {

namespace {

const QString kRegister = QStringLiteral("Availability");
const QString kLedger = QStringLiteral("TransferIntimation");
const QString kAdmissions = QStringLiteral("AInt");
const QString kBedCode = QStringLiteral("BedCode");
const QString kPatientId = QStringLiteral("PatientID");

} // namespace

Bed placeAfter(const data::RecordSet &moves)
{
    if (!moves.hasCurrent())
        return {};
    return {moves.text(QStringLiteral("ToBedCode")), moves.text(QStringLiteral("ToBedNo"))};
}

bool isDischarged(const Bed &place)
{
    // Only the number is compared. The empty place of a patient without moves is not "--", so he
    // reads as not discharged.
    return place.number == QLatin1String(kNoBed);
}

QString stayCharge(const QString &rate, const QString &days)
{
    // A rate of "250" for "4" days charges 1000; days of "--" read as 0 and charge nothing.
    return data::formatAmount(data::numericValue(rate) * data::numericValue(days));
}

QString oddRateQuestion(const QString &code, const QString &rate, const QString &days)
{
    // The empty test is needed because all_of is true for an empty range. A point or a sign also
    // fails the test, so "12.50" raises the question.
    const bool digits = !rate.isEmpty() && std::all_of(rate.begin(), rate.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (digits)
        return {};
    // The texts go in through one arg() call, so a "%" followed by a digit inside the code or the
    // rate is not taken for a place marker.
    return QStringLiteral("The bed register gives bed code %1 the day rate \"%2\", which is not "
                          "a number in digits. Read as %3 a day, %4 days are charged %5. Charge "
                          "this amount?")
        .arg(code, rate, data::formatAmount(data::numericValue(rate)),
             data::formatAmount(data::numericValue(days)), stayCharge(rate, days));
}

BedRegister::BedRegister(data::Database &database)
    : m_register(std::make_unique<data::RecordSet>(database, kRegister))
{
}

BedRegister::~BedRegister() = default;

std::optional<QString> BedRegister::rate(const QString &code)
{
    m_register->setSource(kRegister, {{kBedCode, code}});
    if (!m_register->refreshOnLast())
        return std::nullopt;
    if (!m_register->hasCurrent())
        return std::nullopt;
    // A row with an empty Charge still returns a value, which oddRateQuestion() then asks about.
    return m_register->text(QStringLiteral("Charge"));
}

bool BedRegister::isVacant(const Bed &bed)
{
    m_register->setSource(kRegister, {{kBedCode, bed.code}, {QStringLiteral("BedNo"), bed.number}});
    if (!m_register->refresh() || !m_register->hasCurrent())
        return false;
    return m_register->text(QStringLiteral("Reserved"))
               .compare(QLatin1String(beds::kVacant), Qt::CaseInsensitive) == 0;
}

bool BedRegister::turnFlag(const Bed &bed, const char *holding, const char *flag)
{
    const QString reserved = QStringLiteral("Reserved");
    m_register->setSource(kRegister, {{kBedCode, bed.code}, {QStringLiteral("BedNo"), bed.number}});
    if (!m_register->refresh() || !m_register->hasCurrent() || !m_register->edit())
        return false;
    m_register->setValue(reserved, QString::fromLatin1(flag));
    // The flag may have changed in the file since the refresh above, so the old value is a
    // condition of the write itself.
    if (m_register->updateIf({{reserved, QString::fromLatin1(holding)}}))
        return true;
    // Drops the pending edit, so that the next call does not find the shared record set still
    // editing this bed.
    m_register->cancelUpdate();
    return false;
}

Ledger::Ledger(data::Database &database)
    : m_moves(std::make_unique<data::RecordSet>(database, kLedger))
{
}

Ledger::~Ledger() = default;

Bed Ledger::placeOf(const QString &patientId)
{
    m_moves->setSource(kLedger, {{kPatientId, patientId}});
    if (!m_moves->refreshOnLast())
        return {};
    return placeAfter(*m_moves);
}

bool Ledger::hasMoves(const QString &patientId)
{
    m_moves->setSource(kLedger, {{kPatientId, patientId}});
    return m_moves->refresh() && m_moves->hasCurrent();
}

PatientNumbers::PatientNumbers(data::Database &database)
    : m_admissions(std::make_unique<data::RecordSet>(database, kAdmissions))
{
}

PatientNumbers::~PatientNumbers() = default;

QString PatientNumbers::next()
{
    // Counted in the file as it stands now, so admissions saved elsewhere
    // count too, by the rule the write itself takes the number with.
    return m_admissions->proposeNumber({kPatientId, {}, 1}).value_or(QString());
}

} // namespace wardlyn::movement
