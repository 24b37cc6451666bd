/*
 * Supplies the fixed lists of ward codes, the checks and messages built on them, and the numbers
 * of vacant beds under a code. The lists are put together from single letters on first use and
 * then kept, so the references returned stay good. VacantBedList holds a record set on the
 * Availability table and reads it again when the database's data version has moved.
 */
#include "beds/bedcodes.h"

#include "data/database.h"
#include "data/recordset.h"
#include "data/textnumbers.h"

namespace wardlyn::beds {

namespace {

// The order of the letters here is the order of the codes in the lists.
const QString kWards = QStringLiteral("ABCD");
const QString kSections = QStringLiteral("GLC");
const QString kGroups = QStringLiteral("ABC");

// Ward codes of the given wards and sections, ward by ward, section by
// section, group by group.
QStringList codes(const QString &wards, const QString &sections)
{
    // For wards "AB" and sections "GL" this gives AGA, AGB, AGC, ALA, ALB, ALC, then the same for
    // B.
    QStringList out;
    for (QChar w : wards)
        for (QChar s : sections)
            for (QChar g : kGroups)
                out << QString(w) + s + g;
    return out;
}

} // namespace

// All 4 * 3 * 3 = 36 codes, from AGA to DCC.
const QStringList &wardCodes()
{
    static const QStringList list = codes(kWards, kSections);
    return list;
}

const QStringList &childrensCodes()
{
    static const QStringList list = codes(kWards, QStringLiteral("C"));
    return list;
}

const QStringList &gentsOrLadiesCodes()
{
    static const QStringList list = codes(kWards, QStringLiteral("GL"));
    return list;
}

// The 27 codes of wards A to C with ICU last. This differs from the list isWardCode asks, which
// holds the D codes and not ICU.
const QStringList &offeredCodes()
{
    static const QStringList list = codes(QStringLiteral("ABC"), kSections)
                                    << QStringLiteral("ICU");
    return list;
}

// Upper and lower case count as different, so "aga" is no ward code.
bool isWardCode(const QString &text)
{
    return wardCodes().contains(text, Qt::CaseSensitive);
}

bool isChildrensCode(const QString &text)
{
    return childrensCodes().contains(text, Qt::CaseSensitive);
}

bool isGentsOrLadiesCode(const QString &text)
{
    return gentsOrLadiesCodes().contains(text, Qt::CaseSensitive);
}

const QStringList &wardLetters()
{
    static const QStringList list{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                  QStringLiteral("D")};
    return list;
}

const QStringList &sectionWords()
{
    static const QStringList list{QStringLiteral("Gents"), QStringLiteral("Ladies"),
                                  QStringLiteral("Children")};
    return list;
}

// An empty result means no objection. An age of 16 with ACA or of 14 with AGA gets a message;
// exactly 15 passes in both, and so does a code in neither list, such as ICU.
QString ageRuleMessage(const QString &age, const QString &code)
{
    const double years = data::numericValue(age);
    if (years > 15 && isChildrensCode(code))
        return QString::fromLatin1(kAdultInChildrensWard);
    if (years < 15 && isGentsOrLadiesCode(code))
        return QString::fromLatin1(kChildInAdultWard);
    return {};
}

QString fromBedMessage(const QString &code)
{
    return isWardCode(code) ? QString() : QString::fromLatin1(kWrongBedCode);
}

VacantBedList::VacantBedList(data::Database &database)
    : m_register(std::make_unique<data::RecordSet>(database, QStringLiteral("Availability")))
{
}

// Defined here, where RecordSet is a complete type, as the unique_ptr needs for deleting it.
VacantBedList::~VacantBedList() = default;

QStringList VacantBedList::of(const QString &code)
{
    // Refreshed when anything was written since the last look, so beds
    // entered meanwhile are walked too.
    QStringList numbers;
    // Taken before the refresh, so a write that arrives during it still shows as a newer version
    // at the next call.
    const quint64 version = m_register->database().dataVersion();
    if (version != m_version) {
        // A failed refresh gives an empty list, the same as no vacant bed, and leaves m_version
        // alone so that the next call tries again.
        if (!m_register->refresh())
            return numbers;
        m_version = version;
    }
    const data::Conditions vacant{{QStringLiteral("BedCode"), code},
                                  {QStringLiteral("Reserved"), QString::fromLatin1(kVacant)}};
    for (const QVariant &value : m_register->valuesOf(QStringLiteral("BedNo"), vacant)) {
        const QString number = value.toString();
        // A hand-edited register may repeat a number; it is listed once.
        if (!numbers.contains(number))
            numbers << number;
    }
    return numbers;
}

} // namespace wardlyn::beds
