#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <memory>
#include <vector>

namespace Dravik::Text {

struct PackedData;

// A text that is only read, shared by every copy of it. It is held either as
// it was given (a QString, shared without a copy) or compressed in blocks of
// BlockChars characters, each block on its own, so that a large text kept
// beside the box that shows it (a loaded file's kept copy and the base of its
// undo history) costs a fraction of its size and a part of it is read by
// unpacking only the blocks that hold it.
class PackedText
{
public:
    static constexpr qsizetype BlockChars = qsizetype(1) << 15;

    PackedText() = default;
    // Held as given.
    explicit PackedText(QString text);

    // Builds a compressed text from its parts in order, without ever holding
    // the whole text unpacked.
    class Builder
    {
    public:
        Builder();
        void append(QStringView text);
        // The text appended so far; the builder starts empty again.
        PackedText finish();

    private:
        void packBlock(QStringView block);

        std::shared_ptr<PackedData> m_data;
        QString m_pending; // fewer than BlockChars characters not yet packed
    };

    static PackedText compressed(QStringView text);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    bool isCompressed() const;

    // The whole text; the given text itself, without a copy, when it is held as given.
    QString toString() const;
    // The characters [position, position + length), clamped to the text.
    QString mid(qsizetype position, qsizetype length) const;
    // True when text is found at position.
    bool equalsAt(qsizetype position, QStringView text) const;
    bool equals(QStringView text) const { return text.size() == size() && equalsAt(0, text); }
    // True when both hold the same characters.
    bool operator==(const PackedText &other) const;
    // True when both are copies of one text (so equal without a comparison).
    bool sharesDataWith(const PackedText &other) const { return m_data && m_data == other.m_data; }
    // What tells this text apart from a different one held at the same time
    // (nullptr for the empty text made by default).
    const void *identity() const { return m_data.get(); }

    // Calls visit(QStringView run) for the characters [position, position +
    // length) in order, in runs that are valid during the call only, until
    // visit returns false; false then.
    template <typename Visit> bool visit(qsizetype position, qsizetype length, Visit visit) const;

    // Bytes held for the text.
    qsizetype memoryBytes() const;

private:
    // The characters of block i, unpacked.
    QString block(std::size_t i) const;
    const QString *plain() const;

    std::shared_ptr<const PackedData> m_data;
};

template <typename Visit> bool PackedText::visit(qsizetype position, qsizetype length, Visit visit) const
{
    const qsizetype total = size();
    if (position < 0)
        position = 0;
    if (position > total)
        position = total;
    if (length > total - position)
        length = total - position;
    if (length <= 0)
        return true;
    if (const QString *text = plain())
        return visit(QStringView(*text).mid(position, length));
    while (length > 0) {
        const std::size_t index = std::size_t(position / BlockChars);
        const qsizetype offset = position % BlockChars;
        const QString chars = block(index);
        const qsizetype take = std::min(chars.size() - offset, length);
        if (!visit(QStringView(chars).mid(offset, take)))
            return false;
        position += take;
        length -= take;
    }
    return true;
}

} // namespace Dravik::Text
