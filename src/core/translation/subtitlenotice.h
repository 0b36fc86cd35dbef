#pragma once

#include <QString>

#include <optional>

namespace Dravik::Translation {

// What the entries added to a translated subtitle file say about the program.
struct NoticeContext
{
    QString title; // program title, "Dravik"
    QString version; // "major.minor.revision"
    QString date; // today in the system's short date format
    QString userName; // for the manual-edit entry
    QString homeHost; // host name of the program's home page
};

// The credit text shared by the notice and the download entry:
// Auto translated by "Title" Version, with its colour tags.
QString creditText(const NoticeContext &context);

// Entry 1, shown for the first ten seconds: who translated and from which language.
QString translationNoticeEntry(const NoticeContext &context, const QString &sourceCode);

// Entry 2 when the manual-edit option is on, from second 11 to 15.
QString manualEditEntry(const NoticeContext &context);

// End time of an SRT time line as whole seconds, read from its characters
// 18 to 25 ("hh:mm:ss"); nothing when they do not read as a time.
std::optional<qint64> timeLineEndSeconds(const QString &timeLine);

// "hh:mm:ss"; hours keep counting past 24 so a late notice never wraps to the start.
QString formatClock(qint64 seconds);

// The download notice appended after the last subtitle: starts one second after
// the last end time and lasts ten minutes. Includes its two leading CR LF pairs
// and has no final line break. Nothing when the time line's end cannot be read.
std::optional<QString> downloadNoticeEntry(
    const NoticeContext &context, const QString &lastTimeLine, int number);

} // namespace Dravik::Translation
