#include "text/packedtext.h"

#include <cstring>

namespace Dravik::Text {

namespace {
// zlib's fastest level: a subtitle's text shrinks to about a third at it,
// and packing stays a small part of reading the file.
constexpr int kLevel = 1;

bool isLatin1(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}
} // namespace

struct PackedData
{
    struct Block
    {
        QByteArray bytes; // compressed Latin-1 or UTF-16 (in the machine's byte order)
        bool latin1 = false;
    };

    QString plain; // the text as given, when it is not compressed
    std::vector<Block> blocks;
    qsizetype size = 0;
    bool compressed = false;
};

PackedText::PackedText(QString text)
{
    auto data = std::make_shared<PackedData>();
    data->size = text.size();
    data->plain = std::move(text);
    m_data = std::move(data);
}

PackedText::Builder::Builder()
    : m_data(std::make_shared<PackedData>())
{
    m_data->compressed = true;
}

void PackedText::Builder::packBlock(QStringView block)
{
    PackedData::Block packed;
    packed.latin1 = isLatin1(block);
    if (packed.latin1) {
        packed.bytes = qCompress(block.toLatin1(), kLevel);
    } else {
        packed.bytes = qCompress(reinterpret_cast<const uchar *>(block.data()),
            int(block.size() * qsizetype(sizeof(QChar))), kLevel);
    }
    // qCompress leaves room for the worst case behind the bytes.
    packed.bytes.squeeze();
    m_data->blocks.push_back(std::move(packed));
    m_data->size += block.size();
}

void PackedText::Builder::append(QStringView text)
{
    // The pending characters fill a block first; whole blocks of text are
    // packed from text itself, and what is left waits for the next part.
    if (!m_pending.isEmpty()) {
        const qsizetype take = std::min(BlockChars - m_pending.size(), text.size());
        m_pending.append(text.left(take));
        text = text.mid(take);
        if (m_pending.size() < BlockChars)
            return;
        packBlock(m_pending);
        m_pending.clear();
    }
    while (text.size() >= BlockChars) {
        packBlock(text.left(BlockChars));
        text = text.mid(BlockChars);
    }
    m_pending = text.toString();
}

PackedText PackedText::Builder::finish()
{
    if (!m_pending.isEmpty())
        packBlock(m_pending);
    m_pending.clear();
    PackedText result;
    result.m_data = std::move(m_data);
    m_data = std::make_shared<PackedData>();
    m_data->compressed = true;
    return result;
}

PackedText PackedText::compressed(QStringView text)
{
    Builder builder;
    builder.append(text);
    return builder.finish();
}

qsizetype PackedText::size() const
{
    return m_data ? m_data->size : 0;
}

bool PackedText::isCompressed() const
{
    return m_data && m_data->compressed;
}

const QString *PackedText::plain() const
{
    return m_data && !m_data->compressed ? &m_data->plain : nullptr;
}

QString PackedText::block(std::size_t i) const
{
    const PackedData::Block &packed = m_data->blocks.at(i);
    const QByteArray bytes = qUncompress(packed.bytes);
    if (packed.latin1)
        return QString::fromLatin1(bytes);
    QString chars(bytes.size() / qsizetype(sizeof(QChar)), Qt::Uninitialized);
    std::memcpy(chars.data(), bytes.constData(), std::size_t(chars.size()) * sizeof(QChar));
    return chars;
}

QString PackedText::toString() const
{
    if (const QString *text = plain())
        return *text;
    return mid(0, size());
}

QString PackedText::mid(qsizetype position, qsizetype length) const
{
    QString result;
    result.reserve(std::clamp<qsizetype>(length, 0, size()));
    visit(position, length, [&result](QStringView run) {
        result.append(run);
        return true;
    });
    return result;
}

bool PackedText::equalsAt(qsizetype position, QStringView text) const
{
    if (position < 0 || position > size() || text.size() > size() - position)
        return false;
    qsizetype done = 0;
    return visit(position, text.size(), [&text, &done](QStringView run) {
        const bool same = run == text.mid(done, run.size());
        done += run.size();
        return same;
    });
}

bool PackedText::operator==(const PackedText &other) const
{
    if (size() != other.size())
        return false;
    if (sharesDataWith(other) || size() == 0)
        return true;
    if (const QString *text = other.plain())
        return equalsAt(0, *text);
    // The other's runs, a block at a time, against this text's blocks.
    qsizetype at = 0;
    return other.visit(0, other.size(), [this, &at](QStringView run) {
        const bool same = equalsAt(at, run);
        at += run.size();
        return same;
    });
}

qsizetype PackedText::memoryBytes() const
{
    if (!m_data)
        return 0;
    if (!m_data->compressed)
        return m_data->plain.capacity() * qsizetype(sizeof(QChar));
    qsizetype bytes = qsizetype(m_data->blocks.capacity() * sizeof(PackedData::Block));
    for (const PackedData::Block &block : m_data->blocks)
        bytes += block.bytes.capacity();
    return bytes;
}

} // namespace Dravik::Text
