/*
 * Words the advice for a damaged database file and the reasons why a copy cannot be put at a given
 * place. repairAdvice sorts the problems into two cases: index entries alone, which a printed
 * sqlite3 command can rebuild, or anything else, which calls for a restore. The helpers find the
 * collation extension and quote the command for the shell. Nothing here runs the command or
 * changes a file.
 */
#include "data/maintenanceadvice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace wardlyn::data {

namespace {

// Whether every problem the check found is an index entry that does not
// match its row: the tables' rows are whole, and REINDEX, which builds every
// index anew from them, mends the file.
bool indexesOnly(const QStringList &problems)
{
    // The whole line must match, with an index name free of blanks. "row 7 missing from index
    // beds" passes; a message of any other form fails, and the advice falls back to a restore.
    static const QRegularExpression entry(
        QStringLiteral("^(row \\d+ missing from index|wrong # of entries in index|"
                       "non-unique entry in index) \\S+$"));
    // The test for an empty list is needed because all_of is true when there is nothing to check.
    return !problems.isEmpty() &&
           std::all_of(problems.cbegin(), problems.cend(),
                       [](const QString &problem) { return entry.match(problem).hasMatch(); });
}

// A word for a POSIX shell, in single quotes where it needs them.
QString shellWord(const QString &word)
{
    // An empty word does not match either and comes out as a pair of quotes, so it still counts as
    // an argument.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    // A single quote cannot stand inside single quotes, so each one closes them, adds an escaped
    // quote and opens them again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The collation extension as the sqlite3 shell's .load names it: installed
// under the program's prefix, or beside the program in a build folder.
QString foldExtension()
{
    const QDir program(QCoreApplication::applicationDirPath());
    for (const QString &folder :
         {QStringLiteral(WARDLYN_EXTENSION_FROM_PROGRAM), QStringLiteral(".")}) {
        const QString file = program.filePath(folder + QStringLiteral("/wardlynfold.so"));
        // Cuts off ".so", as SQLite's loader tries the name with the platform's suffix added.
        if (QFileInfo(file).isFile())
            return QDir::cleanPath(file).chopped(3);
    }
    // With no file found, the bare name leaves the search to the system's library loader.
    return QStringLiteral("wardlynfold");
}

} // namespace

QString repairAdvice(const QString &path, const QStringList &problems)
{
    if (!indexesOnly(problems))
        return QStringLiteral("Restore the file from the last backup copy; keep the damaged file "
                              "until the restored one has been checked.");
    QString load = foldExtension();
    // These double quotes are for the sqlite3 shell, which splits its dot commands at blanks;
    // shellWord then quotes the whole -cmd argument for the POSIX shell. A blank in the path thus
    // gives '.load "/my app/wardlynfold"'.
    if (load.contains(QLatin1Char(' ')))
        load = QLatin1Char('"') + load + QLatin1Char('"');
    QString advice =
        QStringLiteral(
            "Only the indexes are damaged: the tables' rows read without fault, so no restore is "
            "needed; REINDEX builds the indexes anew from the rows.\nClose every copy of the "
            "program that has the file open, keep a copy of it (--backup PATH), rebuild the "
            "indexes with the program's collation loaded, and check the file again:\n  sqlite3 "
            "-cmd %1 %2 'REINDEX;'")
            .arg(shellWord(QStringLiteral(".load ") + load),
                 shellWord(QDir::toNativeSeparators(path)));
    // A full list may hide further problems that are not in the indexes, so the advice cannot
    // promise that REINDEX is enough.
    if (problems.size() >= kCheckLimit)
        advice += QStringLiteral("\nThe check stops after %1 problems: if it still finds damage "
                                 "after REINDEX, restore the file from the last backup copy.")
                      .arg(kCheckLimit);
    return advice;
}

// The order matters: a missing folder would also fail the later tests and get the wrong message. A
// file already at target is not a fault here.
QString copyPlaceFault(const QString &target)
{
    const QFileInfo info(target);
    const QFileInfo folder(info.absolutePath());
    const QString name = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (info.isDir()) {
        // Cleaning drops a trailing slash, so the folder is named plainly in the message.
        const QString given = QDir::cleanPath(info.absoluteFilePath());
        return QStringLiteral("%1 is a folder; name the file the copy is to be, for example %2.")
            .arg(QDir::toNativeSeparators(given),
                 QDir::toNativeSeparators(QDir(given).filePath(QStringLiteral("Hospital.mdb"))));
    }
    if (!folder.exists())
        return QStringLiteral("The folder %1 does not exist, so the copy was not made. Make the "
                              "folder first, or name another one.")
            .arg(name);
    if (!folder.isDir())
        return QStringLiteral("%1 is not a folder, so the copy cannot be put in it.").arg(name);
    if (!folder.isWritable())
        return QStringLiteral("The folder %1 cannot be written to, so the copy was not made.")
            .arg(name);
    return {};
}

} // namespace wardlyn::data
