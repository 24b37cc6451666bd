#pragma once

#include "data/housestate.h"
#include "data/looseends.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <vector>

namespace wardlyn::data {
class Database;
}

namespace wardlyn::beds {

// The bed board's rows: one row per bed of the register, grouped by ward (A,
// B, C, D, then ICU, then any other ward text) and section (Gents, Ladies,
// Children, then any other), in the register's order within a group. The
// columns are the board's words for each bed; column 0 is the item the
// board shows (code and number; its tooltip and accessible text say the
// state in words).
class BedBoardModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Bed, Ward, Section, State, PatientId, Patient, Days, Rate, ColumnCount };
    enum Role {
        StateRole = Qt::UserRole + 1, // data::BedState as int
        NeedsLookRole,                // bool
        GroupRole,                    // the group's heading, "Ward A, Gents"
        WardRole,                     // "A".."D", "ICU" or the ward text
        SectionRole,                  // the register's gender word
        PatientIdRole,                // the first occupant's ID, or empty
        PatientNameRole,
        BedCodeRole,
    };

    explicit BedBoardModel(data::Database &database, QObject *parent = nullptr);

    // Reads the house; false (error() says why) when the file cannot be read.
    bool load();
    // Reads again what changed since; the rows whose words changed are told
    // by dataChanged, a register that gained or lost beds by a reset. True
    // when anything changed.
    bool refresh();
    QString error() const { return m_house.error(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Beds, occupied, reserved without patient, vacant: of one ward (as
    // WardRole gives it), or of all with an empty ward.
    struct Count
    {
        int beds = 0, occupied = 0, reservedEmpty = 0, vacant = 0;
        QString percent() const; // "67%", "-" without beds
    };
    Count count(const QString &ward = QString()) const;
    // The wards in board order.
    QStringList wards() const;
    // What roads cut short left behind, in words.
    QStringList looseEnds() const { return m_looseEnds; }

private:
    struct Row
    {
        int bed; // index into the house's beds
        QString group, ward;
        data::BedState state;
        bool needsLook;
        QString text; // the state in words
        int occupant; // index into the house's patients, -1: none
    };
    void build(std::vector<Row> &rows);
    void order();

    // A bed's place on the board, kept while the register stays as read.
    struct Placed
    {
        int bed;
        QString ward, group;
    };
    std::vector<Placed> m_order;
    quint64 m_orderOf = 0;

    data::HouseState m_house;
    std::vector<Row> m_rows;
    QStringList m_looseEnds;
    QDate m_today;
};

// The board's filters: a ward, a section, and "needs a look" only.
class BedBoardFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setWard(const QString &ward);
    void setSection(const QString &section);
    void setNeedsLookOnly(bool only);

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;

private:
    QString m_ward, m_section;
    bool m_needsLookOnly = false;
};

} // namespace wardlyn::beds
