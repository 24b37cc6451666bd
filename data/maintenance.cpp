#include "data/maintenance.h"

#include "data/database.h"
#include "data/housestate.h"
#include "data/looseends.h"
#include "data/maintenanceadvice.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace wardlyn::data {

namespace {

// Problems shown in full up to this many; the rest are counted.
constexpr int kShownProblems = 20;

// What roads cut short left in a sound file; nullopt (and error) when it
// cannot be read.
std::optional<QStringList> looseEndsOf(const QString &path, QString *error)
{
    auto db = Database::openForReading(path, error);
    if (!db)
        return std::nullopt;
    HouseState house(*db);
    if (!house.load()) {
        *error = house.error();
        return std::nullopt;
    }
    QStringList texts;
    const HouseMap map = mapHouse(house.beds(), house.patients());
    for (const LooseEnd &end : looseEnds(house.beds(), house.patients(), map))
        texts << end.text;
    return texts;
}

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
        const std::optional<QStringList> ends = looseEndsOf(path, &error);
        if (!ends) {
            err << error << Qt::endl;
            return kCannotOpen;
        }
        if (ends->isEmpty()) {
            out << QStringLiteral("The database file %1 is sound.").arg(file) << Qt::endl;
            return kSound;
        }
        out << QStringLiteral("The database file %1 is sound, but %2 %3 a look:")
                   .arg(file)
                   .arg(ends->size())
                   .arg(ends->size() == 1 ? QStringLiteral("thing needs")
                                          : QStringLiteral("things need"))
            << Qt::endl;
        for (const QString &end : *ends)
            out << QStringLiteral("  ") << end << Qt::endl;
        out << QStringLiteral("Nothing has been changed. A bed, an admission or a bed move left "
                              "half-done is put right by the desk, on its screens, once someone "
                              "has found out what happened.")
            << Qt::endl;
        return kNeedsLook;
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
