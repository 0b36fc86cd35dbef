/*
 * Converts between WAV and MP3 through LAME and mpg123. Both libraries are loaded on first use,
 * with their entry points kept in one static table. encodeWavFile streams a WAV's sample data
 * through LAME into a save file, then writes the LAME tag over the first frame before committing.
 * decodeMp3File reads a whole MP3 into memory as signed 16-bit samples in one fixed format, and
 * writeWavFile or decodeToWavFile store such audio as WAV. Inputs are opened only as regular
 * files, outputs go through QSaveFile, and the progress callback can cancel either conversion.
 */
#include "engine/speech/mp3codec.h"

#include "engine/lazylibrary.h"
#include "system/files.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <unistd.h>
#include <vector>

namespace Dravik::Zelmar::Mp3Codec {

namespace {

// Only the file name, so messages show "a.wav" rather than the full path.
QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Keeps the error code and puts the file name in front of the message: "'a.wav': ...".
Error withName(const QString &path, const Error &error)
{
    return makeError(error.code, QStringLiteral("'%1': %2").arg(nameOf(path), error.message));
}

// Opens a file for reading through a descriptor that is known to be a regular
// file: a FIFO or a device chosen by mistake is refused instead of waiting for
// a writer or reading forever.
Status openForReading(QFile &file, const QString &path)
{
    // Any failure other than NotFound is reported as Unreadable, keeping the original message.
    const Result<int> fd = System::openRegularFile(path);
    if (!fd)
        return makeError(
            fd.errorCode() == Error::NotFound ? Error::NotFound : Error::Unreadable, fd.errorMessage());
    // On success the QFile owns the descriptor and closes it. On failure the descriptor is closed
    // here, since no one else holds it.
    if (!file.open(*fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(*fd);
        return makeError(
            Error::Unreadable, QStringLiteral("'%1' could not be opened: %2").arg(path, file.errorString()));
    }
    return Done {};
}

Error cancelled()
{
    return makeError(Error::Cancelled, QStringLiteral("cancelled"));
}

Error unwritable(const QFileDevice &file, const QString &path)
{
    return makeError(
        Error::Unwritable, QStringLiteral("'%1' could not be written: %2").arg(path, file.errorString()));
}

// LAME and mpg123 are opened on the first MP3 work, not at program start.
struct CodecLibraries
{
    decltype(&::lame_close) lame_close = nullptr;
    decltype(&::lame_encode_buffer) lame_encode_buffer = nullptr;
    decltype(&::lame_encode_buffer_interleaved) lame_encode_buffer_interleaved = nullptr;
    decltype(&::lame_encode_flush) lame_encode_flush = nullptr;
    decltype(&::lame_get_lametag_frame) lame_get_lametag_frame = nullptr;
    decltype(&::lame_init) lame_init = nullptr;
    decltype(&::lame_init_params) lame_init_params = nullptr;
    decltype(&::lame_set_VBR) lame_set_VBR = nullptr;
    decltype(&::lame_set_VBR_quality) lame_set_VBR_quality = nullptr;
    decltype(&::lame_set_bWriteVbrTag) lame_set_bWriteVbrTag = nullptr;
    decltype(&::lame_set_in_samplerate) lame_set_in_samplerate = nullptr;
    decltype(&::lame_set_mode) lame_set_mode = nullptr;
    decltype(&::lame_set_num_channels) lame_set_num_channels = nullptr;
    decltype(&::lame_set_quality) lame_set_quality = nullptr;
    decltype(&::mpg123_close) mpg123_close = nullptr;
    decltype(&::mpg123_delete) mpg123_delete = nullptr;
    decltype(&::mpg123_format) mpg123_format = nullptr;
    decltype(&::mpg123_format_none) mpg123_format_none = nullptr;
    decltype(&::mpg123_getformat) mpg123_getformat = nullptr;
    decltype(&::mpg123_init) mpg123_init = nullptr;
    decltype(&::mpg123_new) mpg123_new = nullptr;
    decltype(&::mpg123_open_fd) mpg123_open_fd = nullptr;
    decltype(&::mpg123_outblock) mpg123_outblock = nullptr;
    decltype(&::mpg123_param) mpg123_param = nullptr;
    decltype(&::mpg123_rates) mpg123_rates = nullptr;
    decltype(&::mpg123_read) mpg123_read = nullptr;
    decltype(&::mpg123_strerror) mpg123_strerror = nullptr;
    decltype(&::mpg123_tell_stream) mpg123_tell_stream = nullptr;
};

const CodecLibraries *codecLibraries(QString *why)
{
    static CodecLibraries library;
    static QString failure;
    // Static initialisation: both libraries are tried once, on the first call. mpg123 is opened
    // only if LAME opened, and a failure of either is kept in failure and reported on every later
    // call.
    static const bool opened = openLazyLibrary(DRAVIK_LAME_LIBRARY,
                                   {
                                       DRAVIK_LAZY_SYMBOL(library, lame_close),
                                       DRAVIK_LAZY_SYMBOL(library, lame_encode_buffer),
                                       DRAVIK_LAZY_SYMBOL(library, lame_encode_buffer_interleaved),
                                       DRAVIK_LAZY_SYMBOL(library, lame_encode_flush),
                                       DRAVIK_LAZY_SYMBOL(library, lame_get_lametag_frame),
                                       DRAVIK_LAZY_SYMBOL(library, lame_init),
                                       DRAVIK_LAZY_SYMBOL(library, lame_init_params),
                                       DRAVIK_LAZY_SYMBOL(library, lame_set_VBR),
                                       DRAVIK_LAZY_SYMBOL(library, lame_set_VBR_quality),
                                       DRAVIK_LAZY_SYMBOL(library, lame_set_bWriteVbrTag),
                                       DRAVIK_LAZY_SYMBOL(library, lame_set_in_samplerate),
                                       DRAVIK_LAZY_SYMBOL(library, lame_set_mode),
                                       DRAVIK_LAZY_SYMBOL(library, lame_set_num_channels),
                                       DRAVIK_LAZY_SYMBOL(library, lame_set_quality),
                                   },
                                   &failure)
        && openLazyLibrary(DRAVIK_MPG123_LIBRARY,
            {
                DRAVIK_LAZY_SYMBOL(library, mpg123_close),
                DRAVIK_LAZY_SYMBOL(library, mpg123_delete),
                DRAVIK_LAZY_SYMBOL(library, mpg123_format),
                DRAVIK_LAZY_SYMBOL(library, mpg123_format_none),
                DRAVIK_LAZY_SYMBOL(library, mpg123_getformat),
                DRAVIK_LAZY_SYMBOL(library, mpg123_init),
                DRAVIK_LAZY_SYMBOL(library, mpg123_new),
                DRAVIK_LAZY_SYMBOL(library, mpg123_open_fd),
                DRAVIK_LAZY_SYMBOL(library, mpg123_outblock),
                DRAVIK_LAZY_SYMBOL(library, mpg123_param),
                DRAVIK_LAZY_SYMBOL(library, mpg123_rates),
                DRAVIK_LAZY_SYMBOL(library, mpg123_read),
                DRAVIK_LAZY_SYMBOL(library, mpg123_strerror),
                DRAVIK_LAZY_SYMBOL(library, mpg123_tell_stream),
            },
            &failure);
    if (!opened && why)
        *why = failure;
    return opened ? &library : nullptr;
}

Error codecMissing(const QString &why)
{
    return makeError(Error::EngineMissing, QStringLiteral("the MP3 codec is not installed (%1)").arg(why));
}

// Frees the encoder through the loaded table on every return path of encodeWavFile. Handles exist
// only after codecLibraries succeeded, so the table is never null here.
struct LameDeleter
{
    // Only ever holds what the opened library made.
    void operator()(lame_global_flags *flags) const { codecLibraries(nullptr)->lame_close(flags); }
};

// Closes the stream, then frees the handle, in that order, on every return path of decodeMp3File.
struct Mpg123Deleter
{
    void operator()(mpg123_handle *handle) const
    {
        const CodecLibraries *codec = codecLibraries(nullptr);
        codec->mpg123_close(handle);
        codec->mpg123_delete(handle);
    }
};

} // namespace

Status encodeWavFile(const QString &wavPath, const QString &mp3Path, const Progress &progress)
{
    QString why;
    // If LAME or mpg123 fails to load, MP3 work is refused before any file is touched.
    const CodecLibraries *codec = codecLibraries(&why);
    if (!codec)
        return codecMissing(why);
    QFile in;
    if (const Status opened = openForReading(in, wavPath); !opened)
        return opened;
    const Result<Dravik::Speaking::WavInfo> info = Dravik::Speaking::readWavHeader(in);
    if (!info)
        return withName(wavPath, info.error());
    const Dravik::Speaking::PcmFormat format = info->format;

    std::unique_ptr<lame_global_flags, LameDeleter> lame(codec->lame_init());
    if (!lame)
        return makeError(Error::EngineMissing, QStringLiteral("the MP3 encoder could not start"));
    codec->lame_set_in_samplerate(lame.get(), format.sampleRate);
    codec->lame_set_num_channels(lame.get(), format.channels);
    // Mono input is encoded as mono; any other channel count is encoded as joint stereo.
    codec->lame_set_mode(lame.get(), format.channels == 1 ? MONO : JOINT_STEREO);
    // LAME's algorithm quality runs from 0 (best, slowest) to 9, and its VBR quality from 0
    // (highest) to 9.999.
    codec->lame_set_quality(lame.get(), 5);
    // Variable bit rate: LAME then writes its tag frame with the encoder delay
    // and padding (it does not for constant rates), so decoders give back the
    // exact number of samples.
    codec->lame_set_VBR(lame.get(), vbr_default);
    codec->lame_set_VBR_quality(lame.get(), 4.0f);
    codec->lame_set_bWriteVbrTag(lame.get(), 1);
    // lame_init_params checks the settings together. A negative result is reported as the sample
    // rate being refused.
    if (codec->lame_init_params(lame.get()) < 0)
        return makeError(Error::Unsupported,
            QStringLiteral("'%1': the MP3 encoder does not take %2 Hz")
                .arg(nameOf(wavPath))
                .arg(format.sampleRate));

    // QSaveFile writes to a temporary file. mp3Path is replaced only on commit(), so an early
    // return leaves any existing file unchanged.
    QSaveFile out(mp3Path);
    if (!out.open(QIODevice::WriteOnly))
        return unwritable(out, mp3Path);

    constexpr int kFrames = 8192;
    // LAME's worst-case output for n samples is 1.25 * n + 7200 bytes. For 8192 frames this is
    // 17440 bytes, so a block can never overflow the buffer.
    std::vector<unsigned char> mp3(size_t(1.25 * kFrames + 7200));
    // Reading starts at the sample data. left counts only dataBytes, so chunks after the data are
    // never read.
    in.seek(info->dataOffset);
    qint64 left = info->dataBytes;
    int lastPercent = -1;
    while (left > 0) {
        // Up to 8192 frames per block: for 16-bit stereo that is 32768 bytes. The last block takes
        // only what is left.
        const QByteArray block = in.read(qMin<qint64>(left, qint64(kFrames) * format.bytesPerFrame()));
        // An empty read while bytes are still expected means the file is shorter than its header
        // claims.
        if (block.isEmpty())
            return makeError(
                Error::Damaged, QStringLiteral("'%1' ends before its samples do").arg(nameOf(wavPath)));
        left -= block.size();
        // For a full 16-bit stereo block, 32768 / 4 gives 8192 frames.
        const int frames = int(block.size() / format.bytesPerFrame());
        const auto *samples = reinterpret_cast<const short *>(block.constData());
        // For mono, the same buffer is passed as both left and right channel; otherwise LAME takes
        // the interleaved samples as they are.
        const int bytes = format.channels == 1
            ? codec->lame_encode_buffer(lame.get(), samples, samples, frames, mp3.data(), int(mp3.size()))
            : codec->lame_encode_buffer_interleaved(
                lame.get(), const_cast<short *>(samples), frames, mp3.data(), int(mp3.size()));
        // A negative count is LAME's error code and appears in the message. Zero is valid, since
        // LAME may still be buffering.
        if (bytes < 0)
            return makeError(Error::Unwritable, QStringLiteral("the MP3 encoder failed (%1)").arg(bytes));
        if (out.write(reinterpret_cast<const char *>(mp3.data()), bytes) != bytes)
            return unwritable(out, mp3Path);
        // The share of sample bytes consumed so far, e.g. 5000 of 20000 gives 25. The callback is
        // called only when the value changes, and returning false stops with Cancelled.
        const int percent = int((info->dataBytes - left) * 100 / qMax<qint64>(1, info->dataBytes));
        if (progress && percent != lastPercent) {
            lastPercent = percent;
            if (!progress(percent))
                return cancelled();
        }
    }
    // Flushing writes out the frames still buffered inside LAME. Its size is checked like every
    // other write.
    const int tail = codec->lame_encode_flush(lame.get(), mp3.data(), int(mp3.size()));
    if (tail < 0 || out.write(reinterpret_cast<const char *>(mp3.data()), tail) != tail)
        return unwritable(out, mp3Path);
    // The LAME tag with the delay and padding goes into the first frame, written empty at the start.
    const size_t tagSize = codec->lame_get_lametag_frame(lame.get(), mp3.data(), mp3.size());
    // A size of 0 means there is no tag, and a tag larger than the buffer is skipped. Either way
    // the file is still committed.
    if (tagSize > 0 && tagSize <= mp3.size()) {
        // Only the tag's bytes at offset 0 are overwritten; the rest of the file stays as written.
        if (!out.seek(0)
            || out.write(reinterpret_cast<const char *>(mp3.data()), qint64(tagSize)) != qint64(tagSize))
            return unwritable(out, mp3Path);
    }
    // Only here does mp3Path receive the new content. A failed commit is reported as unwritable.
    if (!out.commit())
        return unwritable(out, mp3Path);
    return Done {};
}

Result<Audio> decodeMp3File(const QString &mp3Path, const Progress &progress)
{
    QString why;
    const CodecLibraries *codec = codecLibraries(&why);
    if (!codec)
        return codecMissing(why);
    // mpg123_init runs once per process, and a failure is remembered for every later call.
    static const bool initialised = codec->mpg123_init() == MPG123_OK;
    if (!initialised)
        return makeError(Error::EngineMissing, QStringLiteral("the MP3 decoder could not start"));
    QFile in;
    if (const Status opened = openForReading(in, mp3Path); !opened)
        return opened.error();
    const qint64 fileSize = in.size();

    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, Mpg123Deleter> handle(codec->mpg123_new(nullptr, &error));
    if (!handle)
        return makeError(Error::EngineMissing, QStringLiteral("the MP3 decoder could not start"));
    // GAPLESS lets mpg123 trim the encoder delay and padding recorded in the LAME tag. QUIET keeps
    // it from printing messages of its own.
    codec->mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // Clears the accepted output formats, then allows every rate the library supports, in mono or
    // stereo, but only as signed 16-bit.
    codec->mpg123_format_none(handle.get());
    const long *rates = nullptr;
    size_t rateCount = 0;
    codec->mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        codec->mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    // Every decoding failure becomes Damaged, with the file name and a reason.
    const auto damaged = [&](const QString &why) {
        return makeError(
            Error::Damaged, QStringLiteral("'%1' is not a readable MP3 file (%2)").arg(nameOf(mp3Path), why));
    };
    // The decoder reads the descriptor opened above; it stays ours to close.
    if (codec->mpg123_open_fd(handle.get(), in.handle()) != MPG123_OK)
        return damaged(QString::fromUtf8(codec->mpg123_strerror(handle.get())));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // getformat reads into the stream until the first frame. Failure means no frame was found at
    // all.
    if (codec->mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK)
        return damaged(QStringLiteral("no MP3 frames were found"));
    // Output is then narrowed to the rate and channels of the first frames, still signed 16-bit.
    codec->mpg123_format_none(handle.get());
    codec->mpg123_format(handle.get(), rate, channels, MPG123_ENC_SIGNED_16);

    Audio audio;
    audio.format = { int(rate), channels };
    // Sized to the largest block a single read can return.
    std::vector<unsigned char> buffer(codec->mpg123_outblock(handle.get()));
    int lastPercent = -1;
    for (;;) {
        size_t done = 0;
        const int result = codec->mpg123_read(handle.get(), buffer.data(), buffer.size(), &done);
        // Whatever was decoded is appended before the result is checked, so the last block that
        // comes with MPG123_DONE is kept.
        audio.samples.append(reinterpret_cast<const char *>(buffer.data()), qsizetype(done));
        if (result == MPG123_DONE)
            break;
        // A format event is accepted only if rate and channels are unchanged; the read loop then
        // simply continues.
        if (result == MPG123_NEW_FORMAT) {
            codec->mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            if (rate != audio.format.sampleRate || channels != audio.format.channels)
                return damaged(QStringLiteral("its format changes in the middle"));
            continue;
        }
        if (result != MPG123_OK)
            return damaged(QString::fromUtf8(codec->mpg123_strerror(handle.get())));
        const off_t position = codec->mpg123_tell_stream(handle.get());
        // Input position as a percent of the file size, capped at 99: 3 MB read of a 4 MB file
        // gives 75. An empty file or unknown position gives 0.
        const int percent
            = fileSize > 0 && position >= 0 ? int(qMin<qint64>(99, position * 100 / fileSize)) : 0;
        if (progress && percent != lastPercent) {
            lastPercent = percent;
            if (!progress(percent))
                return cancelled();
        }
    }
    // A file whose frames decode to no samples is reported as damaged instead of returning empty
    // audio.
    if (audio.samples.isEmpty())
        return damaged(QStringLiteral("it holds no sound"));
    return audio;
}

Status writeWavFile(const QString &wavPath, const Audio &audio)
{
    // An empty header is taken to mean the sample bytes do not fit in a WAV header.
    const QByteArray header = Dravik::Speaking::wavHeader(audio.format, audio.samples.size());
    if (header.isEmpty())
        return makeError(Error::Unsupported,
            QStringLiteral("'%1': the sound is too long for a WAV file").arg(nameOf(wavPath)));
    QSaveFile out(wavPath);
    if (!out.open(QIODevice::WriteOnly))
        return unwritable(out, wavPath);
    // Header and samples must both be written in full; only then does commit() replace wavPath.
    if (out.write(header) != header.size() || out.write(audio.samples) != audio.samples.size()
        || !out.commit())
        return unwritable(out, wavPath);
    return Done {};
}

Status decodeToWavFile(const QString &mp3Path, const QString &wavPath, const Progress &progress)
{
    // The whole decoded sound is held in memory between the two steps. progress covers only the
    // decoding.
    const Result<Audio> audio = decodeMp3File(mp3Path, progress);
    if (!audio)
        return audio.error();
    return writeWavFile(wavPath, *audio);
}

Result<Audio> readWavFile(const QString &wavPath)
{
    QFile in;
    if (const Status opened = openForReading(in, wavPath); !opened)
        return opened.error();
    const Result<Dravik::Speaking::WavInfo> info = Dravik::Speaking::readWavHeader(in);
    if (!info)
        return withName(wavPath, info.error());
    Audio audio;
    audio.format = info->format;
    // Reads exactly dataBytes from the start of the data chunk; anything after it is ignored.
    in.seek(info->dataOffset);
    audio.samples = in.read(info->dataBytes);
    // A short read means the file is cut off before the end of the samples its header announces.
    if (audio.samples.size() != info->dataBytes)
        return makeError(
            Error::Damaged, QStringLiteral("'%1' ends before its samples do").arg(nameOf(wavPath)));
    return audio;
}

} // namespace Dravik::Zelmar::Mp3Codec
