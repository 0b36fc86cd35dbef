#include "translation/folderjob.h"

#include <QFileInfo>
#include <QLocale>

namespace Dravik::Translation {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString stars(int n)
{
    return QString(n, QLatin1Char('*'));
}
QString spaces(int n)
{
    return QString(n, QLatin1Char(' '));
}

QString filesWord(const MessageText &text, int count)
{
    return text(count == 1 ? 26 : 27).toLower();
}
QString languagesWord(const MessageText &text, int count)
{
    return text(count == 1 ? 24 : 25).toLower();
}

qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

} // namespace

QString folderJobSummary(const MessageText &text, int fileCount, const QString &extension, int targetCount,
    const QString &folder, bool nested)
{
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
    return stars(25) + spaces(5) + dateTime + QStringLiteral(" START LOGFILE") + spaces(5) + stars(25) + kCrLf
        + summary + kCrLf;
}

QString jobLogTarget(const MessageText &text, bool sameAsSource, const QString &outputPath, qint64 outputSize,
    const QString &dateTime, const QString &sourcePath, qint64 sourceSize, const QString &statusLine2)
{
    QString entry;
    if (sameAsSource)
        entry
            += QStringLiteral(" --> ") + QStringLiteral("COPY") + QStringLiteral(" --> ") + text(51) + kCrLf;
    entry += outputPath + QStringLiteral(" (") + QString::number(outputSize) + QStringLiteral(" bytes)")
        + kCrLf + kCrLf;
    entry += dateTime + kCrLf;
    entry += sourcePath + QStringLiteral("    (") + QString::number(sourceSize) + QStringLiteral(" bytes)")
        + kCrLf;
    entry += statusLine2 + kCrLf;
    return entry;
}

QString jobLogEnd(const QString &statusLine1, const QString &statusLine2, const QString &dateTime)
{
    return kCrLf + kCrLf + kCrLf + statusLine1 + kCrLf + statusLine2 + kCrLf + kCrLf + stars(25) + spaces(5)
        + dateTime + QStringLiteral(" END LOGFILE") + spaces(5) + stars(25);
}

QString jobLogFileName(const QString &dateTime)
{
    QString stamp = dateTime;
    stamp.replace(QLatin1Char(':'), QLatin1Char('.'));
    stamp.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QStringLiteral("Log file ") + stamp + QStringLiteral(".txt");
}

QString logDateTime(const QDateTime &when)
{
    return QLocale::system().toString(when, QLocale::ShortFormat);
}

FolderJobResult runFolderJob(const FolderJobRequest &request, const FolderJobHooks &hooks)
{
    FolderJobResult result;
    result.fileCount = int(request.files.size());
    result.targetCount = int(request.targets.size());
    const auto now = [&] { return logDateTime(hooks.now ? hooks.now() : QDateTime::currentDateTime()); };
    if (request.writeLog)
        result.log = jobLogStart(now(), request.summary);

    QString sourceCode = request.sourceCode;
    for (int n = 1; n <= result.fileCount; ++n) {
        const QString &path = request.files.at(n - 1);
        if (hooks.fileStarting)
            hooks.fileStarting(n, result.fileCount, path);
        const Result<QString> loaded = hooks.load(path);
        if (!loaded || loaded->isEmpty()) {
            result.skippedFiles << path;
            result.failedCount += result.targetCount;
        } else {
            FileJobRequest file;
            file.sourcePath = path;
            file.sourceText = *loaded;
            file.sourceCode = request.sourceCode;
            file.targets = request.targets;
            file.folderJob = true;
            file.textOptions = request.textOptions;
            const FileJobResult done = translateFile(file, hooks.file);
            sourceCode = done.sourceCode;
            result.doneCount += done.doneCount;
            result.failedCount += result.targetCount - done.doneCount;
            if (request.writeLog) {
                for (const TargetOutcome &outcome : done.outcomes) {
                    result.log += jobLogTarget(hooks.messageText, outcome.translated.text == *loaded,
                        outcome.outputPath, sizeOf(outcome.outputPath), now(), path, sizeOf(path),
                        hooks.statusLine ? hooks.statusLine(outcome) : outcome.error);
                }
            }
            if (hooks.fileFinished)
                hooks.fileFinished(path, done);
            if (done.cancelled) {
                result.stopped = true;
                break;
            }
        }
        if (hooks.stopRequested && hooks.stopRequested()) {
            result.stopped = true;
            break;
        }
    }
    return result;
}

} // namespace Dravik::Translation
