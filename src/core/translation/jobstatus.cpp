/*
 * Builds the status-line texts, bar widths and end-of-job report of a translation job from a
 * JobCounters snapshot. Each function is independent and reads the counters without changing them,
 * so callers can call them in any order. Folder jobs count progress over files times targets,
 * while single-file jobs count over targets only.
 */
#include "translation/jobstatus.h"

#include "translation/subtitlenotice.h"

#include <cmath>

namespace Dravik::Translation {

int progressBarWidth(int lineWidth, int percent)
{
    // 0 % is drawn as 1 % so the bar is never empty: width 300 at 0 % gives 3, and at 50 % gives
    // 150.
    const int shown = percent == 0 ? 1 : percent;
    return int(std::lround(double(lineWidth) / 100.0 * shown));
}

QString progressLine(const JobCounters &job, const QString &progressPrefix, const QString &languageText,
    const QString &languageName, const QString &sourceFileName)
{
    // An empty result leaves the line to the source path, except in a multi-target job that is not
    // a folder job, which shows progress from the start.
    if (!(job.doneCount > 0 || (job.targetCount > 1 && !job.folderJob)))
        return {};
    // qMax keeps the total at 1 or more before the counters are filled in, so 3 files into 2
    // targets gives 6.
    const int translations = qMax(1, job.fileCount) * qMax(1, job.targetCount);
    if (job.folderJob) {
        // The cast truncates, so 2 of 6 done gives 33.
        const int percent = int(double(job.doneCount) / translations * 100);
        QString line = QString::number(percent) + QStringLiteral("%, ") + progressPrefix;
        if (!languageText.isEmpty())
            line += QLatin1Char(' ') + languageText;
        // doneCount + 1 counts the translation now running, so 2 of 6 done shows "(3/6)".
        line += QStringLiteral(" => ") + languageName + QStringLiteral("  (")
            + QString::number(job.doneCount + 1) + QLatin1Char('/') + QString::number(translations)
            + QLatin1Char(')');
        return line;
    }
    // currentTarget starts at 1, so the first target shows 0 % and target 3 of 4 shows 50 %.
    const int percent = int(double(job.currentTarget - 1) / qMax(1, job.targetCount) * 100);
    return QString::number(percent) + QStringLiteral("%, ") + sourceFileName + QStringLiteral(", => ")
        + languageName + QLatin1Char(' ') + QString::number(job.currentTarget) + QLatin1Char('/')
        + QString::number(job.targetCount);
}

int jobBarWidth(int lineWidth, const JobCounters &job)
{
    // Unlike progressLine, there is no qMax here, so a zero fileCount hides the bar.
    const int translations = job.fileCount * job.targetCount;
    if (translations < 2)
        return 0;
    // There are translations + 1 steps and the running one is counted. Width 300 with 2
    // translations and none done gives 300 / 3 * 1 = 100.
    return int(std::lround(double(lineWidth) / (translations + 1) * (job.doneCount + 1)));
}

QString jobEndLine(const MessageText &text, int doneCount, const QString &elapsed)
{
    // doneCount == 1 picks the singular text over the plural.
    return QString::number(doneCount) + QLatin1Char(' ') + text(doneCount == 1 ? 26 : 27).toLower()
        + QLatin1Char(' ') + text(19) + QLatin1Char(' ') + elapsed;
}

QString jobSummary(
    const MessageText &text, const JobCounters &job, const QString &formattedBytes, qint64 seconds)
{
    const int files = qMax(1, job.fileCount);
    // seconds is clamped to 1 so a job under a second does not divide by zero: 5000 bytes in 0 s
    // gives 5000.
    const qint64 perSecond = std::llround(double(job.bytes) / double(qMax<qint64>(1, seconds)));
    return text(49) + QStringLiteral(", ") + QString::number(job.doneCount) + QLatin1Char('/')
        + QString::number(files * job.targetCount) + QLatin1Char(' ') + text(files == 1 ? 26 : 27).toLower()
        + QLatin1Char(' ') + text(50) + QLatin1Char(' ') + QString::number(job.targetCount) + QLatin1Char(' ')
        + text(job.targetCount == 1 ? 24 : 25).toLower() + QStringLiteral(" (") + formattedBytes
        + QStringLiteral(", ") + QString::number(perSecond) + QLatin1Char(' ') + text(32)
        + QStringLiteral(").");
}

QString formatElapsed(qint64 milliseconds)
{
    // Integer division drops the milliseconds, so 12999 ms becomes 12 s.
    return formatClock(milliseconds / 1000);
}

} // namespace Dravik::Translation
