#pragma once

#include "util/result.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace Dravik::Speaking {

// 16-bit PCM samples as the synthesiser makes them and the MP3 tools read them.
struct PcmFormat
{
    int sampleRate = 22050;
    int channels = 1;

    int bytesPerFrame() const { return channels * 2; }
    qint64 bytesPerSecond() const { return qint64(sampleRate) * bytesPerFrame(); }
    // Whole milliseconds of a number of bytes of samples.
    qint64 durationMs(qint64 bytes) const
    {
        return bytesPerSecond() > 0 ? bytes * 1000 / bytesPerSecond() : 0;
    }
    bool operator==(const PcmFormat &) const = default;
};

// Where the samples of a WAV file are and how they are laid out.
struct WavInfo
{
    PcmFormat format;
    qint64 dataOffset = 0;
    qint64 dataBytes = 0;

    qint64 durationMs() const { return format.durationMs(dataBytes); }
};

// The most bytes of samples one WAV file can hold: its header states the
// file's size in 32 bits. Whole frames.
qint64 wavDataLimit(const PcmFormat &format);

// The 44-byte header of a canonical PCM WAV file holding dataBytes of samples;
// empty when dataBytes is more than wavDataLimit (its sizes would be wrong).
QByteArray wavHeader(const PcmFormat &format, qint64 dataBytes);

// Writes the header of a file whose samples follow the 44 header bytes,
// stating what the file holds. A file holding more than a header can state
// is left as it is (Unsupported).
Status writeWavHeader(QIODevice &file, const PcmFormat &format);

// Reads the RIFF chunks of a WAV file from the device's start. Only 16-bit PCM
// with one or two channels is accepted (Unsupported otherwise); a file that is
// no WAV file or whose chunks are cut short is Damaged. A data chunk that claims
// more bytes than the file holds (a recording that was never finished) is
// trimmed to what is there.
Result<WavInfo> readWavHeader(QIODevice &device);

} // namespace Dravik::Speaking
