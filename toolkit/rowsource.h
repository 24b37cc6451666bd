#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

namespace wardlyn::data {
class RecordSet;
}

namespace wardlyn::shell {

// The rows of a table as an export reads them: its column names, then the
// rows in order, a chunk at a time, so that a source of a million rows is
// never held whole.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual QStringList header() const = 0;
    // The rows in all, for the progress shown (-1: not known).
    virtual qint64 size() const = 0;
    // Appends up to `limit` further rows to *rows. False when the read
    // failed (error() says why); true with no row appended at the end.
    virtual bool read(int limit, QList<QStringList> *rows) = 0;
    virtual QString error() const { return {}; }
};

// The rows and columns of an item model as its views show them, with its
// horizontal headers (or the titles given) as the column names. For models
// that hold their rows (lists, boards); a record set's grid reads the set.
class ModelRows : public RowSource
{
public:
    explicit ModelRows(const QAbstractItemModel *model, const QStringList &titles = {});
    QStringList header() const override;
    qint64 size() const override;
    bool read(int limit, QList<QStringList> *rows) override;
    QString error() const override;

private:
    QPointer<const QAbstractItemModel> m_model;
    QStringList m_titles;
    int m_next = 0;
};

// Every row of a record set within its bound, in stored order, with every
// column of its table as stored, read by key a chunk at a time; the set's
// current row stays as it is. Rows added elsewhere since the set's last
// refresh are not in it, as they are not in its grid.
class RecordSetRows : public RowSource
{
public:
    explicit RecordSetRows(const data::RecordSet *set);
    QStringList header() const override;
    qint64 size() const override;
    bool read(int limit, QList<QStringList> *rows) override;
    QString error() const override { return m_error; }

private:
    QPointer<const data::RecordSet> m_set;
    qint64 m_after = 0;
    QString m_error;
};

} // namespace wardlyn::shell
