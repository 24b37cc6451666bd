#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace wardlyn::data {

// The one open hospital database file. Every record set of every screen
// works through this connection, so they all see each other's writes.
class Database : public QObject
{
    Q_OBJECT
public:
    ~Database() override;

    // Opens the file at path, creating it (and its folder) with the schema
    // when it does not exist. An existing file is checked before anything is
    // written to it; on failure the file is left untouched, nullptr is
    // returned and error says why in words for the operator.
    static std::unique_ptr<Database> open(const QString &path, QString *error);

    QString path() const { return m_path; }
    QSqlDatabase connection() const;

    // Increases on every write through any record set. Record sets use it to
    // know whether what they read earlier is still what the file holds.
    quint64 dataVersion() const { return m_version; }
    void noteWrite(const QString &table);

Q_SIGNALS:
    void tableChanged(const QString &table);

private:
    Database(QString path, QString connectionName);

    QString m_path;
    QString m_connectionName;
    quint64 m_version = 1;
};

// Compares two texts as the fold collation does: equal when they differ only
// in letter case, in any script.
int foldCompare(const QString &a, const QString &b);

} // namespace wardlyn::data
