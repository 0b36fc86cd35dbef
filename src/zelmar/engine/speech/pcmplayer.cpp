/*
 * Plays a growing PCM buffer either into a PcmSink or against a silent elapsed-time clock, and
 * reports the frame reached. A precise 15 ms timer drives tick(), and so do append, endOfInput,
 * resume and seek. tick() feeds the sink, starts or parks the silent clock, emits positionChanged
 * when the frame changes, trims played samples and decides when playing has finished. m_samples
 * holds frames from m_baseFrame on; m_writtenFrame counts frames handed to the sink, and
 * m_sinkStartFrame is the frame its playedUs counts from. Because of that, a seek reopens the sink
 * instead of rewinding it, and start() resets every counter before opening a new sink.
 */
#include "engine/speech/pcmplayer.h"

#include "engine/speech/audiooutput.h"

namespace Dravik::Zelmar {

namespace {

// How often the position is brought up to date: word highlighting follows it.
constexpr int kTickMs = 15;
// An output that stops taking samples for this long counts as done.
constexpr qint64 kStallMs = 2000;
// Played samples kept behind the position when they are not kept for seeking.
constexpr qint64 kKeepBehindSeconds = 5;

} // namespace

PcmPlayer::PcmPlayer(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &PcmPlayer::tick);
}

PcmPlayer::~PcmPlayer() = default;

void PcmPlayer::start(const Dravik::Speaking::PcmFormat &format, bool audible)
{
    // Stopping first drops the previous stream's sink and timer before the counters are reset for
    // the new format.
    stop();
    m_format = format;
    m_audible = audible;
    m_samples.clear();
    m_baseFrame = 0;
    m_writtenFrame = 0;
    m_sinkStartFrame = 0;
    m_clockFrame = 0;
    m_clock.invalidate();
    m_lastReported = -1;
    m_inputEnded = false;
    m_firstQueued = false;
    m_paused = false;
    m_active = true;
    openSink();
    m_sinceMove.start();
    m_timer.start();
}

// The sink is replaced on every start and every seek, so the stored volume is applied again to
// each new one.
void PcmPlayer::openSink()
{
    m_sink.reset();
    m_silentReason.clear();
    if (!m_audible) {
        m_silentReason = QStringLiteral("not played");
        return;
    }
    m_sink = openAudioOutput(m_format.sampleRate, m_format.channels, &m_silentReason);
    if (m_sink)
        m_sink->setVolume(m_volume);
}

void PcmPlayer::append(const QByteArray &samples)
{
    if (!m_active)
        return;
    m_samples.append(samples);
    // While paused, samples only accumulate; resume() runs tick() to hand them on.
    if (!m_paused)
        tick();
}

void PcmPlayer::endOfInput()
{
    m_inputEnded = true;
    if (m_active && !m_paused)
        tick();
}

// With a sink, for example at 22050 Hz with m_sinkStartFrame 44100 and playedUs 500000, this gives
// 44100 + 11025 = 55125, capped at m_writtenFrame because the device cannot have played what it
// was never given. Silently, it is m_clockFrame plus elapsed ms × rate / 1000, capped at the
// frames that have arrived.
qint64 PcmPlayer::playedFrames() const
{
    if (m_sink) {
        const qint64 played = m_sinkStartFrame + m_sink->playedUs() * m_format.sampleRate / 1000000;
        return qMin(played, m_writtenFrame);
    }
    qint64 played = m_clockFrame;
    if (m_clock.isValid())
        played += m_clock.elapsed() * m_format.sampleRate / 1000;
    return qMin(played, receivedFrames());
}

void PcmPlayer::feedSink()
{
    // Only whole frames are written: with 2-byte frames and 4097 bytes free, 4096 bytes go out.
    // The loop ends when the device takes nothing more or every received frame has been written.
    const int frameBytes = m_format.bytesPerFrame();
    qint64 free = m_sink->bytesFree();
    while (free >= frameBytes && m_writtenFrame < receivedFrames()) {
        const qint64 offset = (m_writtenFrame - m_baseFrame) * frameBytes;
        qint64 bytes = qMin(free, m_samples.size() - offset);
        bytes -= bytes % frameBytes;
        const qint64 written = m_sink->write(m_samples.constData() + offset, bytes);
        if (written <= 0)
            break;
        m_writtenFrame += written / frameBytes;
        free -= written;
    }
}

