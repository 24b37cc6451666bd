#pragma once

#include <QString>
#include <QVariant>

namespace wardlyn::data {
class Database;
}

namespace wardlyn::shell {

// What a run of the program offers its screens: the database file, the
// settings of the installation and the start-up password check. Screens reach
// them through their host, never through a global.
class Services
{
public:
    virtual ~Services() = default;

    virtual data::Database &database() const = 0;
    // Exact comparison with the start-up password.
    virtual bool passwordMatches(const QString &entered) const = 0;
    // A value of the settings file, or `fallback` when it holds none.
    virtual QVariant setting(const QString &key, const QVariant &fallback = {}) const = 0;
    // Keeps a value in the settings file for the next run (what the windows
    // remember: their size, the zoom of a report). Services without a
    // settings file keep nothing.
    virtual void setSetting(const QString & /*key*/, const QVariant & /*value*/) {}
};

// Services over a database alone: no password matches and every setting
// takes its fallback. For hosts made without a session (tests, tools).
class DatabaseServices : public Services
{
public:
    explicit DatabaseServices(data::Database &database) : m_db(database) {}
    data::Database &database() const override { return m_db; }
    bool passwordMatches(const QString &) const override { return false; }
    QVariant setting(const QString &, const QVariant &fallback) const override { return fallback; }

private:
    data::Database &m_db;
};

} // namespace wardlyn::shell
