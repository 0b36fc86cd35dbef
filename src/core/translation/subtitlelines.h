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

// True for a line that looks meant as a time line: valid, holding "-->", or
// made of nothing but one or two clock times ("00:00:01,000 00:00:02,000").
bool isTimeLike(const QString &line);

// The latest time a time-like line shows, in milliseconds, read as loosely
// as any reader might: every clock "H:M:S" in it counts, with fields of any
// length ("00:00:013,567" is 13.567 s) and a fraction after ",", "." or ":"
// taken as the decimal fraction it is written as (",08" is 80 ms, the later
// of the two readings). Nothing when the line shows no clock.
std::optional<qint64> latestTimeMs(const QString &line);

// Writes a time line strictly: "00:01:02,003 --> 00:01:04,000".
QString formatTimeLine(const TimeLine &time);

// True for a line of text a person reads: not empty, not an entry number,
// not a time line.
bool isTextLine(const QString &line);

} // namespace Dravik::Translation
