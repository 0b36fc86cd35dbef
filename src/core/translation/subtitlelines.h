#pragma once

#include <QString>

#include <optional>

namespace Dravik::Translation {

// A time line "HH:MM:SS,mmm --> HH:MM:SS,mmm", in whole milliseconds.
struct TimeLine
{
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString rest; // anything after the end time (position coordinates), kept as it came
};

// True for a line holding only a number (leading and trailing blanks allowed).
bool isNumberLine(const QString &line);

// Reads a time line loosely: one or two digit hours, minutes and seconds,
// "," or "." before one to three digits of milliseconds, any blanks around "-->".
std::optional<TimeLine> parseTimeLine(const QString &line);

// True for a line that looks meant as a time line: valid, or holding "-->".
bool isTimeLike(const QString &line);

// Writes a time line strictly: "00:01:02,003 --> 00:01:04,000".
QString formatTimeLine(const TimeLine &time);

// True for a line of text a person reads: not empty, not an entry number,
// not a time line.
bool isTextLine(const QString &line);

} // namespace Dravik::Translation
