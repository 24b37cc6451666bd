/*
 * Turns the register's beds and the admitted patients into one table row per bed, ordered by ward
 * and section, and filters those rows for the board. Rows hold positions in the house's lists of
 * beds and patients, not copies, so they must be built again whenever those lists are read anew.
 * load() fills the model from nothing; refresh() compares freshly built rows with the old ones and
 * tells the views as little as it can. Both set the day first, since the texts depend on it.
 */
#include "beds/bedboardmodel.h"

#include <algorithm>
#include <cmath>

namespace wardlyn::beds {

using data::BedState;

namespace {

const QString kIcu = QStringLiteral("ICU");

// The ward a bed is shown under: the ICU by its code, the others by the
// register's ward letter.
QString wardOf(const data::RegisterBed &bed)
{
    // The code wins over the letter: a bed with code " icu " in ward A is shown under ICU, not
    // under A. Otherwise "b " becomes "B", the form the ranks and the filter compare with.
    if (bed.code.trimmed().compare(kIcu, Qt::CaseInsensitive) == 0)
        return kIcu;
    return bed.ward.trimmed().toUpper();
}

int wardRank(const QString &ward)
{
    static const QStringList order{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                   QStringLiteral("D"), kIcu};
    const qsizetype at = order.indexOf(ward);
    // Wards outside the list, the empty one included, share rank 5 and so come after the ICU with
    // its 4.
    return at < 0 ? int(order.size()) : int(at);
}

int sectionRank(const QString &section)
{
    static const QStringList order{QStringLiteral("gents"), QStringLiteral("ladies"),
                                   QStringLiteral("children")};
    // The list is in lower case because the section is lowered before the search; "Ladies " finds
    // rank 1, an unknown section gets 3.
    const qsizetype at = order.indexOf(section.trimmed().toLower());
    return at < 0 ? int(order.size()) : int(at);
}

// BedBoard::showCounts() words its row names in the same way on its own, so a change of wording
// has to be made there too.
QString wardHeading(const QString &ward)
{
    if (ward == kIcu)
        return kIcu;
    return ward.isEmpty() ? QStringLiteral("No ward") : QStringLiteral("Ward %1").arg(ward);
}

QString stateWord(BedState state)
{
    // There is no default branch, so a compiler that warns of unhandled enumerators points here
    // when a state is added.
    switch (state) {
    case BedState::Vacant:
        return QStringLiteral("vacant");
    case BedState::Occupied:
        return QStringLiteral("occupied");
    case BedState::ReservedEmpty:
        return QStringLiteral("reserved, no patient");
    case BedState::MarkedVacant:
        return QStringLiteral("occupied, marked vacant");
    }
    return {};
}

} // namespace

// The factor 100.0 makes the division a floating one before rounding: 5 of 8 beds are 62.5, shown
// as "63%". No beds give "-" instead of a division by zero.
QString BedBoardModel::Count::percent() const
{
    if (beds == 0)
        return QStringLiteral("-");
    return QStringLiteral("%1%").arg(std::lround(100.0 * occupied / beds));
}

BedBoardModel::BedBoardModel(data::Database &database, QObject *parent)
    : QAbstractTableModel(parent), m_house(database)
{
}

bool BedBoardModel::load()
{
    beginResetModel();
    // The rows go before the house is read, because their positions belong to the lists about to
    // be replaced. If reading fails the model simply stays empty.
    m_rows.clear();
    m_looseEnds.clear();
    const bool ok = m_house.load();
    if (ok) {
        m_today = QDate::currentDate();
        build(m_rows);
    }
    endResetModel();
    return ok;
}

void BedBoardModel::order()
{
    // The order and the groups follow the register alone: they are worked
    // out again only when it changed.
    const auto &beds = m_house.beds();
    // The sort keys are worked out once per bed. keys keeps the register's order while m_order is
    // sorted, so a bed's key is found by its position and not by its place in the sort.
    struct Key
    {
        int ward, section;
        QString wardText, sectionText;
    };
    std::vector<Key> keys;
    keys.reserve(beds.size());
    m_order.clear();
    for (size_t b = 0; b < beds.size(); ++b) {
        const QString ward = wardOf(beds[b]);
        keys.push_back({wardRank(ward), sectionRank(beds[b].gender), ward,
                        beds[b].gender.trimmed().toLower()});
        m_order.push_back(
            {int(b), ward,
             QStringLiteral("%1, %2").arg(wardHeading(ward), beds[b].gender.trimmed())});
    }
    // Text decides between wards of equal rank: "E" and "F" both rank 5, and without it their beds
    // would mix, while wards() needs each ward in one run. Beds alike in ward and section keep the
    // register's order, as the sort is stable.
    std::stable_sort(m_order.begin(), m_order.end(), [&keys](const Placed &a, const Placed &b) {
        const Key &ka = keys[size_t(a.bed)], &kb = keys[size_t(b.bed)];
        if (ka.ward != kb.ward)
            return ka.ward < kb.ward;
        if (ka.wardText != kb.wardText)
            return ka.wardText < kb.wardText;
        if (ka.section != kb.section)
            return ka.section < kb.section;
        return ka.sectionText < kb.sectionText;
    });
    m_orderOf = m_house.registerReads();
}

// Fills the rows given to it, but replaces m_looseEnds directly. The order is renewed first if the
// register was read since, because its positions index the beds and the map below.
void BedBoardModel::build(std::vector<Row> &rows)
{
    if (m_orderOf != m_house.registerReads())
        order();
    const auto &beds = m_house.beds();
    const auto &patients = m_house.patients();
    const data::HouseMap map = data::mapHouse(beds, patients);
    rows.clear();
    rows.reserve(beds.size());
    for (const Placed &placed : m_order) {
        const data::BedLook &look = map.beds[size_t(placed.bed)];
        rows.push_back({placed.bed, placed.group, placed.ward, look.state, look.needsLook(),
                        data::bedStateText(beds[size_t(placed.bed)], look, patients, m_today),
                        look.occupants.isEmpty() ? -1 : look.occupants.first()});
    }
    m_looseEnds.clear();
    for (const data::LooseEnd &end : data::looseEnds(beds, patients, map))
        m_looseEnds << end.text;
}

bool BedBoardModel::refresh()
{
    const bool changed = m_house.update();
    if (!m_house.error().isEmpty())
        return false;
    const QDate today = QDate::currentDate();
    // A new day counts as a change even without a write, since the days a patient has been in a
    // bed move on at midnight.
    if (!changed && today == m_today)
        return false;
    m_today = today;
    std::vector<Row> rows;
    build(rows);
    // The same beds in the same places allow an update row by row, which keeps selection and
    // persistent indexes. A bed added or moved resets the model instead.
    const bool sameBeds = rows.size() == m_rows.size() &&
                          std::equal(rows.begin(), rows.end(), m_rows.begin(),
                                     [](const Row &a, const Row &b) { return a.bed == b.bed; });
    if (!sameBeds) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return true;
    }
    // Only the beds whose words changed are told; the bed's register row
    // (its code, rate, section) is in its words too.
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row &now = rows[r];
        Row &was = m_rows[r];
        if (now.text == was.text && now.needsLook == was.needsLook && now.group == was.group &&
            now.state == was.state) {
            // The words may be the same while the patient's position has moved: with an earlier
            // patient gone from the list, position 7 becomes 6, and the old number would show
            // somebody else.
            was.occupant = now.occupant;
            continue;
        }
        was = now;
        Q_EMIT dataChanged(index(int(r), 0), index(int(r), ColumnCount - 1));
    }
    // True even if no row differed: the loose ends were built anew and may have changed.
    return true;
}

