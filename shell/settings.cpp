/*
 * Gives the program its settings from one INI file through QSettings, with defaults where the file
 * says nothing. problem() reads the file itself, apart from QSettings, so it can tell the operator
 * what is wrong and in which line; it belongs before anything is set. The database path and the
 * password hash are written at once through writeFile(), which first creates a missing file as a
 * private one. Other values go through setValue() and are left to QSettings to write later.
 */
#include "shell/settings.h"

#include "data/filemodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace wardlyn::shell {

namespace {
// The part before the slash is the section in the file: [database] with path=... below it.
// Renaming a key leaves the value of an existing installation unread.
const QString kDatabasePath = QStringLiteral("database/path");
const QString kPasswordHash = QStringLiteral("password/hash");
const QString kDoctors = QStringLiteral("faculty/doctors");

// The first thing that keeps `content` from being an INI file, empty when
// nothing does: every line is blank, a comment, a [section] or a key=value
// (a line ending in a backslash goes on in the next one).
QString iniFault(const QByteArray &content)
{
    // A zero byte is valid UTF-8, and the test for control characters further down skips comments
    // and continued lines, so it is looked for here in the whole content.
    if (content.contains('\0'))
        return QStringLiteral("it holds binary data, not text");
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(content);
    // Only tells something once the decoding above has run.
    if (utf8.hasError())
        return QStringLiteral("it is not a text in UTF-8");
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool continued = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (i == 0 && line.startsWith(QChar(0xfeff)))
            line.remove(0, 1);
        // Both flags are settled before any line is skipped, so a value can run over several
        // lines: after "doctors=a, \" the line "b" passes without an equals sign, and if it ends
        // in a backslash too, so does the one after it.
        const bool wasContinued = continued;
        continued = line.endsWith(QLatin1Char('\\'));
        line = line.trimmed();
        if (wasContinued || line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        // Trimming has already removed the carriage return of a Windows line end, so such files
        // pass.
        for (const QChar c : line)
            if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
                return QStringLiteral("it holds binary data, not text (line %1)").arg(i + 1);
        const bool section = line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'));
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Catches both a missing equals sign (-1) and a line such as "=x" that has no key (0).
        if (!section && equals <= 0)
            return QStringLiteral("line %1 is neither a [section] nor a key=value line").arg(i + 1);
    }
    return {};
}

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

// Reports the first fault found, going from the file itself to its content. A missing file is no
// fault, since the first start has none. The status QSettings reports comes last, because its
// reasons are less exact than those of iniFault().
QString Settings::problem() const
{
    const QString name = QDir::toNativeSeparators(fileName());
    QFile file(fileName());
    if (!file.exists())
        return {};
    auto fault = [&](const QString &what) {
        // Both texts go in with one arg() call; with two, a "%2" within the file's path would be
        // taken for the second place.
        return QStringLiteral("The settings file %1 cannot be used: %2. The program does not start "
                              "and the file was left as it is; correct it, or name another file "
                              "with --settings.")
            .arg(name, what);
    };
    if (QFileInfo(file).isDir())
        return fault(QStringLiteral("it is a folder"));
    if (!file.open(QIODevice::ReadOnly))
        return fault(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    const QString what = iniFault(file.readAll());
    if (!what.isEmpty())
        return fault(QStringLiteral("it is not a settings file, since %1").arg(what));
    if (m_settings->status() == QSettings::FormatError)
        return fault(QStringLiteral("it is not a settings file"));
    if (m_settings->status() == QSettings::AccessError)
        return fault(QStringLiteral("it cannot be read"));
    return {};
}

// An empty value counts as not configured.
QString Settings::databasePath() const
{
    const QString path = m_settings->value(kDatabasePath).toString();
    return path.isEmpty() ? defaultDatabasePath() : path;
}

void Settings::setDatabasePath(const QString &path)
{
    m_settings->setValue(kDatabasePath, path);
    writeFile();
}

void Settings::writeFile()
{
    // The file holds the password's hash: a new one, and its folders, are
    // the user's alone. QSettings keeps the mode of a file that exists.
    const QFileInfo file(fileName());
    // The private file is made before sync(), so QSettings finds it and keeps its mode. If the
    // folder or file cannot be made, sync() is still tried, and its failure shows in status().
    if (!file.exists() && data::filemodes::makePrivateFolder(file.absolutePath()))
        data::filemodes::createPrivateFile(file.absoluteFilePath());
    m_settings->sync();
}

QString Settings::passwordHash() const
{
    return m_settings->value(kPasswordHash).toString();
}

bool Settings::hasPasswordHash() const
{
    // Tells a missing key from an empty one: with "hash=" in the file this is true although
    // passwordHash() is empty.
    return m_settings->contains(kPasswordHash);
}

// On false the new hash is still held in memory, and passwordHash() returns it.
bool Settings::setPasswordHash(const QString &hash)
{
    m_settings->setValue(kPasswordHash, hash);
    writeFile();
    return m_settings->status() == QSettings::NoError;
}

QStringList Settings::doctorNames() const
{
    // A single name without a comma is read as a plain string, which toStringList() turns into a
    // list of one.
    const QStringList stored = m_settings->value(kDoctors).toStringList();
    return stored.isEmpty() ? sampleDoctorNames() : stored;
}

QVariant Settings::value(const QString &key, const QVariant &fallback) const
{
    return m_settings->value(key, fallback);
}

void Settings::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
}

QStringList Settings::sampleDoctorNames()
{
    return {QStringLiteral("Dr. A. Mehta"), QStringLiteral("Dr. R. Kulkarni"),
            QStringLiteral("Dr. S. Iyer"),  QStringLiteral("Dr. P. Deshmukh"),
            QStringLiteral("Dr. N. Rao"),   QStringLiteral("Dr. V. Joshi")};
}

// The folder depends on the application's and organisation's names, so these must be set before
// the call.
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
