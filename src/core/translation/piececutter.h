#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace Dravik::Translation {

// Cuts a text into pieces that translate on their own: subtitles only right
// after an empty line (so every entry stays whole in one piece), plain text
// between lines. Every piece holds text, and none starts with a byte-order
// mark, so translating the pieces in order (each subtitle piece numbered on
// from where the one before ended) gives the same result as translating the
// whole text at once. NUL characters are dropped, as the translator drops
// them. The text can arrive in blocks of any size.
class PieceCutter
{
public:
    // A piece is cut at the first place it may be cut once it holds pieceChars characters.
    PieceCutter(bool subtitle, qsizetype pieceChars);

    void append(QStringView text);
    // The text is complete: next() also gives the last piece.
    void finish();

    // The next complete piece, nothing when more text is needed (or, after
    // finish, when every piece was given).
    std::optional<QString> next();

    // The characters given in pieces so far, NULs not counted.
    qint64 cutCharacters() const { return m_cutChars; }

private:
    // Reads whole lines from m_scan on, noting where a piece may end.
    void scan();

    bool m_subtitle;
    qsizetype m_pieceChars;
    bool m_finished = false;
    QString m_buffer;
    qsizetype m_scan = 0; // start of the first line not yet read
    bool m_textSeen = false; // a line with text lies before m_scan
    qsizetype m_pendingCut = -1; // a place to cut with text before it, not yet with text after it
    qsizetype m_cut = -1; // the last place to cut with text on both sides
    qint64 m_cutChars = 0;
};

} // namespace Dravik::Translation
