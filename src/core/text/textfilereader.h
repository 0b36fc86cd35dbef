#pragma once

#include "util/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Dravik::Text {

// Reads a text file block by block, so that a large file is never held whole.
// The coding is recognised from the file's start as loadTextFile does, and
// each block of text ends right after a line feed (the last one at the end of
// the file): the blocks joined are the text loadTextFile gives.
class TextFileReader
{
public:
    TextFileReader() = default;
    TextFileReader(TextFileReader &&other) noexcept;
    TextFileReader &operator=(TextFileReader &&other) noexcept;
    TextFileReader(const TextFileReader &) = delete;
    TextFileReader &operator=(const TextFileReader &) = delete;
    ~TextFileReader();

    // Opens path and reads its first bytes to recognise the coding (see
    // decodeText; codePage 0 is the locale's). blockBytes is how much is read
    // at a time. Errors as loadTextFile's.
    static Result<TextFileReader> open(
        const QString &path, int ifNoByteOrderMark, int codePage, qsizetype blockBytes = 1 << 20);

    // The next block of text, empty once the whole file was read. Errors:
    // Unreadable (with the system's reason), also when the file grew past the
    // size the program reads.
    Result<QString> read();

    bool atEnd() const { return m_fd < 0 && m_pending.isEmpty(); }
    // The coding found; empty for an empty file.
    std::optional<int> coding() const { return m_coding; }
    qint64 fileSize() const { return m_size; }
    // Bytes read from the file so far.
    qint64 bytesRead() const { return m_read; }

private:
    // Appends up to want bytes to m_pending; false on a read error.
    bool fill(qsizetype want);
    // Whether the whole content (the head read and the rest of the file) is
    // UTF-8 with at least one multi-byte sequence.
    Result<bool> restIsUtf8();
    void close();

    int m_fd = -1;
    QString m_name; // quoted, for messages
    std::optional<int> m_coding;
    int m_codePage = 0;
    int m_unit = 1; // bytes of one code unit: a line feed is looked for on these steps
    qsizetype m_block = 1 << 20;
    qint64 m_size = 0;
    qint64 m_read = 0;
    QByteArray m_pending; // content read but not yet decoded
    Error m_readError;
};

} // namespace Dravik::Text
