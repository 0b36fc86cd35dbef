/*
 * Reads a text file in blocks and decodes only up to a line feed, so each piece decodes on its
 * own. open reads a head of at least 2048 bytes and hands it to findCoding. When the head decides
 * nothing, open scans the rest of the file with pread without moving the read position, then drops
 * the signature from the pending bytes. read then alternates fill and afterLastLineFeed over
 * m_pending, the buffer of undecoded bytes they share. Once fill reaches end of file it closes the
 * descriptor, and read decodes whatever remains; a reader whose file was empty has no coding and
 * read gives empty text.
 */
#include "text/textfilereader.h"

#include "codepageconverter.h"
#include "codepages.h"
#include "coding.h"
#include "textcodec.h"

#include "system/files.h"
#include "system/syserror.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Dravik::Text {

namespace {

// open reads at least this many bytes, or a whole block when that is larger, so findCoding sees
// its 2048 bytes unless the file is shorter.
constexpr qsizetype kHeadBytes = 2048; // what the UTF-8 test looks at

// Where the content can be cut: right after the last line feed unit, or -1.
// A line feed never occurs inside another character in any of the codings,
// so the content before and after such a cut decode on their own.
qsizetype afterLastLineFeed(const QByteArray &content, int coding)
{
    const auto *b = reinterpret_cast<const uchar *>(content.constData());
    const qsizetype size = content.size();
    switch (coding) {
    case Utf16LE:
    case Utf16BE: {
        // Starts at the last complete unit: for 7 bytes, (7 & ~1) - 2 = 4, so a trailing odd byte
        // is never taken as half a unit.
        for (qsizetype i = (size & ~qsizetype(1)) - 2; i >= 0; i -= 2) {
            const uint unit = coding == Utf16LE ? (b[i] | b[i + 1] << 8) : (b[i] << 8 | b[i + 1]);
            if (unit == 0x0A)
                return i + 2;
        }
        return -1;
    }
    case Utf32LE:
    case Utf32BE: {
        // Only the three low-order bytes of a unit count.
        for (qsizetype i = (size & ~qsizetype(3)) - 4; i >= 0; i -= 4) {
            const uint value = coding == Utf32LE ? (b[i] | b[i + 1] << 8 | b[i + 2] << 16)
                                                 : (b[i + 1] << 16 | b[i + 2] << 8 | b[i + 3]);
            if (value == 0x0A)
                return i + 4;
        }
        return -1;
    }
    default: {
        // For every other coding the byte 0x0A itself marks the cut.
        const qsizetype at = content.lastIndexOf('\n');
        return at < 0 ? -1 : at + 1;
    }
    }
}

} // namespace

TextFileReader::TextFileReader(TextFileReader &&other) noexcept
{
    *this = std::move(other);
}

// Closes this reader's own descriptor before taking over, and leaves other's at -1 so its
// destructor cannot close the descriptor now held here. The move constructor runs this on default
// members, where close does nothing.
TextFileReader &TextFileReader::operator=(TextFileReader &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_name = std::move(other.m_name);
        m_coding = other.m_coding;
        m_codePage = other.m_codePage;
        m_unit = other.m_unit;
        m_block = other.m_block;
        m_size = other.m_size;
        m_read = other.m_read;
        m_pending = std::move(other.m_pending);
        m_readError = other.m_readError;
    }
    return *this;
}

TextFileReader::~TextFileReader()
{
    close();
}

// After the first call m_fd is -1, so later calls do nothing; fill calls it at end of file, and
// m_fd < 0 then means the file was read to its end.
void TextFileReader::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

Result<TextFileReader> TextFileReader::open(
    const QString &path, int ifNoByteOrderMark, int codePage, qsizetype blockBytes)
{
    if (path.isEmpty())
        return makeError(Error::InvalidArgument, QStringLiteral("No file name given"));
    const Result<int> opened = System::openRegularFile(path);
    if (!opened) {
        // A folder is named as such, like loadTextFile does.
        if (System::folderExists(path))
            return makeError(Error::Unreadable, QStringLiteral("Cannot read '%1': it is a folder").arg(path));
        return opened.error();
    }
    TextFileReader reader;
    reader.m_fd = *opened;
    reader.m_name = QLatin1Char('\'') + path + QLatin1Char('\'');
    struct stat info
    {
    };
    // A failed fstat leaves m_size at 0, so only fill's check on the bytes actually read enforces
    // the size cap.
    if (::fstat(reader.m_fd, &info) == 0)
        reader.m_size = qint64(info.st_size);
    if (reader.m_size > System::MaxReadBytes)
        return makeError(Error::Unreadable,
            QStringLiteral("Cannot read %1: files of 2 GiB or more are not supported").arg(reader.m_name));
    // Blocks below 16 bytes are raised: blockBytes 4 reads 16 at a time.
    reader.m_block = qMax<qsizetype>(blockBytes, 16);
    if (!converterForCodePage(codePage))
        return makeError(Error::UnknownCoding, QStringLiteral("Code page %1 is not supported").arg(codePage));
    reader.m_codePage = resolveCodePage(codePage);

    // fill stops short of the wanted bytes only at end of file, where it closes the descriptor;
    // the lines below use that to tell a whole file from a head.
    if (!reader.fill(qMax(kHeadBytes, reader.m_block)))
        return reader.m_readError;
    // An empty file leaves m_coding empty, so read returns empty text at once and atEnd holds.
    if (reader.m_pending.isEmpty()) {
        reader.close();
        return reader;
    }
    // Only a file read to its end can be a signature alone (an empty text);
    // one still open holds more than the start read.
    const qint64 knownSize = reader.m_fd < 0 ? reader.m_read : reader.m_read + 1;
    const FoundCoding found = findCoding(reader.m_pending, knownSize, ifNoByteOrderMark);
    reader.m_coding = found.coding;
    // The pre-scan reads the whole rest of the file once before any text is returned.
    if (found.wholeFileDecides) {
        const Result<bool> utf8 = reader.restIsUtf8();
        if (!utf8)
            return utf8.error();
        if (*utf8)
            reader.m_coding = Utf8NoBom;
    }
    // From here m_pending holds only content, so read and afterLastLineFeed never see signature
    // bytes.
    reader.m_pending.remove(0, found.signatureLength);
    // Unit width in bytes: 2 for UTF-16, 4 for UTF-32, 1 otherwise; the switch to Utf8NoBom above
    // is one byte either way.
    reader.m_unit = found.coding == Utf16LE || found.coding == Utf16BE ? 2
        : found.coding == Utf32LE || found.coding == Utf32BE           ? 4
                                                                       : 1;
    return reader;
}

