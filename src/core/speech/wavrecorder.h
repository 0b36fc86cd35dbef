#pragma once

#include "speech/wavformat.h"
#include "util/result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QSaveFile;

namespace Dravik::Speaking {

// Writes samples to WAV files as they arrive. Each file is written under a
// temporary name and takes its own name only when it is complete, so a write
// that fails (a full disk, a size limit) or a recording that is dropped never
// leaves a file that looks finished, and never replaces one. A file that holds
// as many samples as a WAV header can state is finished there, and the
// recording goes on in the next file.
class WavRecorder
{
public:
    // partPath(n) names part n (1, 2, ...) when it is opened. maxDataBytes
    // below 0: wavDataLimit(format).
    WavRecorder(PcmFormat format, std::function<QString(int part)> partPath, qint64 maxDataBytes = -1);
    ~WavRecorder();
    WavRecorder(const WavRecorder &) = delete;
    WavRecorder &operator=(const WavRecorder &) = delete;

    // Opens part 1. Errors name the file and say why (Unwritable).
    Status start();
    // Adds whole frames of samples. After an error nothing more is written.
    Status append(const char *data, qint64 bytes);
    // Finishes the part under way; the files written, in order.
    Result<QStringList> finish();
    // Drops the part under way; parts finished before stay.
    void cancel();

    // Parts that are complete on disk.
    QStringList finishedFiles() const { return m_finished; }
    qint64 frames() const { return m_totalBytes / m_format.bytesPerFrame(); }

private:
    Status openPart();
    Status closePart();
    Error failure(const QString &why);

    PcmFormat m_format;
    std::function<QString(int)> m_partPath;
    qint64 m_maxDataBytes = 0;
    std::unique_ptr<QSaveFile> m_file;
    QString m_path;
    QStringList m_finished;
    std::optional<Error> m_error;
    qint64 m_partBytes = 0;
    qint64 m_totalBytes = 0;
    int m_part = 0;
};

} // namespace Dravik::Speaking
