#include "data/maintenance.h"

#include "data/database.h"
#include "data/maintenanceadvice.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace wardlyn::data {

namespace {

// Problems shown in full up to this many; the rest are counted.
constexpr int kShownProblems = 20;

} // namespace

int checkDatabaseFile(const QString &path, QTextStream &out, QTextStream &err)
{
    QStringList problems;
    QString error;
    if (!Database::checkFile(path, &problems, &error)) {
        err << error << Qt::endl;
        return kCannotOpen;
    }
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (problems.isEmpty()) {
        out << QStringLiteral("The database file %1 is sound.").arg(file) << Qt::endl;
        return kSound;
    }
    out << QStringLiteral("The database file %1 is damaged: %2%3 %4 found.")
               .arg(file)
               .arg(problems.size())
               .arg(problems.size() >= kCheckLimit ? QStringLiteral(" or more") : QString())
               .arg(problems.size() == 1 ? QStringLiteral("problem") : QStringLiteral("problems"))
        << Qt::endl;
    for (int i = 0; i < problems.size() && i < kShownProblems; ++i)
        out << QStringLiteral("  ") << problems.at(i) << Qt::endl;
    if (problems.size() > kShownProblems)
        out << QStringLiteral("  ... and %1 more.").arg(problems.size() - kShownProblems)
            << Qt::endl;
    out << repairAdvice(file, problems) << Qt::endl;
    return kProblems;
}

int backupDatabaseFile(const QString &path, const QString &target, QTextStream &out,
                       QTextStream &err)
{
    const QString from = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString to = QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath());
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) {
        err << QStringLiteral("The copy cannot take the place of the database file itself.")
            << Qt::endl;
        return kProblems;
    }
    // A database that is there, and a place for its copy that is not.
    if (const QString fault = copyPlaceFault(target);
        QFileInfo(path).isFile() && !fault.isEmpty()) {
        err << fault << Qt::endl;
        return kProblems;
    }
    QString error;
    if (!Database::backupFile(path, target, &error)) {
        err << error << Qt::endl;
        return QFileInfo::exists(path) ? kProblems : kCannotOpen;
    }
    out << QStringLiteral("The database file %1 has been copied to %2.").arg(from, to) << Qt::endl;
    return kSound;
}

} // namespace wardlyn::data
