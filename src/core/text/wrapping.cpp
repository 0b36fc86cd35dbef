/*
 * Reshapes texts for display, either by breaking over-long lines (wrapLines) or by putting
 * zero-width spaces into long runs without a space (breakableRuns).
 */
#include "text/wrapping.h"

#include <QStringList>

namespace Dravik::Text {

namespace {

constexpr QChar kZeroWidthSpace(0x200B);

// A cut must not part a surrogate pair.
qsizetype safeCut(const QString &line, qsizetype at)
{
    // If the unit at the cut is a low surrogate, the cut moves back one so that the pair stays
    // together.
    return at > 0 && at < line.size() && line.at(at).isLowSurrogate() ? at - 1 : at;
}

} // namespace

QString wrapLines(const QString &text, int width)
{
    if (width <= 0)
        return text;
    QStringList out;
    for (QString line : text.split(QLatin1Char('\n'))) {
        while (line.size() > width) {
            // Searching back from index width also finds a space exactly at width, so "abcde fgh"
            // with width 5 gives "abcde" and "fgh". A space at index 0 is skipped because it would
            // leave an empty line.
            qsizetype cut = line.lastIndexOf(QLatin1Char(' '), width);
            if (cut > 0) {
                out << line.left(cut);
                line.remove(0, cut + 1);
                continue;
            }
            cut = safeCut(line, width);
            // Falling back to width guarantees that each pass shortens the line.
            if (cut <= 0)
                cut = width;
            out << line.left(cut);
            line.remove(0, cut);
        }
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

QString breakableRuns(const QString &text, int maxRun)
{
    if (maxRun <= 0)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / maxRun);
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace() || c == kZeroWidthSpace) {
            run = 0;
        } else if (run >= maxRun && !c.isLowSurrogate()) {
            out += kZeroWidthSpace;
            run = 0;
        }
        out += c;
        if (!c.isSpace() && c != kZeroWidthSpace && !c.isLowSurrogate())
            ++run;
    }
    return out;
}

} // namespace Dravik::Text