int BedBoardModel::rowCount(const QModelIndex &parent) const
{
    // A table has no children, so a valid parent has no rows; the same holds for columns below.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BedBoardModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BedBoardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    const data::RegisterBed &bed = m_house.beds()[size_t(row.bed)];
    const data::AdmittedPatient *patient =
        row.occupant < 0 ? nullptr : &m_house.patients()[size_t(row.occupant)];
    // Roles answered here are the same in each column of a row, so callers may ask any cell. Only
    // the display role goes on to the columns.
    switch (role) {
    case Qt::DisplayRole:
        break;
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
    case Qt::StatusTipRole:
        return row.text;
    case StateRole:
        return int(row.state);
    case NeedsLookRole:
        return row.needsLook;
    case GroupRole:
        return row.group;
    case WardRole:
        return row.ward;
    case SectionRole:
        return bed.gender.trimmed();
    case PatientIdRole:
        return patient ? patient->id : QString();
    case PatientNameRole:
        return patient ? patient->name : QString();
    case BedCodeRole:
        return bed.code;
    default:
        return {};
    }
    switch (index.column()) {
    case Bed:
        return QStringLiteral("%1 %2").arg(bed.code, bed.number);
    case Ward:
        return row.ward;
    case Section:
        return bed.gender;
    case State:
        return stateWord(row.state);
    case PatientId:
        return patient ? patient->id : QString();
    case Patient:
        return patient ? patient->name : QString();
    case Days: {
        // Days are shown for a properly occupied bed only; one marked vacant stays blank, as does
        // a negative count. m_today is used so that the cell agrees with the row's text.
        if (!patient || row.state != BedState::Occupied)
            return QString();
        const int days = data::daysSince(patient->placeDate, m_today);
        return days < 0 ? QString() : QString::number(days);
    }
    case Rate:
        return bed.rate;
    default:
        return {};
    }
}

