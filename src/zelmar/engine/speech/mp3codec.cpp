#include "engine/speech/mp3codec.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <vector>

namespace Dravik::Zelmar::Mp3Codec {

namespace {

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

Error withName(const QString &path, const Error &error)
{
    return makeError(error.code, QStringLiteral("'%1': %2").arg(nameOf(path), error.message));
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

struct LameDeleter
{
    void operator()(lame_global_flags *flags) const { lame_close(flags); }
};

struct Mpg123Deleter
{
    void operator()(mpg123_handle *handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

} // namespace

Status encodeWavFile(const QString &wavPath, const QString &mp3Path, const Progress &progress)
{
    QFile in(wavPath);
    if (!in.open(QIODevice::ReadOnly))
        return makeError(
            Error::NotFound, QStringLiteral("'%1' could not be opened: %2").arg(wavPath, in.errorString()));
    const Result<Dravik::Speaking::WavInfo> info = Dravik::Speaking::readWavHeader(in);
    if (!info)
        return withName(wavPath, info.error());
    const Dravik::Speaking::PcmFormat format = info->format;

    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame)
        return makeError(Error::EngineMissing, QStringLiteral("the MP3 encoder could not start"));
    lame_set_in_samplerate(lame.get(), format.sampleRate);
    lame_set_num_channels(lame.get(), format.channels);
    lame_set_mode(lame.get(), format.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_quality(lame.get(), 5);
    // Variable bit rate: LAME then writes its tag frame with the encoder delay
    // and padding (it does not for constant rates), so decoders give back the
    // exact number of samples.
    lame_set_VBR(lame.get(), vbr_default);
    lame_set_VBR_quality(lame.get(), 4.0f);
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0)
        return makeError(Error::Unsupported,
            QStringLiteral("'%1': the MP3 encoder does not take %2 Hz")
                .arg(nameOf(wavPath))
                .arg(format.sampleRate));

    QSaveFile out(mp3Path);
    if (!out.open(QIODevice::WriteOnly))
        return unwritable(out, mp3Path);

    constexpr int kFrames = 8192;
    std::vector<unsigned char> mp3(size_t(1.25 * kFrames + 7200));
    in.seek(info->dataOffset);
    qint64 left = info->dataBytes;
    int lastPercent = -1;
    while (left > 0) {
        const QByteArray block = in.read(qMin<qint64>(left, qint64(kFrames) * format.bytesPerFrame()));
        if (block.isEmpty())
            return makeError(
                Error::Damaged, QStringLiteral("'%1' ends before its samples do").arg(nameOf(wavPath)));
        left -= block.size();
        const int frames = int(block.size() / format.bytesPerFrame());
        const auto *samples = reinterpret_cast<const short *>(block.constData());
        const int bytes = format.channels == 1
            ? lame_encode_buffer(lame.get(), samples, samples, frames, mp3.data(), int(mp3.size()))
            : lame_encode_buffer_interleaved(
                lame.get(), const_cast<short *>(samples), frames, mp3.data(), int(mp3.size()));
        if (bytes < 0)
            return makeError(Error::Unwritable, QStringLiteral("the MP3 encoder failed (%1)").arg(bytes));
        if (out.write(reinterpret_cast<const char *>(mp3.data()), bytes) != bytes)
            return unwritable(out, mp3Path);
        const int percent = int((info->dataBytes - left) * 100 / qMax<qint64>(1, info->dataBytes));
        if (progress && percent != lastPercent) {
            lastPercent = percent;
            if (!progress(percent))
                return cancelled();
        }
    }
    const int tail = lame_encode_flush(lame.get(), mp3.data(), int(mp3.size()));
    if (tail < 0 || out.write(reinterpret_cast<const char *>(mp3.data()), tail) != tail)
        return unwritable(out, mp3Path);
    // The LAME tag with the delay and padding goes into the first frame, written empty at the start.
    const size_t tagSize = lame_get_lametag_frame(lame.get(), mp3.data(), mp3.size());
    if (tagSize > 0 && tagSize <= mp3.size()) {
        if (!out.seek(0)
            || out.write(reinterpret_cast<const char *>(mp3.data()), qint64(tagSize)) != qint64(tagSize))
            return unwritable(out, mp3Path);
    }
    if (!out.commit())
        return unwritable(out, mp3Path);
    return Done {};
}

Result<Audio> decodeMp3File(const QString &mp3Path, const Progress &progress)
{
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised)
        return makeError(Error::EngineMissing, QStringLiteral("the MP3 decoder could not start"));
    QFile probe(mp3Path);
    if (!probe.open(QIODevice::ReadOnly))
        return makeError(Error::NotFound,
            QStringLiteral("'%1' could not be opened: %2").arg(mp3Path, probe.errorString()));
    const qint64 fileSize = probe.size();
    probe.close();

    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, Mpg123Deleter> handle(mpg123_new(nullptr, &error));
    if (!handle)
        return makeError(Error::EngineMissing, QStringLiteral("the MP3 decoder could not start"));
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    mpg123_format_none(handle.get());
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    const auto damaged = [&](const QString &why) {
        return makeError(
            Error::Damaged, QStringLiteral("'%1' is not a readable MP3 file (%2)").arg(nameOf(mp3Path), why));
    };
    if (mpg123_open(handle.get(), QFile::encodeName(mp3Path).constData()) != MPG123_OK)
        return damaged(QString::fromUtf8(mpg123_strerror(handle.get())));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK)
        return damaged(QStringLiteral("no MP3 frames were found"));
    mpg123_format_none(handle.get());
    mpg123_format(handle.get(), rate, channels, MPG123_ENC_SIGNED_16);

