#pragma once

#include <QString>
#include <QStringView>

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

} // namespace Dravik::Subtitle
