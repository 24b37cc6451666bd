/*
 * Gives a test a database of its own, either an SQLite file or one on the server, and helpers to
 * fill and read it. m_server decides between the two: it is empty for a file, and another() opens
 * whichever it names. The helpers take a Statement on the server and a plain QSqlQuery on SQLite.
 * Most failures end the run through qFatal(), so callers get no error to check.
 */
#include "tempdatabase.h"

#include "data/quotednames.h"
#include "data/schema.h"
#include "data/statement.h"
#include "testserver.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace wardlyn::test {

QStringList columnOf(data::Database &db, const QString &sql, const QVariantList &values)
{
    // Only the server gets the schema names quoted; SQLite runs the statement as it was written.
    data::Statement q(db.onServer() ? data::quoteSchemaNames(sql) : sql);
    q.on(db);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    QStringList out;
    if (q.exec()) {
        while (q.next())
            out << q.value(0).toString();
    }
    // Asked after the loop, so that an error while fetching rows is caught as well as one from
    // exec(). A statement without rows simply gives an empty list.
    if (q.failed())
        qFatal("%s: %s", qPrintable(sql), qPrintable(data::Database::plainError(q.failure())));
    q.finish();
    return out;
}

TempDatabase::TempDatabase(Mode mode)
{
    // The server's name must be set before reopen(), because another() chooses the kind of
    // database by it.
    if (mode == Mode::Server || (mode == Mode::AsTheRunSays && onServer()))
        m_server = makeServerDatabase();
    reopen();
}

TempDatabase::~TempDatabase()
{
    // The test's own connection is closed first, so that it is not still using the database when
    // that is dropped.
    m_db.reset();
    if (!m_server.isEmpty())
        dropServerDatabase(m_server);
}

void TempDatabase::reopen()
{
    // The old connection goes before the new one is opened, so the two never overlap. References
    // taken from the earlier one are no longer valid afterwards.
    m_db.reset();
    QString error;
    m_db = another(&error);
    if (!m_db)
        qFatal("cannot open the test database: %s", qPrintable(error));
}

std::unique_ptr<data::Database> TempDatabase::another(QString *error) const
{
    // The caller owns the result, a further connection to the same database beside m_db.
    return m_server.isEmpty() ? data::Database::open(path(), error)
                              : data::Database::openServer(m_server, error);
}

QStringList TempDatabase::column(const QString &sql, const QVariantList &values)
{
    if (m_db->onServer())
        return columnOf(*m_db, sql, values);
    QSqlQuery q(m_db->connection());
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    QStringList out;
    // Only the first column of a row is kept, as text; further columns in the query are ignored.
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void TempDatabase::insert(const QString &table, const QVariantMap &row)
{
    insertRow(*m_db, table, row);
}

void insertRow(data::Database &db, const QString &table, const QVariantMap &row)
{
    QStringList cols, marks;
    // QVariantMap runs in key order, and the values are later taken in the same order, so marks
    // and values match. A row {B: 2, A: 1} names A, B and binds 1, 2.
    for (auto it = row.begin(); it != row.end(); ++it) {
        cols << data::quoted(it.key());
        marks << QStringLiteral("?");
    }
    if (db.onServer()) {
        QVariantList values;
        for (auto it = row.begin(); it != row.end(); ++it)
            values << it.value().toString();
        // columnOf() serves here only to run the statement: an INSERT returns no rows, and a
        // failure ends the run there, before the write is noted.
        columnOf(db,
                 QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(data::quoted(table), cols.join(QLatin1Char(',')),
                          marks.join(QLatin1Char(','))),
                 values);
        db.noteWrite(table);
        return;
    }
    QSqlQuery q(db.connection());
    q.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(data::quoted(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    int i = 0;
    // Values are bound as text whatever type the map holds, the same as on the server.
    for (auto it = row.begin(); it != row.end(); ++it)
        q.bindValue(i++, it.value().toString());
    if (!q.exec())
        qFatal("insert into %s: %s", qPrintable(table), qPrintable(q.lastError().text()));
    db.noteWrite(table);
}

QList<QStringList> tableRows(data::Database &db, const QString &table)
{
    // The table must be one the schema knows, since the result is used at once. Its column list
    // fixes the order of the values in each row.
    const data::Table *t = data::findTable(table);
    QStringList cols;
    for (const QString &c : t->columnNames())
        cols << data::quoted(c);
    QList<QStringList> rows;
    if (db.onServer()) {
        // Ordering by rowid gives the rows a fixed order, so two readings can be compared row by
        // row.
        data::Statement s(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                              .arg(cols.join(QLatin1Char(',')), data::quoted(table)));
        s.on(db);
        if (s.exec()) {
            while (s.next()) {
                QStringList values;
                for (int i = 0; i < t->columnCount(); ++i)
                    values << s.value(i).toString();
                rows << values;
            }
        }
        if (s.failed())
            qFatal("rows of %s: %s", qPrintable(table),
                   qPrintable(data::Database::plainError(s.failure())));
        s.finish();
        return rows;
    }
    QSqlQuery q(db.connection());
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                    .arg(cols.join(QLatin1Char(',')), data::quoted(table))))
        qFatal("%s", qPrintable(q.lastError().text()));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < t->columnCount(); ++i)
            row << q.value(i).toString();
        rows << row;
    }
    return rows;
}

QList<QStringList> readTable(const QString &databasePath, const QString &table)
{
    QString error;
    auto db = data::Database::open(databasePath, &error);
    if (!db)
        qFatal("cannot open %s: %s", qPrintable(databasePath), qPrintable(error));
    // The rows are copied out as strings, so they outlive this connection, which closes on return.
    return tableRows(*db, table);
}

} // namespace wardlyn::test
