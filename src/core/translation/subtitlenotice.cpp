/*
 * Builds the SRT entries a translated subtitle file gets around its subtitles: entry 1 naming the
 * program and the source language for seconds 0 to 10, entry 2 for a manual edit from second 11 to
 * 15, and a download entry placed after the last subtitle. The download entry's times come from
 * timeLineEndSeconds, which reads the end clock of the last time line, and formatClock, which
 * writes the new start and stop back. All three entries use creditText and end every line in CR
 * LF.
 */
#include "translation/subtitlenotice.h"

namespace Dravik::Translation {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString quote()
{
    return QStringLiteral("\"");
}

} // namespace

// The text begins inside a blue font tag the caller opens. It closes that tag for the title's
// green bold part and reopens blue after it, leaving the blue tag open. The next line of each
// entry therefore starts by closing it.
QString creditText(const NoticeContext &context)
{
    return QStringLiteral("Auto translated by ") + quote() + QStringLiteral("</font>")
        + QStringLiteral("<font color=\"80ff80\"><b>") + context.title + QStringLiteral("</b>")
        + QStringLiteral("</font>") + QStringLiteral("<font color=\"0080ff\">") + quote()
        + QStringLiteral(" ") + context.version;
}

QString translationNoticeEntry(const NoticeContext &context, const QString &sourceCode)
{
    QString entry = QStringLiteral("1") + kCrLf;
    entry += QStringLiteral("00:00:") + QStringLiteral("00") + QStringLiteral(",000")
        + QStringLiteral(" --> ") + QStringLiteral("00:00:") + QStringLiteral("10") + QStringLiteral(",000")
        + kCrLf;
    entry += QStringLiteral("<font color=\"0080ff\">") + creditText(context) + kCrLf;
    entry += QStringLiteral("</font>") + QStringLiteral("<font color=\"ffff80\"><i>")
        + QStringLiteral("This file was translated from </i><b>") + sourceCode + QStringLiteral("</b> ")
        + context.date + QStringLiteral("</font>") + kCrLf;
    // The empty line ends the entry so the entry after it starts on its own.
    entry += kCrLf;
    return entry;
}

QString manualEditEntry(const NoticeContext &context)
{
    QString entry = QStringLiteral("2") + kCrLf;
    entry += QStringLiteral("00:00:") + QStringLiteral("11") + QStringLiteral(",000")
        + QStringLiteral(" --> ") + QStringLiteral("00:00:") + QStringLiteral("15") + QStringLiteral(",000")
        + kCrLf;
    entry += QStringLiteral("<font color=\"0080ff\">") + QStringLiteral("Manually edited by ")
        + context.userName + QStringLiteral("</font>") + kCrLf;
    entry += kCrLf;
    return entry;
}

std::optional<qint64> timeLineEndSeconds(const QString &timeLine)
{
    // The end clock sits at characters 17 to 24 of a strict line: "00:01:02,003 --> 00:01:04,000"
    // gives "00:01:04", or 64 seconds. A line shorter than 25 characters cannot hold it.
    if (timeLine.size() < 25)
        return std::nullopt;
    const QString clock = timeLine.mid(17, 8);
    if (clock.at(2) != QLatin1Char(':') || clock.at(5) != QLatin1Char(':'))
        return std::nullopt;
    bool okH = false, okM = false, okS = false;
    const int hours = clock.left(2).toInt(&okH);
    const int minutes = clock.mid(3, 2).toInt(&okM);
    const int seconds = clock.mid(6, 2).toInt(&okS);
    // Each of the six clock positions must be a digit, so only two-digit fields pass.
    for (int i : { 0, 1, 3, 4, 6, 7 }) {
        if (!clock.at(i).isDigit())
            return std::nullopt;
    }
    if (!okH || !okM || !okS || minutes > 59 || seconds > 59 || hours < 0)
        return std::nullopt;
    return qint64(hours) * 3600 + minutes * 60 + seconds;
}

QString formatClock(qint64 seconds)
{
    // Hours are not reduced modulo 24: 90061 seconds is written "25:01:01".
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds / 60) % 60;
    const qint64 secs = seconds % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

std::optional<QString> downloadNoticeEntry(
    const NoticeContext &context, const QString &lastTimeLine, int number)
{
    const std::optional<qint64> end = timeLineEndSeconds(lastTimeLine);
    if (!end)
        return std::nullopt;
    // For an end of 64 seconds, the entry runs from "00:01:05,000" to "00:11:05,000".
    const qint64 start = *end + 1;
    const qint64 stop = start + 10 * 60;
    QString entry = kCrLf + kCrLf + QString::number(number) + kCrLf;
    entry += formatClock(start) + QStringLiteral(",000") + QStringLiteral(" --> ") + formatClock(stop)
        + QStringLiteral(",000") + kCrLf;
    entry += QStringLiteral("<font color=\"0080ff\">") + creditText(context) + kCrLf;
    entry += QStringLiteral("Download for ") + QStringLiteral("</font>")
        + QStringLiteral("<font color=\"ff2020\"><b>FREE") + QStringLiteral("</b>")
        + QStringLiteral("</font>") + QStringLiteral("<font color=\"0080ff\">") + QStringLiteral(" at ")
        + QStringLiteral("</font>") + QStringLiteral("<font color=\"ffff80\"><b>") + context.homeHost
        + QStringLiteral("</b>") + QStringLiteral("</font>");
    return entry;
}

} // namespace Dravik::Translation
