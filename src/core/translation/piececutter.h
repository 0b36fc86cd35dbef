#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace Dravik::Subtitle {
class PieceRule;
}

namespace Dravik::Translation {

// A piece of a text, with the lines its reader reads first (see
// Subtitle::PieceRule::context).
struct TextPiece
{
    QString text;
    QString context;
};

// Cuts a text into pieces that translate on their own: a subtitle format
// where its rule lets a piece end (so every entry stays whole in one piece),
// plain text between lines. Every piece holds text, and none starts with a
// byte-order mark, so translating the pieces in order (each subtitle piece
// after its context, numbered on from where the one before ended) gives the
// same result as translating the whole text at once. NUL characters are
// dropped, as the translator drops them. The text can arrive in blocks of
// any size.
class PieceCutter
{
public:
    // A piece is cut at the first place it may be cut once it holds
    // pieceChars characters. rule: the subtitle format's, none for plain text.
    PieceCutter(std::unique_ptr<Subtitle::PieceRule> rule, qsizetype pieceChars);
    ~PieceCutter();

    void append(QStringView text);
    // The text is complete: next() also gives the last piece.
    void finish();

    // The next complete piece, nothing when more text is needed (or, after
    // finish, when every piece was given).
    std::optional<TextPiece> next();

    // The characters given in pieces so far, NULs not counted.
    qint64 cutCharacters() const { return m_cutChars; }

private:
    // Reads whole lines from m_scan on, noting where a piece may end.
    void scan();

    std::unique_ptr<Subtitle::PieceRule> m_rule;
    qsizetype m_pieceChars;
    bool m_finished = false;
    QString m_buffer;
    qsizetype m_scan = 0; // start of the first line not yet read
    bool m_textSeen = false; // a line with text lies before m_scan
    qsizetype m_pendingCut = -1; // a place to cut with text before it, not yet with text after it
    qsizetype m_cut = -1; // the last place to cut with text on both sides
    QString m_startContext; // the context of the piece at the buffer's start
    QString m_pendingContext; // and of the pieces from m_pendingCut and m_cut on
    QString m_cutContext;
    qint64 m_cutChars = 0;
};

} // namespace Dravik::Translation
