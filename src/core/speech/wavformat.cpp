/*
 * Writes and reads the header of 16-bit PCM WAV files. wavHeader builds the fixed 44-byte header
 * for a given number of sample bytes; writeWavHeader puts it at the start of a file once the
 * samples are written, taking their size from the file's size. readWavHeader walks the RIFF chunks
 * to find the format and the samples and returns where the whole frames lie.
 */
#include "speech/wavformat.h"

#include <QIODevice>
#include <QtEndian>

namespace Dravik::Speaking {

namespace {

// RIFF stores every number little-endian, whatever the host's byte order.
void appendLe32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLe16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

Error damaged(const QString &why)
{
    return makeError(Error::Damaged, QStringLiteral("not a valid WAV file (%1)").arg(why));
}

} // namespace

// The limit is rounded down to whole frames: at 4 bytes per frame, 4294967259 becomes 4294967256.
qint64 wavDataLimit(const PcmFormat &format)
{
    // The RIFF size counts the 36 bytes of header after it and the samples.
    constexpr qint64 kMost = 0xFFFFFFFFLL - 36;
    return kMost - kMost % format.bytesPerFrame();
}

QByteArray wavHeader(const PcmFormat &format, qint64 dataBytes)
{
    // A negative size (a file shorter than 44 bytes) or one over the limit gives an empty header,
    // which writeWavHeader reports as unsupported.
    if (dataBytes < 0 || dataBytes > wavDataLimit(format))
        return {};
    QByteArray out;
    out.reserve(44);
    out.append("RIFF", 4);
    appendLe32(out, quint32(36 + dataBytes));
    out.append("WAVEfmt ", 8);
    // A 16-byte format chunk, so the sample bytes start at byte 44.
    appendLe32(out, 16);
    appendLe16(out, 1); // PCM
    appendLe16(out, quint16(format.channels));
    appendLe32(out, quint32(format.sampleRate));
    appendLe32(out, quint32(format.bytesPerSecond()));
    appendLe16(out, quint16(format.bytesPerFrame()));
    appendLe16(out, 16);
    out.append("data", 4);
    appendLe32(out, quint32(dataBytes));
    return out;
}

Status writeWavHeader(QIODevice &file, const PcmFormat &format)
{
    // Assumes the header takes exactly the first 44 bytes: a file of 88244 bytes holds 88200 bytes
    // of samples.
    const qint64 dataBytes = file.size() - 44;
    const QByteArray header = wavHeader(format, dataBytes);
    if (header.isEmpty())
        return makeError(Error::Unsupported,
            QStringLiteral("%1 bytes of samples are more than a WAV file can hold").arg(dataBytes));
    // The header overwrites the first 44 bytes; a short write counts as a failure.
    if (!file.seek(0) || file.write(header) != header.size())
        return makeError(Error::Unwritable, file.errorString());
    return Done {};
}

Result<WavInfo> readWavHeader(QIODevice &device)
{
    if (!device.seek(0))
        return damaged(QStringLiteral("cannot be read from its start"));
    const QByteArray riff = device.read(12);
    // Bytes 4..7, the RIFF size, are not checked; chunk sizes and the file's size are used
    // instead.
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return damaged(QStringLiteral("no RIFF WAVE header"));

    WavInfo info;
    bool haveFormat = false;
    const qint64 fileSize = device.size();
    qint64 pos = 12;
    // Each chunk starts with a 4-byte id and a 4-byte size; the walk stops when such a head no
    // longer fits in the file.
    while (pos + 8 <= fileSize) {
        if (!device.seek(pos))
            break;
        const QByteArray head = device.read(8);
        if (head.size() < 8)
            break;
        const QByteArray id = head.left(4);
        const quint32 size = qFromLittleEndian<quint32>(head.constData() + 4);
        if (id == "fmt ") {
            // Only the first 16 bytes are read; a longer format chunk's extra bytes are skipped by
            // the step at the end of the loop.
            const QByteArray fmt = device.read(16);
            if (size < 16 || fmt.size() < 16)
                return damaged(QStringLiteral("short format chunk"));
            const quint16 tag = qFromLittleEndian<quint16>(fmt.constData());
            const quint16 channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
            const quint32 rate = qFromLittleEndian<quint32>(fmt.constData() + 4);
            // Byte rate and block align (offsets 8 and 12) are not checked; the frame size comes
            // from channels and 16 bits.
            const quint16 bits = qFromLittleEndian<quint16>(fmt.constData() + 14);
            // 0xFFFE (extensible) carries plain PCM in the common case.
            if ((tag != 1 && tag != 0xFFFE) || bits != 16 || channels < 1 || channels > 2)
                return makeError(Error::Unsupported,
                    QStringLiteral("only 16-bit PCM WAV files with one or two channels can be used "
                                   "(this one: format %1, %2 bits, %3 channels)")
                        .arg(tag)
                        .arg(bits)
                        .arg(channels));
            if (rate < 1000 || rate > 384000)
                return damaged(QStringLiteral("sample rate %1").arg(rate));
            info.format = { int(rate), int(channels) };
            haveFormat = true;
        } else if (id == "data") {
            // A data chunk before the format is refused, not skipped.
            if (!haveFormat)
                return damaged(QStringLiteral("samples before the format"));
            info.dataOffset = pos + 8;
            // A size running past the file's end is cut to the bytes present.
            info.dataBytes = qMin<qint64>(size, fileSize - info.dataOffset);
            // A partial frame at the end is dropped so only whole frames are read.
            info.dataBytes -= info.dataBytes % info.format.bytesPerFrame();
            return info;
        }
        // Odd-sized chunks are followed by a pad byte: a chunk of size 7 at pos puts the next one
        // at pos + 16.
        pos += 8 + qint64(size) + (size & 1);
    }
    // The file ended without a data chunk.
    return damaged(haveFormat ? QStringLiteral("no samples") : QStringLiteral("no format chunk"));
}

} // namespace Dravik::Speaking
