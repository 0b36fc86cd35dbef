#pragma once

#include "engine/speech/pcmsink.h"
#include "speech/wavformat.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

namespace Dravik::Zelmar {

// Plays 16-bit PCM samples that may still be arriving, and tells how far the
// playing has come. With an audio output the samples go to the device; without
// one (no sound card, no sound server) a clock runs at the samples' own pace,
// so readings take their real time, word by word, in silence and never hang.
// Pausing holds the position; it moves on from there when resumed.
// Lives on the thread of its event loop (the UI thread).
class PcmPlayer : public QObject
{
    Q_OBJECT

public:
    explicit PcmPlayer(QObject *parent = nullptr);
    ~PcmPlayer() override;

    // Starts a new stream (the old one is dropped). audible false: no device
    // is opened, the clock alone runs.
    void start(const Dravik::Speaking::PcmFormat &format, bool audible = true);
    void append(const QByteArray &samples);
    // No more samples will come: finished() follows when all are played.
    void endOfInput();
    void pause();
    void resume();
    void stop();
    // Moves to a frame (one sample per channel) of what has arrived.
    void seek(qint64 frame);
    void setVolume(double volume);
    // Played samples older than a few seconds are dropped (a long reading);
    // keep them to be able to seek back (the player).
    void setKeepPlayed(bool keep) { m_keepPlayed = keep; }

    bool isActive() const { return m_active; }
    bool isPaused() const { return m_paused; }
    bool hasAudioOutput() const { return m_sink != nullptr; }
    // Why there is no sound ("" when there is).
    QString silentReason() const { return m_silentReason; }
    const Dravik::Speaking::PcmFormat &format() const { return m_format; }
    qint64 playedFrames() const;
    qint64 receivedFrames() const { return m_baseFrame + m_samples.size() / m_format.bytesPerFrame(); }
    qint64 playedMs() const { return playedFrames() * 1000 / m_format.sampleRate; }

signals:
    void positionChanged(qint64 frame);
    // The first samples were handed to the output (or, silent, to the clock).
    void firstBufferQueued();
    void finished();

private:
    void tick();
    void feedSink();
    void openSink();
    void dropPlayed();

    Dravik::Speaking::PcmFormat m_format;
    std::unique_ptr<PcmSink> m_sink;
    QString m_silentReason;
    QTimer m_timer;
    QByteArray m_samples; // from m_baseFrame on
    qint64 m_baseFrame = 0;
    qint64 m_writtenFrame = 0; // next frame to hand to the sink
    qint64 m_sinkStartFrame = 0; // frame the sink's clock counts from
    qint64 m_clockFrame = 0; // silent clock: frame reached when it was last set
    QElapsedTimer m_clock;
    qint64 m_lastReported = -1;
    qint64 m_lastMoveMs = 0;
    QElapsedTimer m_sinceMove;
    double m_volume = 1.0;
    bool m_audible = true;
    bool m_active = false;
    bool m_paused = false;
    bool m_inputEnded = false;
    bool m_firstQueued = false;
    bool m_keepPlayed = false;
};

} // namespace Dravik::Zelmar
