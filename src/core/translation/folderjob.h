#pragma once

#include "translation/filetranslation.h"
#include "translation/languagetable.h"
#include "util/result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Dravik::Translation {

// Message text N of the interface texts.
using MessageText = std::function<QString(int)>;

// The job summary of a folder chosen by the user: "3 *.srt- files to
// translate into 2 languages:" + CR LF + the folder (+ " + Subfolders").
QString folderJobSummary(const MessageText &text, int fileCount, const QString &extension, int targetCount,
    const QString &folder, bool nested);

// The job summary of files dropped on a flag: "2 files selected to translate into German."
QString droppedJobSummary(const MessageText &text, int fileCount, const QString &targetName);

// The job log: its first lines, one target's entry, and its last lines.
QString jobLogStart(const QString &dateTime, const QString &summary);
QString jobLogTarget(const MessageText &text, bool sameAsSource, const QString &outputPath, qint64 outputSize,
    const QString &dateTime, const QString &sourcePath, qint64 sourceSize, const QString &statusLine2);
QString jobLogEnd(const QString &statusLine1, const QString &statusLine2, const QString &dateTime);

// "Log file 13-12-2026 10.20.00.txt": the date and time as text without ":" or "/".
QString jobLogFileName(const QString &dateTime);

// The folder of the job logs: "Log files" in $XDG_DATA_HOME/dravik.
QString jobLogFolder();

// Writes a finished job log (UTF-8 with signature) into folder, creating it
// when missing, under jobLogFileName(dateTime); when that name is taken the
// name gets " (2)", " (3)", ... before ".txt". An existing file is never
// replaced, also not one another job creates at the same moment. Returns the
// path written. The window and the command both write their logs here.
Result<QString> writeJobLog(const QString &folder, const QString &dateTime, const QString &text);

// Marks a translation the program has just written, in a user attribute of
// the file, so that later folder listings know it as the program's own.
void markTranslationOutput(const QString &path);

// True for a file an earlier job wrote into a language folder below root (the
// folder being listed), which the listing leaves out so that a second run
// never translates its own outputs: the file lies in a folder named after one
// of languageNames and carries the output mark, or (a file system without
// user attributes, or a file written before the mark existed) a file of the
// same name, or of the name without its "[n]" counter, lies beside that
// folder. A user's own file in a language folder is listed, and so is every
// file of root itself, also when root is a language folder the user chose.
bool isJobOutput(const QString &file, const QString &root, const QStringList &languageNames);

// The names of the folders outputs go under: every offered language's display name.
QStringList outputFolderNames(const LanguageTable &languages);

// The date and time as the log shows them: the system's short format.
QString logDateTime(const QDateTime &when);

struct FolderJobRequest
{
    QStringList files; // in the order found or dropped
    QList<TargetLanguage> targets;
    QString sourceCode; // "" to detect
    TranslateTextOptions textOptions;
    int readCodePage = 0; // for files without signature
    QString summary; // heads the log
    bool writeLog = false;
    // Files translated at once, each by a thread of its own (1: one after
    // another on the calling thread). With more than one, hooks.load and
    // every hook of hooks.file must be safe to call from several threads;
    // the other hooks are called one at a time.
    int workers = 1;
};

struct FolderJobHooks
{
    FileJobHooks file;
    // Loads a file of the job; an error skips it. Without it, each file is
    // read in pieces while it is translated (readCodePage for files without
    // signature), never held whole.
    std::function<Result<QString>(const QString &path)> load;
    // Before file n of total starts.
    std::function<void(int n, int total, const QString &path)> fileStarting;
    // After each file: the file's result.
    std::function<void(const QString &path, const FileJobResult &result)> fileFinished;
    // Polled between files: true stops the job after the current file.
    std::function<bool()> stopRequested;
    MessageText messageText;
    std::function<QDateTime()> now;
    // With several workers: called on the calling thread about five times a
    // second while they run (a progress line, a window's events).
    std::function<void()> waiting;
};

struct FolderJobResult
{
    int fileCount = 0;
    int targetCount = 0;
    int doneCount = 0;
    int failedCount = 0; // translations that failed or files that could not be read
    bool stopped = false; // cancelled or stopped before the last file
    QStringList skippedFiles; // could not be loaded, or hold no text
    QStringList skipReasons; // why, one line for each of skippedFiles
    QString log; // the whole log text, when asked for (without its end lines)
};

// The status line of one target's log entry: what happened to this file in
// this target language, named by the target.
QString jobLogStatus(const MessageText &text, const TargetLanguage &target, const TargetOutcome *outcome,
    const QString &fileProblem);

// Translates every file of the job into every target, each result into a
// language folder beside its file, never replacing an existing output. The
// log holds one entry for every file and target, each with its own result,
// in the order of the files also when several run at once; an entry names
// the engine that translated it when the translation says so.
FolderJobResult runFolderJob(const FolderJobRequest &request, const FolderJobHooks &hooks);

} // namespace Dravik::Translation