QVariant BedBoardModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The place in this array is the column number, so a new column needs its name at the matching
    // place.
    static const char *const names[ColumnCount] = {"Bed",        "Ward",    "Section", "State",
                                                   "Patient ID", "Patient", "Days",    "Rate"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

BedBoardModel::Count BedBoardModel::count(const QString &ward) const
{
    Count c;
    for (const Row &row : m_rows) {
        if (!ward.isEmpty() && row.ward != ward)
            continue;
        ++c.beds;
        // A patient in a bed marked vacant still counts as occupying it. Each row falls into
        // exactly one group, so the three groups add up to beds.
        if (row.state == BedState::Occupied || row.state == BedState::MarkedVacant)
            ++c.occupied;
        else if (row.state == BedState::ReservedEmpty)
            ++c.reservedEmpty;
        else
            ++c.vacant;
    }
    return c;
}

// Comparing with the last ward alone is enough because order() keeps a ward's beds together.
QStringList BedBoardModel::wards() const
{
    QStringList wards;
    for (const Row &row : m_rows)
        if (wards.isEmpty() || wards.constLast() != row.ward)
            wards << row.ward;
    return wards;
}

void BedBoardFilter::setWard(const QString &ward)
{
    m_ward = ward;
    invalidateFilter();
}

void BedBoardFilter::setSection(const QString &section)
{
    m_section = section;
    invalidateFilter();
}

void BedBoardFilter::setNeedsLookOnly(bool only)
{
    m_needsLookOnly = only;
    invalidateFilter();
}

// The conditions add up: a row must pass each one that is set. Column 0 serves for all of them,
// and the ward must match exactly while the section may differ in case.
bool BedBoardFilter::filterAcceptsRow(int row, const QModelIndex &parent) const
{
    const QModelIndex i = sourceModel()->index(row, 0, parent);
    if (!m_ward.isEmpty() && i.data(BedBoardModel::WardRole).toString() != m_ward)
        return false;
    if (!m_section.isEmpty() &&
        i.data(BedBoardModel::SectionRole).toString().compare(m_section, Qt::CaseInsensitive) != 0)
        return false;
    return !m_needsLookOnly || i.data(BedBoardModel::NeedsLookRole).toBool();
}

} // namespace wardlyn::beds
