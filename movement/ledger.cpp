#include "movement/ledger.h"

#include "data/recordset.h"
#include "data/textnumbers.h"

namespace wardlyn::movement {

namespace {

const QString kRegister = QStringLiteral("Availability");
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
    return place.number == QLatin1String(kNoBed);
}

QString stayCharge(const QString &rate, const QString &days)
{
    return data::formatAmount(data::numericValue(rate) * data::numericValue(days));
}

BedRates::BedRates(data::Database &database)
    : m_register(std::make_unique<data::RecordSet>(database, kRegister))
{
}

BedRates::~BedRates() = default;

std::optional<QString> BedRates::of(const QString &code)
{
    m_register->setSource(kRegister, {{kBedCode, code}});
    if (!m_register->refresh())
        return std::nullopt;
    m_register->moveLast();
    if (!m_register->hasCurrent())
        return std::nullopt;
    return m_register->text(QStringLiteral("Charge"));
}

PatientNumbers::PatientNumbers(data::Database &database)
    : m_admissions(std::make_unique<data::RecordSet>(database, kAdmissions))
{
}

PatientNumbers::~PatientNumbers() = default;

QString PatientNumbers::next()
{
    // Refreshed every time, so admissions saved elsewhere are counted.
    m_admissions->refresh();
    qint64 number = qint64(m_admissions->rowCount()) + 1;
    while (m_admissions->findFirst({{kPatientId, QString::number(number)}}))
        ++number;
    return QString::number(number);
}

} // namespace wardlyn::movement
