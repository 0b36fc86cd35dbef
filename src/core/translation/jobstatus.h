#pragma once

#include "translation/folderjob.h"

#include <QString>

namespace Dravik::Translation {

// The job counters of a running translation job.
struct JobCounters
{
    int fileCount = 0; // 0 until a job starts; counts as 1 outside a folder job
    int targetCount = 0;
    int doneCount = 0; // translations written
    qint64 bytes = 0; // byte counts reported by the component
    bool folderJob = false;
    int currentTarget = 1; // 1 for the first target of the current file
};

// Width of a progress bar for a percentage of the status line; 0 % shows as 1 %.
int progressBarWidth(int lineWidth, int percent);

// Status line 2 while the component reports progress; "" when the line
// shows the source path instead (a single translation).
QString progressLine(const JobCounters &job, const QString &progressPrefix, const QString &languageText,
    const QString &languageName, const QString &sourceFileName);

// Width of the second bar (jobs of two or more translations); 0 when hidden.
int jobBarWidth(int lineWidth, const JobCounters &job);

// The end-of-job report: line 2 ("3 files translated in 00:00:12") and the
// summary for line 1 and the message.
QString jobEndLine(const MessageText &text, int doneCount, const QString &elapsed);
QString jobSummary(
    const MessageText &text, const JobCounters &job, const QString &formattedBytes, qint64 seconds);

// "hh:mm:ss" of a duration in milliseconds.
QString formatElapsed(qint64 milliseconds);

} // namespace Dravik::Translation
