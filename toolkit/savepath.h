#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace wardlyn::shell {

// Where a file is to be saved, asked of the operator through the file
// dialog. `fileName` is the name proposed (characters that cannot stand in
// a file name are replaced), in the folder the operator last saved to; the
// answer gets `suffix` when it has none. Empty when the operator cancels.
// The folder of every answer is remembered for the next question.
QString askSavePath(QWidget *parent, const QString &caption, const QString &fileName,
                    const QString &filter, const QString &suffix);

// A file name made of parts: blank ones left out, the others joined by one
// space, with characters that have no place in a file name replaced.
QString fileNameOf(const QStringList &parts, const QString &suffix);

// The folder the last file was saved to, at first the documents folder (or
// the home folder where there is none).
QString lastSaveFolder();

// Where the folder is kept between runs: the program gives the settings of
// the installation. Without it the folder is kept while the program runs.
struct FolderMemory
{
    std::function<QString()> load;
    std::function<void(const QString &)> store;
};
void setFolderMemory(FolderMemory memory);

// Tests answer instead of the dialog: the path proposed in, the path chosen
// out (empty: cancelled). None: the real dialog.
using SavePathResponder = std::function<QString(const QString &proposed)>;
void setSavePathResponder(SavePathResponder responder);

// A responder for tests: records each path proposed and gives the queued
// answers in turn (cancel when the queue is empty).
class ScriptedSavePaths
{
public:
    ScriptedSavePaths();
    ~ScriptedSavePaths();
    ScriptedSavePaths(const ScriptedSavePaths &) = delete;
    ScriptedSavePaths &operator=(const ScriptedSavePaths &) = delete;

    void answer(const QString &path) { m_answers << path; }
    const QStringList &proposed() const { return m_proposed; }

private:
    QStringList m_proposed;
    QStringList m_answers;
};

} // namespace wardlyn::shell