void PcmPlayer::tick()
{
    if (!m_active || m_paused)
        return;
    if (m_sink) {
        feedSink();
    } else if (!m_clock.isValid() && receivedFrames() > m_clockFrame) {
        m_clock.start();
    }
    // Emitted once per start(); with a sink it waits until the device has accepted at least one
    // frame.
    if (!m_firstQueued && receivedFrames() > 0 && (!m_sink || m_writtenFrame > 0)) {
        m_firstQueued = true;
        emit firstBufferQueued();
    }

    const qint64 played = playedFrames();
    // Parking the clock at the last arrived frame keeps slow synthesis from moving the position
    // past audio that does not exist yet. After endOfInput this is skipped, and reaching the end
    // means done instead.
    if (!m_sink && m_clock.isValid() && played >= receivedFrames() && !m_inputEnded) {
        // The clock caught up with the samples that arrived: it waits for more.
        m_clockFrame = played;
        m_clock.invalidate();
    }
    if (played != m_lastReported) {
        m_lastReported = played;
        // m_sinceMove restarts only when the position moves, so it measures how long playback has
        // stalled.
        m_sinceMove.restart();
        emit positionChanged(played);
    }
    if (!m_keepPlayed)
        dropPlayed();

    // Finishing is considered only after endOfInput(); before that, running out of samples just
    // means waiting.
    if (!m_inputEnded)
        return;
    // A device has played everything only when it ran empty: what it took is still in its buffer.
    const bool done = m_sink
        ? m_writtenFrame >= receivedFrames() && (m_sink->drained() || m_sinceMove.elapsed() > kStallMs)
        : played >= receivedFrames();
    if (done) {
        // stop() comes before the signal, so finished() handlers already see an inactive player.
        stop();
        emit finished();
    }
}

void PcmPlayer::dropPlayed()
{
    // This keeps 5 seconds behind the reported position and, with a sink, never drops unwritten
    // frames. At 22050 Hz with m_lastReported 400000 and m_baseFrame 0, keepFrom is 289750, which
    // is at least 220500, so 289750 frames are removed. After a seek, m_lastReported is -1 and
    // nothing is dropped.
    const qint64 keepFrom = m_lastReported - kKeepBehindSeconds * m_format.sampleRate;
    const qint64 writtenOrPlayed = m_sink ? qMin(keepFrom, m_writtenFrame) : keepFrom;
    // Drop in large steps only: moving the buffer costs.
    if (writtenOrPlayed - m_baseFrame < 10 * qint64(m_format.sampleRate))
        return;
    const qint64 frames = writtenOrPlayed - m_baseFrame;
    m_samples.remove(0, frames * m_format.bytesPerFrame());
    m_baseFrame += frames;
}

void PcmPlayer::pause()
{
    if (!m_active || m_paused)
        return;
    // The device holds its position when suspended; the silent clock instead stores its frame and
    // stops, so the pause time is not counted.
    if (m_sink) {
        m_sink->suspend();
    } else {
        m_clockFrame = playedFrames();
        m_clock.invalidate();
    }
    m_paused = true;
}

void PcmPlayer::resume()
{
    if (!m_active || !m_paused)
        return;
    m_paused = false;
    if (m_sink)
        m_sink->resume();
    // Without this restart, the time spent paused would count as a stall and end the playing at
    // once.
    m_sinceMove.restart();
    tick();
}

void PcmPlayer::stop()
{
    m_timer.stop();
    // The samples are kept; only the device, the clock and the timer stop.
    m_sink.reset();
    m_active = false;
    m_paused = false;
    m_clock.invalidate();
}

void PcmPlayer::seek(qint64 frame)
{
    if (!m_active)
        return;
    // Frames already dropped by dropPlayed cannot be sought to, so the lowest reachable frame is
    // m_baseFrame.
    frame = qBound(m_baseFrame, frame, receivedFrames());
    if (m_sink) {
        // A device cannot take back what it was given: open it anew there.
        openSink();
        // If the reopen fails, m_sink is null and playing goes on with the silent clock from the
        // new frame.
        if (m_sink && m_paused)
            m_sink->suspend();
        m_sinkStartFrame = frame;
        m_writtenFrame = frame;
    }
    m_clockFrame = frame;
    m_clock.invalidate();
    // Resetting this makes the next tick report the new frame even when it equals the old one.
    m_lastReported = -1;
    tick();
    // While paused, tick() returns at once, so the new position is reported here instead.
    if (m_paused && frame != m_lastReported) {
        m_lastReported = frame;
        emit positionChanged(frame);
    }
}

void PcmPlayer::setVolume(double volume)
{
    // The clamped value is stored even without a sink, so later sinks get it too.
    m_volume = qBound(0.0, volume, 1.0);
    if (m_sink)
        m_sink->setVolume(m_volume);
}

} // namespace Dravik::Zelmar
