/*
 * Chooses the path a file is saved under and remembers its folder for the next time. The proposal
 * joins the last usable folder with a cleaned file name; a responder, when one is set, answers in
 * place of the dialog. Folder memory, this run's folder and the responder are function-local
 * statics shared by all callers.
 */
#include "toolkit/savepath.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace wardlyn::shell {

namespace {

FolderMemory &memory()
{
    static FolderMemory kept;
    return kept;
}

QString &folderThisRun()
{
    static QString folder;
    return folder;
}

SavePathResponder &responder()
{
    static SavePathResponder r;
    return r;
}

// Replaces each banned or control character with one dash, so "A/B: 1" becomes "A-B- 1".
QString cleanName(QString name)
{
    static const QString kBanned = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name) {
        if (kBanned.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    }
    return name;
}

void remember(const QString &folder)
{
    folderThisRun() = folder;
    if (memory().store)
        memory().store(folder);
}

} // namespace

QString lastSaveFolder()
{
    // This run's folder comes before the stored one. If the folder chosen no longer exists, the
    // documents folder is tried, then the home folder.
    QString folder = folderThisRun();
    if (folder.isEmpty() && memory().load)
        folder = memory().load();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void setFolderMemory(FolderMemory kept)
{
    memory() = std::move(kept);
    // Without this, the folder of the current run would keep hiding what the new memory loads.
    folderThisRun().clear();
}

QString fileNameOf(const QStringList &parts, const QString &suffix)
{
    QStringList kept;
    for (const QString &p : parts) {
        // Simplified before cleaning, so tabs and line breaks become single spaces, not dashes.
        // The parts " Ann  Lee ", "" and "4/5" with suffix "pdf" give "Ann Lee 4-5.pdf".
        const QString part = p.simplified();
        if (!part.isEmpty())
            kept << part;
    }
    return cleanName(kept.join(QLatin1Char(' '))) + QLatin1Char('.') + suffix;
}

QString askSavePath(QWidget *parent, const QString &caption, const QString &fileName,
                    const QString &filter, const QString &suffix)
{
    // Cleaned here too, as a slash in the name would otherwise point into another folder.
    const QString proposed = QDir(lastSaveFolder()).filePath(cleanName(fileName));
    QString path;
    if (responder()) {
        path = responder()(proposed);
    } else {
        QFileDialog dialog(parent, caption, QFileInfo(proposed).absolutePath(), filter);
        dialog.setObjectName(QStringLiteral("SaveDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(suffix);
        dialog.selectFile(QFileInfo(proposed).fileName());
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    // An empty path means cancelled; the remembered folder stays as it was.
    if (path.isEmpty())
        return {};
    // Covers a responder's answer, which never passes the dialog's default suffix. Any suffix
    // already there is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    remember(QFileInfo(path).absolutePath());
    return path;
}

void setSavePathResponder(SavePathResponder r)
{
    responder() = std::move(r);
}

ScriptedSavePaths::ScriptedSavePaths()
{
    // Answers are used up in order; once none is left, the empty reply counts as a cancel. The
    // lambda holds this object, so the destructor must take the responder out.
    setSavePathResponder([this](const QString &proposed) {
        m_proposed << proposed;
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
}

ScriptedSavePaths::~ScriptedSavePaths()
{
    setSavePathResponder({});
}

} // namespace wardlyn::shell