    Audio audio;
    audio.format = { int(rate), channels };
    std::vector<unsigned char> buffer(mpg123_outblock(handle.get()));
    int lastPercent = -1;
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle.get(), buffer.data(), buffer.size(), &done);
        audio.samples.append(reinterpret_cast<const char *>(buffer.data()), qsizetype(done));
        if (result == MPG123_DONE)
            break;
        if (result == MPG123_NEW_FORMAT) {
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            if (rate != audio.format.sampleRate || channels != audio.format.channels)
                return damaged(QStringLiteral("its format changes in the middle"));
            continue;
        }
        if (result != MPG123_OK)
            return damaged(QString::fromUtf8(mpg123_strerror(handle.get())));
        const off_t position = mpg123_tell_stream(handle.get());
        const int percent
            = fileSize > 0 && position >= 0 ? int(qMin<qint64>(99, position * 100 / fileSize)) : 0;
        if (progress && percent != lastPercent) {
            lastPercent = percent;
            if (!progress(percent))
                return cancelled();
        }
    }
    if (audio.samples.isEmpty())
        return damaged(QStringLiteral("it holds no sound"));
    return audio;
}

Status writeWavFile(const QString &wavPath, const Audio &audio)
{
    QSaveFile out(wavPath);
    if (!out.open(QIODevice::WriteOnly))
        return unwritable(out, wavPath);
    const QByteArray header = Dravik::Speaking::wavHeader(audio.format, quint32(audio.samples.size()));
    if (out.write(header) != header.size() || out.write(audio.samples) != audio.samples.size()
        || !out.commit())
        return unwritable(out, wavPath);
    return Done {};
}

Status decodeToWavFile(const QString &mp3Path, const QString &wavPath, const Progress &progress)
{
    const Result<Audio> audio = decodeMp3File(mp3Path, progress);
    if (!audio)
        return audio.error();
    if (audio->samples.size() > qint64(0xFFFFFFFF) - 44)
        return makeError(
            Error::Unsupported, QStringLiteral("'%1' is too long for a WAV file").arg(nameOf(mp3Path)));
    return writeWavFile(wavPath, *audio);
}

Result<Audio> readWavFile(const QString &wavPath)
{
    QFile in(wavPath);
    if (!in.open(QIODevice::ReadOnly))
        return makeError(
            Error::NotFound, QStringLiteral("'%1' could not be opened: %2").arg(wavPath, in.errorString()));
    const Result<Dravik::Speaking::WavInfo> info = Dravik::Speaking::readWavHeader(in);
    if (!info)
        return withName(wavPath, info.error());
    Audio audio;
    audio.format = info->format;
    in.seek(info->dataOffset);
    audio.samples = in.read(info->dataBytes);
    if (audio.samples.size() != info->dataBytes)
        return makeError(
            Error::Damaged, QStringLiteral("'%1' ends before its samples do").arg(nameOf(wavPath)));
    return audio;
}

} // namespace Dravik::Zelmar::Mp3Codec
