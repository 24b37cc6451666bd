#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

namespace wardlyn::shell {

// The settings of the installation, kept in an INI file: where the database
// file lives and the start-up password's hash.
class Settings
{
public:
    explicit Settings(const QString &fileName);

    QString fileName() const;
    QSettings::Status status() const;
    // Why the file cannot be used as the settings file (it cannot be read,
    // or it is not an INI file), in words for the operator; empty when it
    // can, also when it does not exist yet. The file is never changed here.
    QString problem() const;

    // The configured database file, or the default place.
    QString databasePath() const;
    void setDatabasePath(const QString &path);

    // The salted hash of the start-up password; empty when none is set.
    QString passwordHash() const;
    // Whether the file has the key at all (possibly with an empty value).
    bool hasPasswordHash() const;
    // Stores a new hash and makes sure it reached the file.
    bool setPasswordHash(const QString &hash);

    // The doctors listed on the faculty screen, in order (a comma-separated
    // list in the file).
    QStringList doctorNames() const;
    // The names shown when the file lists none.
    static QStringList sampleDoctorNames();
    // Any value of the file, `fallback` when it holds none.
    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    // Keeps a value; it reaches the file when the program goes back to its
    // event loop, or ends.
    void setValue(const QString &key, const QVariant &value);

    static QString defaultFileName();
    static QString defaultDatabasePath();

private:
    // Writes what was set to the file.
    void writeFile();

    std::unique_ptr<QSettings> m_settings;
};

} // namespace wardlyn::shell
