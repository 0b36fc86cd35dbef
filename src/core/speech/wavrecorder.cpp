/*
 * WavRecorder streams PCM samples into a numbered series of WAV parts, each written through a
 * QSaveFile. start opens part 1 with a zeroed 44-byte placeholder header. append splits the
 * incoming bytes so that no part exceeds m_maxDataBytes, closing the full part and opening the
 * next one. finish closes the last part and returns every committed path. Any failure is recorded
 * in m_error and discards the open part.
 */
#include "speech/wavrecorder.h"

#include <QSaveFile>

namespace Dravik::Speaking {

WavRecorder::WavRecorder(PcmFormat format, std::function<QString(int part)> partPath, qint64 maxDataBytes)
    : m_format(format)
    , m_partPath(std::move(partPath))
    , m_maxDataBytes(maxDataBytes < 0 ? wavDataLimit(format) : qMin(maxDataBytes, wavDataLimit(format)))
{
    // Rounds down to whole frames so a part never ends mid-frame; for stereo (4 bytes per frame),
    // a limit of 1001 becomes 1000.
    m_maxDataBytes -= m_maxDataBytes % m_format.bytesPerFrame();
}

WavRecorder::~WavRecorder()
{
    cancel();
}

Error WavRecorder::failure(const QString &why)
{
    m_error = makeError(Error::Unwritable, QStringLiteral("'%1' could not be written: %2").arg(m_path, why));
    // The error stays in m_error, so every later append or finish returns it without writing.
    cancel();
    return *m_error;
}

Status WavRecorder::start()
{
    return openPart();
}

Status WavRecorder::openPart()
{
    // m_part starts at 0, so the first call names part 1.
    ++m_part;
    m_path = m_partPath(m_part);
    m_partBytes = 0;
    m_file = std::make_unique<QSaveFile>(m_path);
    // A placeholder header: the sizes are known only at the end.
    // Unbuffered: a failed write is seen at once, with the system's reason.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || m_file->write(QByteArray(44, '\0')) != 44)
        return failure(m_file->errorString());
    return Done {};
}

Status WavRecorder::closePart()
{
    if (!m_file->flush() || m_file->error() != QFileDevice::NoError)
        return failure(m_file->errorString());
    // The header is written only after the samples are flushed, because it states what the file
    // holds.
    const Status header = writeWavHeader(*m_file, m_format);
    if (!header)
        return failure(header.errorMessage());
    if (!m_file->commit())
        return failure(m_file->errorString());
    m_file.reset();
    m_finished << m_path;
    return Done {};
}

Status WavRecorder::append(const char *data, qint64 bytes)
{
    if (m_error)
        return *m_error;
    if (!m_file)
        return makeError(Error::InvalidArgument, QStringLiteral("the recording is not open"));
    while (bytes > 0) {
        // The check comes before writing, so a part filled exactly is split only if more bytes
        // arrive; no empty trailing part is made.
        if (m_partBytes >= m_maxDataBytes) {
            if (Status closed = closePart(); !closed)
                return closed;
            if (Status opened = openPart(); !opened)
                return opened;
        }
        // With a limit of 1000, a part holding 900 and 300 new bytes: 100 bytes go here, then a
        // new part takes 200.
        const qint64 piece = qMin(bytes, m_maxDataBytes - m_partBytes);
        // A write cut short (the disk filled up in it) is tried again for the rest,
        // which fails with the system's reason.
        for (qint64 done = 0; done < piece;) {
            const qint64 written = m_file->write(data + done, piece - done);
            if (written <= 0 || m_file->error() != QFileDevice::NoError)
                return failure(m_file->errorString());
            done += written;
        }
        data += piece;
        bytes -= piece;
        m_partBytes += piece;
        m_totalBytes += piece;
    }
    return Done {};
}

Result<QStringList> WavRecorder::finish()
{
    if (m_error)
        return *m_error;
    if (!m_file)
        return makeError(Error::InvalidArgument, QStringLiteral("the recording is not open"));
    // closePart resets m_file, so calling finish a second time returns InvalidArgument.
    if (Status closed = closePart(); !closed)
        return closed.error();
    return m_finished;
}

void WavRecorder::cancel()
{
    if (m_file) {
        // Only the uncommitted part is discarded; parts already committed stay on disk.
        m_file->cancelWriting();
        m_file.reset();
    }
}

} // namespace Dravik::Speaking
