#pragma once

#include <QString>
#include <QStringView>

#include <utility>

namespace Dravik::Subtitle {

// True for a line of blanks only.
bool isBlankLine(QStringView line);

// True when line starts with word (compared without regard to case) followed
// by the end of the line, a line break or one of the characters in after (any
// character when after is empty).
bool startsWithWord(QStringView line, QLatin1String word, QLatin1String after = QLatin1String(" \t"));

// The first line break of a text ("\r\n", "\n" or "\r"), or fallback when it has none.
QString firstLineBreak(QStringView text, const QString &fallback);

// A translation's lines with LF between them: CR LF and CR become LF, and
// lines holding only blanks are dropped (an empty line would end an entry
// early for a player).
QStringList translatedLines(const QString &translation);

// Passes a text written piece by piece on, holding back the line breaks at
// its end so far, which an entry added at the very end takes the place of.
class TrailingBreaks
{
public:
    // SRT ends its entries in CR LF pairs; the others drop any run of CR and LF.
    enum class Kind { CrLfPairs, AnyBreaks };
    explicit TrailingBreaks(Kind kind)
        : m_kind(kind)
    {
    }

    // The next text; returns what can be written now.
    QString pass(const QString &text);
    // The breaks held, for an end without an entry.
    QString release() { return std::exchange(m_held, {}); }
    // The breaks held are dropped for the entry at the end.
    void drop() { m_held.clear(); }

private:
    Kind m_kind;
    QString m_held;
};

} // namespace Dravik::Subtitle
