#include "shell/settings.h"

#include <QDir>
#include <QStandardPaths>

namespace wardlyn::shell {

namespace {
const QString kDatabasePath = QStringLiteral("database/path");
const QString kPasswordHash = QStringLiteral("password/hash");
const QString kDoctors = QStringLiteral("faculty/doctors");
} // namespace

Settings::Settings(const QString &fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
}

QString Settings::fileName() const
{
    return m_settings->fileName();
}

QSettings::Status Settings::status() const
{
    return m_settings->status();
}

QString Settings::databasePath() const
{
    const QString path = m_settings->value(kDatabasePath).toString();
    return path.isEmpty() ? defaultDatabasePath() : path;
}

void Settings::setDatabasePath(const QString &path)
{
    m_settings->setValue(kDatabasePath, path);
    m_settings->sync();
}

QString Settings::passwordHash() const
{
    return m_settings->value(kPasswordHash).toString();
}

bool Settings::setPasswordHash(const QString &hash)
{
    m_settings->setValue(kPasswordHash, hash);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QStringList Settings::doctorNames() const
{
    const QStringList stored = m_settings->value(kDoctors).toStringList();
    return stored.isEmpty() ? sampleDoctorNames() : stored;
}

QVariant Settings::value(const QString &key, const QVariant &fallback) const
{
    return m_settings->value(key, fallback);
}

QStringList Settings::sampleDoctorNames()
{
    return {QStringLiteral("Dr. A. Mehta"), QStringLiteral("Dr. R. Kulkarni"),
            QStringLiteral("Dr. S. Iyer"),  QStringLiteral("Dr. P. Deshmukh"),
            QStringLiteral("Dr. N. Rao"),   QStringLiteral("Dr. V. Joshi")};
}

QString Settings::defaultFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/wardlyn.ini");
}

QString Settings::defaultDatabasePath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("D:\\Wardlyn\\Hospital.mdb");
#else
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/Hospital.mdb");
#endif
}

} // namespace wardlyn::shell