Result<bool> TextFileReader::restIsUtf8()
{
    // The file is read once more from where the head ended, without moving
    // the reading position, and walked in pieces cut after an ASCII byte (a
    // byte no UTF-8 sequence holds), as decodeText walks the whole content.
    QByteArray carry = m_pending;
    // One piece holding a multi-byte sequence is enough to set this; it never goes back to false.
    bool sequences = false;
    const auto walk = [&](qsizetype upTo) {
        const Utf8Walk seen = walkUtf8(QByteArrayView(carry).first(upTo));
        sequences = sequences || seen == Utf8Walk::Sequences;
        carry.remove(0, upTo);
        return seen != Utf8Walk::Invalid;
    };
    // pread starts right after the head and leaves the descriptor's position there, so read later
    // continues from the same spot, with the head still in m_pending.
    qint64 offset = m_read;
    QByteArray block(m_block, Qt::Uninitialized);
    while (m_fd >= 0) {
        const ssize_t got = ::pread(m_fd, block.data(), size_t(block.size()), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return makeError(
                Error::Unreadable, QStringLiteral("Cannot read %1: %2").arg(m_name, System::sysErrorText()));
        if (got == 0)
            break;
        offset += got;
        carry.append(block.constData(), got);
        // Backs over trailing bytes of 0x80 or more so each piece ends on an ASCII byte: carry
        // "ab\xC3" is walked as "ab", and \xC3 waits for the next block.
        qsizetype cut = carry.size();
        while (cut > 0 && uchar(carry.at(cut - 1)) >= 0x80)
            --cut;
        if (!walk(cut))
            return false;
    }
    // The final walk takes the leftover bytes too, so a sequence cut by the end of the file counts
    // against UTF-8.
    return walk(carry.size()) && sequences;
}

bool TextFileReader::fill(qsizetype want)
{
    // target counts from the bytes already pending, so fill(m_block) asks for one more block
    // rather than a total.
    const qsizetype target = m_pending.size() + want;
    while (m_fd >= 0 && m_pending.size() < target) {
        const qsizetype at = m_pending.size();
        // The buffer grows first so the read writes into it directly; the resizes after the call
        // shrink it to what arrived.
        m_pending.resize(target);
        const ssize_t got = ::read(m_fd, m_pending.data() + at, size_t(target - at));
        if (got < 0) {
            m_pending.resize(at);
            if (errno == EINTR)
                continue;
            m_readError = makeError(
                Error::Unreadable, QStringLiteral("Cannot read %1: %2").arg(m_name, System::sysErrorText()));
            return false;
        }
        m_pending.resize(at + got);
        m_read += got;
        // m_read counts every byte, head and signature included, so a file that grew past the cap
        // after open's fstat still fails here.
        if (m_read > System::MaxReadBytes) {
            m_readError = makeError(Error::Unreadable,
                QStringLiteral("Cannot read %1: files of 2 GiB or more are not supported").arg(m_name));
            return false;
        }
        if (got == 0)
            close();
    }
    return true;
}

// Text is handed out only at a line-feed boundary once a block or more is pending; otherwise
// another block is read, so a long line builds up until its line feed or end of file.
Result<QString> TextFileReader::read()
{
    if (!m_coding)
        return QString();
    for (;;) {
        if (m_fd < 0) {
            // At end of file the whole remainder is decoded, a last line without a line feed
            // included; later calls find m_pending empty.
            const QString rest = decodeContent(m_pending, *m_coding, m_codePage);
            m_pending.clear();
            // Gives back the buffer's capacity, which can span many blocks after a long line.
            m_pending.squeeze();
            return rest;
        }
        if (m_pending.size() >= m_block) {
            const qsizetype cut = afterLastLineFeed(m_pending, *m_coding);
            // -1 means no line feed among the pending bytes, so the loop reads on.
            if (cut > 0) {
                const QString text
                    = decodeContent(QByteArrayView(m_pending).first(cut), *m_coding, m_codePage);
                m_pending.remove(0, cut);
                return text;
            }
        }
        // A line longer than a block: read on until its end.
        if (!fill(m_block))
            return m_readError;
    }
}

} // namespace Dravik::Text
