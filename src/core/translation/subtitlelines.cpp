#include "translation/subtitlelines.h"

#include <QRegularExpression>

namespace Dravik::Translation {

namespace {

qint64 toMs(const QString &h, const QString &m, const QString &s, QString ms)
{
    // "5" after the comma means 500 ms, as a reader of the line would take it.
    while (ms.size() < 3)
        ms.append(QLatin1Char('0'));
    return ((h.toLongLong() * 60 + m.toLongLong()) * 60 + s.toLongLong()) * 1000 + ms.toLongLong();
}

QString twoDigits(qint64 value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QString formatTime(qint64 ms)
{
    const qint64 hours = ms / 3600000;
    const qint64 minutes = ms / 60000 % 60;
    const qint64 seconds = ms / 1000 % 60;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds)
        + QLatin1Char(',') + QString::number(ms % 1000).rightJustified(3, QLatin1Char('0'));
}

} // namespace

bool isNumberLine(const QString &line)
{
    // A byte-order mark inside the text is where two files were joined.
    QString trimmed = line;
    trimmed.remove(QChar(0xFEFF));
    trimmed = trimmed.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 9)
        return false;
    for (QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

std::optional<TimeLine> parseTimeLine(const QString &line)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,2}):(\d{1,2}):(\d{1,2})[,.](\d{1,3})\s*-->\s*(\d{1,2}):(\d{1,2}):(\d{1,2})[,.](\d{1,3})(.*)$)"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    if (match.captured(2).toInt() > 59 || match.captured(3).toInt() > 59 || match.captured(6).toInt() > 59
        || match.captured(7).toInt() > 59)
        return std::nullopt;
    TimeLine time;
    time.startMs = toMs(match.captured(1), match.captured(2), match.captured(3), match.captured(4));
    time.endMs = toMs(match.captured(5), match.captured(6), match.captured(7), match.captured(8));
    time.rest = match.captured(9).trimmed();
    return time;
}

namespace {

// A clock as readers take it: hours, minutes and seconds of any length, and
// an optional fraction.
const QString clockPattern = QStringLiteral(R"((\d{1,6}):(\d{1,6}):(\d{1,6})(?:[,.:](\d{1,9}))?)");

} // namespace

bool isTimeLike(const QString &line)
{
    // A first clock with its fraction is a subtitle time, not words that
    // happen to be a time of day.
    static const QRegularExpression clocksOnly(QStringLiteral(
        R"(^\s*\d{1,6}:\d{1,6}:\d{1,6}[,.:]\d{1,9}(?:\s*(?:->|-|\x{2013}|\x{2014})?\s*%1)?\s*$)")
                                                   .arg(clockPattern));
    return line.contains(QLatin1String("-->")) || parseTimeLine(line).has_value()
        || clocksOnly.match(line).hasMatch();
}

std::optional<qint64> latestTimeMs(const QString &line)
{
    static const QRegularExpression clock(clockPattern);
    std::optional<qint64> latest;
    for (auto it = clock.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The digits of a fraction are its first three places; more would be
        // less than a millisecond.
        const qint64 ms
            = toMs(match.captured(1), match.captured(2), match.captured(3), match.captured(4).left(3));
        if (!latest || ms > *latest)
            latest = ms;
    }
    return latest;
}

QString formatTimeLine(const TimeLine &time)
{
    QString text = formatTime(time.startMs) + QLatin1String(" --> ") + formatTime(time.endMs);
    if (!time.rest.isEmpty())
        text += QLatin1Char(' ') + time.rest;
    return text;
}

bool isTextLine(const QString &line)
{
    if (line.trimmed().isEmpty())
        return false;
    return !isNumberLine(line) && !isTimeLike(line);
}

} // namespace Dravik::Translation
