#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Long segments (a whole book on one line) are cut into pieces of bounded
// size before they reach an engine and joined again afterwards, so no single
// request or block is unbounded and a slow machine still sees steady progress.
namespace Dravik::Zelmar::LongSegments {

// Pieces no longer than this go to the engine as they are.
inline constexpr qsizetype MaxPieceChars = 1000;

// A segment cut into pieces; joiners[i] is the text (blanks and line breaks)
// that stood between pieces[i] and pieces[i + 1], kept out of the engine so
// it comes back unchanged.
struct Split
{
    QStringList pieces;
    QStringList joiners;
};

// Cuts text into pieces of at most maxChars characters: after a line break
// where one falls in the last part of the allowed length, else after a
// sentence end (". ", "? ", "! ", "; " and the CJK stops), else at a blank,
// else anywhere. A cut never falls inside a formatting tag or between the
// two halves of a surrogate pair. Text of maxChars or less stays whole.
// Runs in time linear in the text's length.
Split split(const QString &text, qsizetype maxChars = MaxPieceChars);

// The translated pieces (as many as split gave) put back together with the
// original joiners.
QString join(const Split &split, const QStringList &translatedPieces);

} // namespace Dravik::Zelmar::LongSegments
