/*
 * Keeps an edited text as an ordered list of pieces, each a span of the untouched original or of
 * the append-only buffer m_inserted. replace uses splitAt to make pieces start at both ends of the
 * range, erases those between and adds one inserted piece or grows the one before. mid, toString
 * and both equalsAt overloads walk the pieces with forEachPart and read each span through
 * visitPart. m_size is kept equal to the sum of the piece lengths.
 */
#include "editing/piecetext.h"

#include <algorithm>

namespace Dravik::Editing {

PieceText::PieceText(QString text)
    : PieceText(Text::PackedText(std::move(text)))
{
}

PieceText::PieceText(Text::PackedText text)
    : m_original(std::move(text))
    , m_size(m_original.size())
{
    // An empty text has no pieces at all; splitAt and replace never leave a piece of length zero
    // either.
    if (m_size > 0)
        m_pieces.push_back(Piece { false, 0, m_size });
}

template <typename Visit> bool PieceText::forEachPart(qsizetype position, qsizetype length, Visit visit) const
{
    qsizetype at = 0;
    for (const Piece &piece : m_pieces) {
        if (length <= 0)
            break;
        // Pieces ending before position are skipped; after the first visited part, position has
        // moved to the end of that piece, so every later piece is read from offset 0.
        if (position < at + piece.length) {
            const qsizetype offset = position - at;
            const qsizetype take = std::min(piece.length - offset, length);
            if (!visit(position, piece, offset, take))
                return false;
            position += take;
            length -= take;
        }
        at += piece.length;
    }
    return true;
}

template <typename Visit>
bool PieceText::visitPart(const Piece &piece, qsizetype offset, qsizetype length, Visit visit) const
{
    if (piece.inserted)
        return visit(QStringView(m_inserted).mid(piece.start + offset, length));
    // Original spans go through m_original.visit with the same callback, so callers handle a span
    // given in one run or in several alike.
    return m_original.visit(piece.start + offset, length, visit);
}

std::size_t PieceText::splitAt(qsizetype position)
{
    qsizetype at = 0;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        Piece &piece = m_pieces[i];
        // A piece already starts here, so nothing is split. With pieces of length 5 and 3,
        // position 5 returns 1, while position 7 splits the second into 2 and 1 and returns 2.
        if (position == at)
            return i;
        if (position < at + piece.length) {
            const qsizetype head = position - at;
            Piece tail { piece.inserted, piece.start + head, piece.length - head };
            piece.length = head;
            m_pieces.insert(m_pieces.begin() + std::ptrdiff_t(i) + 1, tail);
            return i + 1;
        }
        at += piece.length;
    }
    return m_pieces.size();
}

void PieceText::replace(qsizetype position, qsizetype removed, QStringView inserted)
{
    position = std::clamp<qsizetype>(position, 0, m_size);
    removed = std::clamp<qsizetype>(removed, 0, m_size - position);
    if (removed == 0 && inserted.isEmpty())
        return;
    // The start is split first; the end split only inserts behind first, so first still names the
    // first piece of the removed range.
    const std::size_t first = splitAt(position);
    const std::size_t end = splitAt(position + removed);
    m_pieces.erase(m_pieces.begin() + std::ptrdiff_t(first), m_pieces.begin() + std::ptrdiff_t(end));
    m_size -= removed;
    if (inserted.isEmpty())
        return;
    // Typing goes on where the last insertion ended: the piece before grows
    // instead of a new piece coming in for every character.
    if (first > 0) {
        Piece &before = m_pieces[first - 1];
        // Appending is only possible when the piece before ends at the tail of m_inserted: typing
        // "a" then "b" just after it grows that piece to length 2 instead of adding a second
        // piece.
        if (before.inserted && before.start + before.length == m_inserted.size()) {
            m_inserted += inserted;
            before.length += inserted.size();
            m_size += inserted.size();
            return;
        }
    }
    m_pieces.insert(
        m_pieces.begin() + std::ptrdiff_t(first), Piece { true, m_inserted.size(), inserted.size() });
    m_inserted += inserted;
    m_size += inserted.size();
}

QString PieceText::mid(qsizetype position, qsizetype length) const
{
    position = std::clamp<qsizetype>(position, 0, m_size);
    length = std::clamp<qsizetype>(length, 0, m_size - position);
    QString result;
    result.reserve(length);
    const auto append = [&result](QStringView run) {
        result += run;
        return true;
    };
    forEachPart(
        position, length, [this, &append](qsizetype, const Piece &piece, qsizetype offset, qsizetype take) {
            return visitPart(piece, offset, take, append);
        });
    return result;
}

QString PieceText::toString() const
{
    // A single untouched piece covering the whole original hands back the original's own string,
    // skipping the walk that mid does.
    if (m_pieces.size() == 1 && !m_pieces.front().inserted && m_pieces.front().length == m_original.size())
        return m_original.toString();
    return mid(0, m_size);
}

bool PieceText::equalsAt(qsizetype position, QStringView text) const
{
    if (position < 0 || position > m_size || text.size() > m_size - position)
        return false;
    qsizetype done = 0;
    const auto compare = [&text, &done](QStringView run) {
        // Each run is compared with the matching slice of text; done counts the characters already
        // compared across runs and pieces.
        const bool same = run == text.mid(done, run.size());
        done += run.size();
        return same;
    };
    return forEachPart(position, text.size(),
        [this, &compare](qsizetype, const Piece &piece, qsizetype offset, qsizetype take) {
            return visitPart(piece, offset, take, compare);
        });
}

bool PieceText::equalsAt(
    qsizetype position, const Text::PackedText &text, qsizetype from, qsizetype length) const
{
    if (position < 0 || from < 0 || length < 0 || length > m_size - position || length > text.size() - from)
        return false;
    const bool shared = m_original.sharesDataWith(text);
    return forEachPart(position, length,
        [this, &text, from, position, shared](
            qsizetype at, const Piece &piece, qsizetype offset, qsizetype take) {
            const qsizetype there = from + (at - position);
            // When both share data and this original span stands at the same offset in text, the
            // characters are the same ones and are not read.
            if (shared && !piece.inserted && piece.start + offset == there)
                return true;
            qsizetype done = 0;
            return visitPart(piece, offset, take, [&text, &done, there](QStringView run) {
                const bool same = text.equalsAt(there + done, run);
                done += run.size();
                return same;
            });
        });
}

qsizetype PieceText::memoryBytes() const
{
    // Capacities rather than sizes, so room reserved but unused in the buffer and the piece vector
    // is counted too.
    return m_original.memoryBytes() + m_inserted.capacity() * qsizetype(sizeof(QChar))
        + qsizetype(m_pieces.capacity() * sizeof(Piece));
}

} // namespace Dravik::Editing
