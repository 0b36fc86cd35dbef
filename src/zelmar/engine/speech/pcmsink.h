#pragma once

#include <QtGlobal>

namespace Dravik::Zelmar {

// An audio output device taking 16-bit PCM samples in push mode. The audio
// module implements it on the sound server; it is used on the thread that opened it.
class PcmSink
{
public:
    virtual ~PcmSink() = default;

    // How many bytes write() takes now.
    virtual qint64 bytesFree() const = 0;
    virtual qint64 write(const char *data, qint64 bytes) = 0;
    // Microseconds of samples the device has taken from us and played.
    virtual qint64 playedUs() const = 0;
    // Everything written has been played out (the device ran empty).
    virtual bool drained() const = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // 0.0 (silent) to 1.0 (as recorded).
    virtual void setVolume(double volume) = 0;
};

// The entry point of the audio module: an output for samples of that rate and
// channel count on the default device, or nullptr with the reason in error
// (no device, a format the device refuses).
using OpenPcmSink = PcmSink *(*)(int sampleRate, int channels, char *error, int errorSize);

} // namespace Dravik::Zelmar
