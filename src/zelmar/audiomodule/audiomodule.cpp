// The audio output of speech and the player, built as a module that the
// component loads on first use: Qt Multimedia and the sound server behind it
// then cost nothing at start-up or when nothing is played.
#include "engine/speech/pcmsink.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <cstring>
#include <memory>

namespace {

class QtPcmSink : public Dravik::Zelmar::PcmSink
{
public:
    QtPcmSink(std::unique_ptr<QAudioSink> sink, QIODevice *device)
        : m_sink(std::move(sink))
        , m_device(device)
    {
    }
    ~QtPcmSink() override { m_sink->stop(); }

    qint64 bytesFree() const override { return m_sink->bytesFree(); }
    qint64 write(const char *data, qint64 bytes) override { return m_device->write(data, bytes); }
    qint64 playedUs() const override { return m_sink->processedUSecs(); }
    bool drained() const override { return m_sink->state() == QAudio::IdleState; }
    void suspend() override { m_sink->suspend(); }
    void resume() override { m_sink->resume(); }
    void setVolume(double volume) override { m_sink->setVolume(volume); }

private:
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice *m_device = nullptr;
};

void setError(char *error, int size, const char *text)
{
    if (error && size > 0) {
        std::strncpy(error, text, std::size_t(size - 1));
        error[size - 1] = 0;
    }
}

} // namespace

extern "C" Q_DECL_EXPORT Dravik::Zelmar::PcmSink *dravikOpenPcmSink(
    int sampleRate, int channels, char *error, int errorSize)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        setError(error, errorSize, "there is no audio output device");
        return nullptr;
    }
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        setError(error, errorSize, "the audio output does not take 16-bit samples at this rate");
        return nullptr;
    }
    auto sink = std::make_unique<QAudioSink>(device, format);
    // A quarter second of buffer rides over a busy moment of the event loop.
    sink->setBufferSize(int(format.bytesForDuration(250000)));
    QIODevice *pushDevice = sink->start();
    if (!pushDevice || sink->error() != QAudio::NoError) {
        setError(error, errorSize, "the audio output could not be opened");
        return nullptr;
    }
    return new QtPcmSink(std::move(sink), pushDevice);
}
