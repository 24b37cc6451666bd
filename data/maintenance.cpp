/*
 * Runs the check and the backup of a database file from a terminal and turns what they find into
 * printed text and an exit code. The check goes from the gravest finding to the mildest: damage,
 * wrong structure, foreign objects, and only in a file free of all three the loose ends in its
 * rows. Along the way it keeps the damage mark in step with the result, setting it on damage and
 * clearing it when the file is sound again. The backup first rules out targets that cannot work
 * and then leaves the copying to Database.
 */
#include "data/maintenance.h"

#include "data/damagemark.h"
#include "data/database.h"
#include "data/housestate.h"
#include "data/looseends.h"
#include "data/maintenanceadvice.h"
#include "data/sqlitefile.h"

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
    // The error pointer must not be null: it is written to when the house cannot be loaded.
    auto db = Database::openForReading(path, error);
    if (!db)
        return std::nullopt;
    HouseState house(*db);
    if (!house.load()) {
        *error = house.error();
        return std::nullopt;
    }
    QStringList texts;
    // The map refers to beds and patients by position, so looseEnds must get the same lists
    // mapHouse got. Only the texts are copied out, so the result outlives the house and its
    // database.
    const HouseMap map = mapHouse(house.beds(), house.patients());
    for (const LooseEnd &end : looseEnds(house.beds(), house.patients(), map))
        texts << end.text;
    return texts;
}

} // namespace

// The database's own findings go to out even when they are bad; err gets only the reasons why the
// file could not be read.
int checkDatabaseFile(const QString &path, QTextStream &out, QTextStream &err)
{
    sqlitefile::FileCheck found;
    QString error;
    if (!Database::inspectFile(path, &found, &error)) {
        err << error << Qt::endl;
        return kCannotOpen;
    }
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // With 23 problems this prints 20 lines and then "... and 3 more."
    const auto list = [&](const QStringList &problems) {
        for (int i = 0; i < problems.size() && i < kShownProblems; ++i)
            out << QStringLiteral("  ") << problems.at(i) << Qt::endl;
        if (problems.size() > kShownProblems)
            out << QStringLiteral("  ... and %1 more.").arg(problems.size() - kShownProblems)
                << Qt::endl;
    };
    // Gives the number with its noun, such as "1 object" or "3 objects".
    const auto count = [](qsizetype n, const char *one, const char *many) {
        return n == 1 ? QStringLiteral("1 %1").arg(QLatin1String(one))
                      : QStringLiteral("%1 %2").arg(n).arg(QLatin1String(many));
    };
    // A file without tables has no beds or patients to load, so it must return before the loose
    // ends are read. A mark left at this path is dropped without a message.
    if (found.isNew) {
        damagemark::clear(path);
        out << QStringLiteral("The database file %1 is new: it holds no tables yet. The program "
                              "makes them when it first opens the file.")
                   .arg(file)
            << Qt::endl;
        return kSound;
    }
    // The first finding that sets the code keeps it. Later sections still print theirs, but change
    // the code only while it is kSound: damage with a wrong structure ends as 1, a wrong structure
    // with foreign objects as 2.
    int exit = kSound;
    if (!found.damage.isEmpty()) {
        // SQLite's check stops after 100 problems.
        damagemark::write(path,
                          QStringLiteral("wardlyn --check found: %1").arg(found.damage.first()));
        // One problem reads "1 problem found"; a full list reads "100 or more problems found",
        // since the check may have stopped before the end.
        out << QStringLiteral("The database file %1 is damaged: %2%3 %4 found.")
                   .arg(file)
                   .arg(found.damage.size())
                   .arg(found.damage.size() >= kCheckLimit ? QStringLiteral(" or more") : QString())
                   .arg(found.damage.size() == 1 ? QStringLiteral("problem")
                                                 : QStringLiteral("problems"))
            << Qt::endl;
        list(found.damage);
        // The advice gets the whole list, not just the 20 lines shown, because one problem outside
        // the indexes changes it.
        out << repairAdvice(file, found.damage) << Qt::endl;
        exit = kProblems;
    } else if (const auto mark = damagemark::read(path)) {
        // Sound again (restored, or mended): the program may write to it.
        if (damagemark::clear(path))
            out << QStringLiteral("The file was marked damaged on %1; it is sound now, and the "
                                  "mark is removed.")
                       .arg(mark->found)
                << Qt::endl;
    }
    if (!found.structure.isEmpty()) {
        out << QStringLiteral("The database file %1 is not one the program can open: %2.")
                   .arg(file, count(found.structure.size(), "problem", "problems"))
            << Qt::endl;
        list(found.structure);
        exit = exit == kSound ? int(kCannotOpen) : exit;
    }
    if (!found.foreign.isEmpty()) {
        out << QStringLiteral("The database file %1 holds %2 the program did not make; the "
                              "program opens it for reading only until %3 removed:")
                   .arg(file, count(found.foreign.size(), "object", "objects"),
                        found.foreign.size() == 1 ? QStringLiteral("it is")
                                                  : QStringLiteral("they are"))
            << Qt::endl;
        list(found.foreign);
        exit = exit == kSound ? int(kProblems) : exit;
    }
    // Loose ends are looked for only in a file with no finding so far; the rows of any other are
    // not read for them.
    if (exit != kSound)
        return exit;
    // Sound: what roads cut short left in it, named for a human to decide.
    const std::optional<QStringList> ends = looseEndsOf(path, &error);
    // The file passed the check but its rows could not be loaded, so the verdict is kCannotOpen
    // rather than sound.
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

// A fault of the target is reported only when the database itself is a file. If both are wrong,
// the copy is still tried, so that the missing database is what the user hears about, with
// kCannotOpen.
int backupDatabaseFile(const QString &path, const QString &target, QTextStream &out,
                       QTextStream &err)
{
    const QString from = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString to = QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath());
    // Both paths are made absolute first, so a bare file name and the full path of the same file
    // in the current folder compare equal.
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
        // The exit code tells a copy that failed, 1, from a database that is not there, 2.
        return QFileInfo::exists(path) ? kProblems : kCannotOpen;
    }
    out << QStringLiteral("The database file %1 has been copied to %2.").arg(from, to) << Qt::endl;
    return kSound;
}

} // namespace wardlyn::data
