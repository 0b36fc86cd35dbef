#pragma once

#include "speech/wavformat.h"
#include "util/result.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace Dravik::Zelmar::Mp3Codec {

// Told the percentage done now and then; returning false cancels (Error::Cancelled).
using Progress = std::function<bool(int percent)>;

// Samples in memory, as the player plays them.
struct Audio
{
    Dravik::Speaking::PcmFormat format;
    QByteArray samples;
    qint64 durationMs() const { return format.durationMs(samples.size()); }
};

// Encodes a 16-bit PCM WAV file to MP3 with LAME, with a LAME tag so that
// decoders trim the encoder's delay and padding. The output is written to a
// temporary file and replaces mp3Path only when complete, so a failure never
// harms an existing file. The caller decides whether mp3Path may be replaced.
Status encodeWavFile(const QString &wavPath, const QString &mp3Path, const Progress &progress = {});

// Decodes an MP3 file to 16-bit samples with mpg123. A file without MP3
// frames, or with a damaged stream, is Error::Damaged with the file's name.
Result<Audio> decodeMp3File(const QString &mp3Path, const Progress &progress = {});

// Decodes an MP3 file into a WAV file (replaced only when complete).
Status decodeToWavFile(const QString &mp3Path, const QString &wavPath, const Progress &progress = {});

// Reads the samples of a WAV file (errors as readWavHeader, with the file's name).
Result<Audio> readWavFile(const QString &wavPath);

// Writes samples as a WAV file (replaced only when complete).
Status writeWavFile(const QString &wavPath, const Audio &audio);

} // namespace Dravik::Zelmar::Mp3Codec
