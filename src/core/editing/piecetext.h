#pragma once

#include "text/packedtext.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace Dravik::Editing {

// A text edited in place without copying it: the original text stays as it
// was (shared with whoever else holds it, such as the kept copy of a loaded
// file) and every inserted character goes to a buffer of its own; the text is
// the run of pieces of the two. An edit costs the number of pieces, not the
// length of the text, and no edit ever copies the original, which may be
// held compressed.
class PieceText
{
public:
    PieceText() = default;
    explicit PieceText(QString text);
    explicit PieceText(Text::PackedText text);

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // Replaces [position, position + removed) by inserted; the range must lie
    // inside the text.
    void replace(qsizetype position, qsizetype removed, QStringView inserted);

    // The characters [position, position + length), clamped to the text.
    QString mid(qsizetype position, qsizetype length) const;
    // The whole text; the original itself, without a copy, while nothing was edited.
    QString toString() const;
    // True when text is this text, compared piece by piece.
    bool equals(QStringView text) const { return text.size() == m_size && equalsAt(0, text); }
    // True when text is found at position, compared piece by piece.
    bool equalsAt(qsizetype position, QStringView text) const;
    // True when the characters [position, position + length) equal
    // [from, from + length) of text. The pieces of an original shared with
    // text that stand where they stood in it are equal without being read.
    bool equalsAt(qsizetype position, const Text::PackedText &text, qsizetype from, qsizetype length) const;

    // Bytes held for the characters: the original, the inserted ones and the pieces.
    qsizetype memoryBytes() const;

private:
    struct Piece
    {
        bool inserted = false; // from m_inserted, else from m_original
        qsizetype start = 0;
        qsizetype length = 0;
    };

    // Calls visit(qsizetype at, const Piece &piece, qsizetype offset,
    // qsizetype length) for the part [offset, offset + length) of every piece
    // that holds characters of [position, position + length), at being where
    // that part starts in the text, until visit returns false; false then.
    template <typename Visit> bool forEachPart(qsizetype position, qsizetype length, Visit visit) const;
    // Calls visit(QStringView run) for the characters of a piece's part in runs.
    template <typename Visit>
    bool visitPart(const Piece &piece, qsizetype offset, qsizetype length, Visit visit) const;
    // The index of the piece that holds position, split so that a piece
    // starts there (pieces.size() at the end of the text).
    std::size_t splitAt(qsizetype position);

    Text::PackedText m_original;
    QString m_inserted;
    std::vector<Piece> m_pieces;
    qsizetype m_size = 0;
};

} // namespace Dravik::Editing
