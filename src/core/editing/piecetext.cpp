#include "editing/piecetext.h"

#include <algorithm>

namespace Dravik::Editing {

PieceText::PieceText(QString text)
    : m_original(std::move(text))
    , m_size(m_original.size())
{
    if (m_size > 0)
        m_pieces.push_back(Piece { false, 0, m_size });
}

QStringView PieceText::view(const Piece &piece) const
{
    return QStringView(piece.inserted ? m_inserted : m_original).mid(piece.start, piece.length);
}

std::size_t PieceText::splitAt(qsizetype position)
{
    qsizetype at = 0;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        Piece &piece = m_pieces[i];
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
    qsizetype at = 0;
    for (const Piece &piece : m_pieces) {
        if (length == 0)
            break;
        if (position < at + piece.length) {
            const qsizetype offset = position - at;
            const qsizetype take = std::min(piece.length - offset, length);
            result += view(piece).mid(offset, take);
            position += take;
            length -= take;
        }
        at += piece.length;
    }
    return result;
}

QString PieceText::toString() const
{
    if (m_pieces.size() == 1 && !m_pieces.front().inserted && m_pieces.front().length == m_original.size())
        return m_original;
    return mid(0, m_size);
}

bool PieceText::equalsAt(qsizetype position, QStringView text) const
{
    if (position < 0 || position > m_size || text.size() > m_size - position)
        return false;
    qsizetype at = 0;
    qsizetype done = 0;
    for (const Piece &piece : m_pieces) {
        if (done == text.size())
            break;
        if (position < at + piece.length) {
            const qsizetype offset = position - at;
            const qsizetype take = std::min(piece.length - offset, text.size() - done);
            if (view(piece).mid(offset, take) != text.mid(done, take))
                return false;
            position += take;
            done += take;
        }
        at += piece.length;
    }
    return done == text.size();
}

qsizetype PieceText::memoryBytes() const
{
    return (m_original.capacity() + m_inserted.capacity()) * qsizetype(sizeof(QChar))
        + qsizetype(m_pieces.capacity() * sizeof(Piece));
}

} // namespace Dravik::Editing
