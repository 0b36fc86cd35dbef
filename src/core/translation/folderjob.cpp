/*
 * Runs a translation job over many files and builds its log text. runFolderJob hands each file to
 * runJobFile, which checks that the file holds text (through the load hook or by reading the
 * file), calls translateFile, and formats one log entry per target with jobLogTarget and
 * jobLogStatus; addEntry then folds each file's counts into the job result. With one worker the
 * files run in order on the calling thread; with more, runOnWorkers runs them while one mutex
 * guards the stop flag, the clock and every hook except load and the file hooks, and entries are
 * gathered by index and merged in file order. The log formatters, writeJobLog, isJobOutput and the
 * output mark are also called from outside the job.
 */
#include "translation/folderjob.h"

#include "system/files.h"
#include "text/coding.h"
#include "text/textfile.h"
#include "util/workers.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

#include <mutex>
#include <optional>

namespace Dravik::Translation {

namespace {

// Every line break the log and the summaries write is CR LF.
const QString kCrLf = QStringLiteral("\r\n");

QString stars(int n)
{
    return QString(n, QLatin1Char('*'));
}
QString spaces(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Message 26 is taken for exactly one file and message 27 for any other count, zero included;
// lowercased so it reads inside a sentence.
QString filesWord(const MessageText &text, int count)
{
    return text(count == 1 ? 26 : 27).toLower();
}
QString languagesWord(const MessageText &text, int count)
{
    return text(count == 1 ? 24 : 25).toLower();
}

// A negative size from System::fileSize shows in the log as 0 bytes.
qint64 sizeOf(const QString &path)
{
    return qMax<qint64>(0, System::fileSize(path));
}

} // namespace

QString folderJobSummary(const MessageText &text, int fileCount, const QString &extension, int targetCount,
    const QString &folder, bool nested)
{
    // With fileCount 3 and extension "srt" this starts "3 *.srt- ", followed by the lowercased
    // files word, message 59, the target count and the languages word, then the folder on its own
    // line.
    QString summary = QString::number(fileCount) + QStringLiteral(" *.") + extension + QStringLiteral("- ")
        + filesWord(text, fileCount) + QLatin1Char(' ') + text(59) + QLatin1Char(' ')
        + QString::number(targetCount) + QLatin1Char(' ') + languagesWord(text, targetCount)
        + QLatin1Char(':') + kCrLf + folder;
    if (nested)
        summary += QStringLiteral(" + ") + text(31);
    return summary;
}

QString droppedJobSummary(const MessageText &text, int fileCount, const QString &targetName)
{
    return QString::number(fileCount) + QLatin1Char(' ') + text(40) + QLatin1Char(' ')
        + filesWord(text, fileCount) + QLatin1Char(' ') + text(41) + QLatin1Char(' ') + targetName
        + QLatin1Char('.');
}

QString jobLogStart(const QString &dateTime, const QString &summary)
{
    // 25 stars and 5 spaces frame the date and START LOGFILE; jobLogEnd mirrors this with END
    // LOGFILE so a log's start and end line up.
    return stars(25) + spaces(5) + dateTime + QStringLiteral(" START LOGFILE") + spaces(5) + stars(25) + kCrLf
        + summary + kCrLf;
}

QString jobLogTarget(const MessageText &text, bool sameAsSource, const QString &outputPath, qint64 outputSize,
    const QString &dateTime, const QString &sourcePath, qint64 sourceSize, const QString &statusLine2)
{
    QString entry;
    // A translation identical to its source gets a COPY marker line above its output line.
    if (sameAsSource)
        entry
            += QStringLiteral(" --> ") + QStringLiteral("COPY") + QStringLiteral(" --> ") + text(51) + kCrLf;
    // An empty outputPath means nothing was written, so no byte size is shown; a blank line
    // follows either way.
    entry += (outputPath.isEmpty() ? QStringLiteral("(nothing written)")
                                   : outputPath + QStringLiteral(" (") + QString::number(outputSize)
                         + QStringLiteral(" bytes)"))
        + kCrLf + kCrLf;
    entry += dateTime + kCrLf;
    entry += sourcePath + QStringLiteral("    (") + QString::number(sourceSize) + QStringLiteral(" bytes)")
        + kCrLf;
    entry += statusLine2 + kCrLf;
    return entry;
}

QString jobLogEnd(const QString &statusLine1, const QString &statusLine2, const QString &dateTime)
{
    // Three line breaks set the two closing status lines apart from the last target entry.
    return kCrLf + kCrLf + kCrLf + statusLine1 + kCrLf + statusLine2 + kCrLf + kCrLf + stars(25) + spaces(5)
        + dateTime + QStringLiteral(" END LOGFILE") + spaces(5) + stars(25);
}

QString jobLogFileName(const QString &dateTime)
{
    // A date such as "13/12/2026 10:20" becomes "13-12-2026 10.20", so the stamp makes one plain
    // file name with no folder separator.
    QString stamp = dateTime;
    stamp.replace(QLatin1Char(':'), QLatin1Char('.'));
    stamp.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QStringLiteral("Log file ") + stamp + QStringLiteral(".txt");
}

QString jobLogFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/dravik/Log files");
}

Result<QString> writeJobLog(const QString &folder, const QString &dateTime, const QString &text)
{
    if (const Status made = System::makePath(folder); !made)
        return made.error();
    const QString first = jobLogFileName(dateTime);
    // The loop ends only by returning: a save that fails with Error::Exists moves on to the next
    // counter, any other error is returned. From the second try " (n)" goes before ".txt", giving
    // "Log file X (2).txt".
    for (int n = 1;; ++n) {
        QString name = first;
        if (n > 1)
            name.insert(name.size() - 4, QStringLiteral(" (%1)").arg(n));
        const QString path = folder + QLatin1Char('/') + name;
        const Status saved = Text::saveTextFile(path, text, Text::Utf8, 0, false);
        if (saved)
            return path;
        if (saved.errorCode() != Error::Exists)
            return saved.error();
    }
}

namespace {

// The attribute name markTranslationOutput sets and isJobOutput reads.
constexpr const char *kOutputMark = "user.dravik.translation";

} // namespace

void markTranslationOutput(const QString &path)
{
    System::setFileAttribute(path, kOutputMark, QByteArrayLiteral("1"));
}

bool isJobOutput(const QString &file, const QString &root, const QStringList &languageNames)
{
    // For "/a/German/x.srt", slash is the one before "x.srt" and folderSlash the one before
    // "German", so the name checked against languageNames is "German"; a path with fewer than two
    // slashes is never an output.
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    const qsizetype folderSlash = slash > 0 ? file.lastIndexOf(QLatin1Char('/'), slash - 1) : -1;
    if (folderSlash < 0 || !languageNames.contains(file.mid(folderSlash + 1, slash - folderSlash - 1)))
        return false;
    // Only language folders below the listed one: the folder's own files are what the user chose.
    const QString top
        = QDir::cleanPath(QDir::isAbsolutePath(root) ? root : QDir::currentPath() + u'/' + root);
    const QString folder = file.left(slash);
    // The folder must lie strictly below top; the "/" case keeps the prefix from becoming "//".
    if (!folder.startsWith(top == QLatin1String("/") ? top : top + QLatin1Char('/'))
        || folder.size() <= top.size())
        return false;
    // The mark decides first; the name checks below only cover files without it.
    if (System::hasFileAttribute(file, kOutputMark))
        return true;
    const QString parent = file.left(folderSlash + 1);
    const QString name = file.mid(slash + 1);
    // parent is the folder holding the language folder, so for "/a/German/x.srt" this looks for
    // "/a/x.srt".
    if (System::pathExists(parent + name))
        return true;
    // Strips a "[n]" counter before the extension: "x[2].srt" checks "x.srt", and "x[2]" without
    // extension checks "x".
    static const QRegularExpression counter(QStringLiteral("^(.*)\\[\\d+\\](\\.[^.]*)?$"));
    const QRegularExpressionMatch numbered = counter.match(name);
    return numbered.hasMatch() && System::pathExists(parent + numbered.captured(1) + numbered.captured(2));
}

QStringList outputFolderNames(const LanguageTable &languages)
{
    QStringList names;
    // One name per position of the table, in position order.
    for (int p = 0; p < languages.positionCount(); ++p)
        names << languages.atPosition(p).displayName;
    return names;
}

QString jobLogStatus(const MessageText &text, const TargetLanguage &target, const TargetOutcome *outcome,
    const QString &fileProblem)
{
    // The checks run in order: a file problem outranks everything, then a missing outcome means
    // the job stopped before this target, then a written file, then an error, else message 3.
    const QString prefix = target.displayName + QStringLiteral(": ");
    if (!fileProblem.isEmpty())
        return prefix + fileProblem;
    if (!outcome)
        return prefix + QStringLiteral("not translated, the job stopped for this file before this language");
    if (outcome->written)
        return prefix + text(49);
    if (!outcome->error.isEmpty())
        return prefix + outcome->error;
    return prefix + text(3);
}

QString logDateTime(const QDateTime &when)
{
    return QLocale::system().toString(when, QLocale::ShortFormat);
}

namespace {

// What one file of a job came to.
struct FileEntry
{
    QString log;
    bool skipped = false;
    QString skipReason;
    int done = 0;
    int failed = 0;
    bool cancelled = false;
    bool ran = false;
    FileJobResult result;
};

FileEntry runJobFile(const QString &path, const FolderJobRequest &request, const FolderJobHooks &hooks,
    const std::function<QString()> &now)
{
    FileEntry entry;
    const int targetCount = int(request.targets.size());
    // Without a load hook the file is read in pieces while it is translated.
    const Result<QString> loaded = hooks.load ? hooks.load(path) : Result<QString>(QString());
    QString problem;
    if (!loaded) {
        problem = loaded.errorMessage();
    } else if (hooks.load && holdsNoText(*loaded)) {
        problem = QStringLiteral("'%1' is empty: it holds no text").arg(path);
    } else if (!hooks.load) {
        const Result<bool> holdsText = fileHoldsText(path, request.readCodePage);
        if (!holdsText)
            problem = holdsText.errorMessage();
        else if (!*holdsText)
            problem = QStringLiteral("'%1' is empty: it holds no text").arg(path);
    }
    // A skipped file counts one failure for every target and still gets one log entry per target,
    // each naming the problem, so the log keeps an entry for every file and target.
    if (!problem.isEmpty()) {
        entry.skipped = true;
        entry.skipReason = problem;
        entry.failed = targetCount;
        if (request.writeLog) {
            for (const TargetLanguage &target : request.targets)
                entry.log += jobLogTarget(hooks.messageText, false, QString(), 0, now(), path, sizeOf(path),
                    jobLogStatus(hooks.messageText, target, nullptr, problem));
        }
        return entry;
    }
    FileJobRequest file;
    file.sourcePath = path;
    file.sourceText = *loaded;
    file.sourceCode = request.sourceCode;
    file.targets = request.targets;
    file.folderJob = true;
    file.textOptions = request.textOptions;
    // Another file running at once may be writing into a folder this one made.
    file.keepMadeFolders = request.workers > 1;
    file.readSourceFile = !hooks.load;
    file.readCodePage = request.readCodePage;
    // The whole text is kept only when the file was loaded whole anyway; piece reading keeps
    // memory bounded by a piece.
    file.keepText = bool(hooks.load);
    entry.result = translateFile(file, hooks.file);
    entry.ran = true;
    entry.done = entry.result.doneCount;
    // Targets not written for any reason, cancel included, count as failed.
    entry.failed = targetCount - entry.result.doneCount;
    entry.cancelled = entry.result.cancelled;
    if (request.writeLog) {
        for (int t = 0; t < targetCount; ++t) {
            // Outcomes can be fewer than targets when the file's job stopped early; those targets
            // get nullptr, which jobLogStatus reports as not translated.
            const TargetOutcome *outcome
                = t < entry.result.outcomes.size() ? &entry.result.outcomes.at(t) : nullptr;
            // Only a written translation is named; the status line says why not otherwise.
            const QString output = outcome && outcome->written ? outcome->outputPath : QString();
            entry.log += jobLogTarget(hooks.messageText, outcome && outcome->written && outcome->sameAsSource,
                output, sizeOf(output), now(), path, sizeOf(path),
                jobLogStatus(hooks.messageText, request.targets.at(t), outcome, QString()));
            if (outcome) {
                // Engine notes follow the entry, indented four spaces.
                for (const QString &note : outcome->translated.engineNotes)
                    entry.log += QStringLiteral("    ") + note + kCrLf;
            }
        }
    }
    return entry;
}

void addEntry(FolderJobResult &result, const QString &path, const FileEntry &entry)
{
    result.log += entry.log;
    result.doneCount += entry.done;
    result.failedCount += entry.failed;
    if (entry.skipped) {
        result.skippedFiles << path;
        result.skipReasons << entry.skipReason;
    }
}

} // namespace

FolderJobResult runFolderJob(const FolderJobRequest &request, const FolderJobHooks &hooks)
{
    FolderJobResult result;
    result.fileCount = int(request.files.size());
    result.targetCount = int(request.targets.size());
    // Uses hooks.now when set, else the current time, formatted by logDateTime for every log
    // entry.
    const std::function<QString()> now
        = [&] { return logDateTime(hooks.now ? hooks.now() : QDateTime::currentDateTime()); };
    if (request.writeLog)
        result.log = jobLogStart(now(), request.summary);

    // One worker, or at most one file: files run in order on the calling thread and no lock is
    // needed.
    if (request.workers <= 1 || result.fileCount <= 1) {
        for (int n = 1; n <= result.fileCount; ++n) {
            const QString &path = request.files.at(n - 1);
            if (hooks.fileStarting)
                hooks.fileStarting(n, result.fileCount, path);
            const FileEntry entry = runJobFile(path, request, hooks, now);
            addEntry(result, path, entry);
            if (entry.ran && hooks.fileFinished)
                hooks.fileFinished(path, entry.result);
            // A cancelled file stops the job before stopRequested is asked; either way the current
            // file's entry is already added and the remaining files never start.
            if (entry.cancelled) {
                result.stopped = true;
                break;
            }
            if (hooks.stopRequested && hooks.stopRequested()) {
                result.stopped = true;
                break;
            }
        }
        return result;
    }

    // Several files at once: each worker takes the next file in order; what
    // the files came to is put together in file order at the end.
    std::mutex lock;
    // One slot per file index; a slot still empty after the run means that file never ran.
    QList<std::optional<FileEntry>> entries(result.fileCount);
    bool stop = false;
    // runJobFile calls the clock from worker threads, so hooks.now is called under the lock;
    // runJobFile itself runs unlocked, so this never nests inside the lock below.
    const std::function<QString()> lockedNow = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return now();
    };
    runOnWorkers(
        result.fileCount, request.workers,
        [&](int index) {
            const QString &path = request.files.at(index);
            {
                std::lock_guard<std::mutex> guard(lock);
                if (stop)
                    return false;
                if (hooks.fileStarting)
                    hooks.fileStarting(index + 1, result.fileCount, path);
            }
            // Translation runs outside the lock so files proceed at once; only hooks.load and the
            // file hooks are reached unlocked, as FolderJobRequest::workers requires.
            FileEntry entry = runJobFile(path, request, hooks, lockedNow);
            std::lock_guard<std::mutex> guard(lock);
            if (entry.ran && hooks.fileFinished)
                hooks.fileFinished(path, entry.result);
            if (entry.cancelled || (hooks.stopRequested && hooks.stopRequested()))
                stop = true;
            // Stored by index, so the merge below follows file order whatever the order of
            // finishing.
            entries[index] = std::move(entry);
            return !stop;
        },
        hooks.waiting);
    QStringList madeFolders;
    // Merging in file order keeps the log in the order the sequential path would give.
    for (int n = 0; n < result.fileCount; ++n) {
        if (entries.at(n)) {
            addEntry(result, request.files.at(n), *entries.at(n));
            madeFolders += entries.at(n)->result.madeFolders;
        } else {
            result.stopped = true;
        }
    }
    // Language folders made for translations that all failed go again.
    for (const QString &folder : std::as_const(madeFolders))
        System::removeEmptyFolder(folder);
    // stop can be set although every entry exists, as when a stop is asked after the last file, so
    // it is folded in here.
    result.stopped = result.stopped || stop;
    return result;
}

} // namespace Dravik::Translation
