// The audio output of speech and the player, built as a module that the
// component loads on first use: the sound server's library then costs nothing
// at start-up or when nothing is played.
//
// Every opened output makes its own connection to the sound server, so a
// server (or a device) that appears after the program started is used from
// the next reading on, and one that went away is told as "no output".
#include "engine/speech/pcmsink.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// How long opening waits for the server to answer before reading in silence.
constexpr auto kOpenTimeout = std::chrono::seconds(3);
// The server's buffer: a quarter second rides over a busy moment of the event loop.
constexpr pa_usec_t kBufferUs = 250000;

void setError(char *error, int size, const char *text)
{
    if (error && size > 0) {
        std::strncpy(error, text, std::size_t(size - 1));
        error[size - 1] = 0;
    }
}

void dropOperation(pa_operation *operation)
{
    if (operation)
        pa_operation_unref(operation);
}

class PulseSink : public Dravik::Zelmar::PcmSink
{
public:
    ~PulseSink() override
    {
        if (m_loop)
            pa_threaded_mainloop_stop(m_loop);
        if (m_stream) {
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_threaded_mainloop_free(m_loop);
    }

    // Connects to the default output; false with the reason in error.
    bool open(int sampleRate, int channels, char *error, int errorSize)
    {
        m_spec.format = PA_SAMPLE_S16LE;
        m_spec.rate = std::uint32_t(sampleRate);
        m_spec.channels = std::uint8_t(channels);
        if (!pa_sample_spec_valid(&m_spec)) {
            setError(error, errorSize, "the audio output does not take 16-bit samples at this rate");
            return false;
        }
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop) {
            setError(error, errorSize, "the sound server connection could not be made");
            return false;
        }
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Dravik");
        if (!m_context || pa_threaded_mainloop_start(m_loop) < 0) {
            setError(error, errorSize, "the sound server connection could not be made");
            return false;
        }
        // Never starts a server of its own: no server means no output device.
        pa_threaded_mainloop_lock(m_loop);
        const int connected = pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
        pa_threaded_mainloop_unlock(m_loop);
        if (connected < 0 || !waitFor([this] { return contextState(); })) {
            setError(error, errorSize, "there is no audio output device (no sound server answers)");
            return false;
        }

        pa_threaded_mainloop_lock(m_loop);
        m_stream = pa_stream_new(m_context, "Dravik speech", &m_spec, nullptr);
        if (!m_stream) {
            pa_threaded_mainloop_unlock(m_loop);
            setError(error, errorSize, "the audio output could not be opened");
            return false;
        }
        pa_stream_set_underflow_callback(m_stream, &PulseSink::onUnderflow, this);
        pa_buffer_attr buffer;
        buffer.maxlength = std::uint32_t(-1);
        buffer.tlength = std::uint32_t(pa_usec_to_bytes(kBufferUs, &m_spec));
        // Playing starts with the first frame and, after running empty, with
        // the next one: a short last piece is never held back.
        buffer.prebuf = std::uint32_t(pa_frame_size(&m_spec));
        buffer.minreq = std::uint32_t(-1);
        buffer.fragsize = std::uint32_t(-1);
        const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        const int streamed = pa_stream_connect_playback(m_stream, nullptr, &buffer, flags, nullptr, nullptr);
        pa_threaded_mainloop_unlock(m_loop);
        if (streamed < 0 || !waitFor([this] { return streamState(); })) {
            setError(error, errorSize, "the audio output could not be opened");
            return false;
        }
        return true;
    }

    qint64 bytesFree() const override
    {
        Locked locked(m_loop);
        const std::size_t writable = pa_stream_writable_size(m_stream);
        return writable == std::size_t(-1) ? 0 : qint64(writable);
    }

    qint64 write(const char *data, qint64 bytes) override
    {
        Locked locked(m_loop);
        if (pa_stream_write(m_stream, data, std::size_t(bytes), nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return -1;
        m_written += bytes;
        m_underflow = false;
        return bytes;
    }

    qint64 playedUs() const override
    {
        Locked locked(m_loop);
        pa_usec_t time = 0;
        if (pa_stream_get_time(m_stream, &time) == 0)
            m_lastTime = qint64(time);
        return m_lastTime;
    }

    bool drained() const override
    {
        const qint64 writtenUs = qint64(pa_bytes_to_usec(std::uint64_t(m_written), &m_spec));
        return m_underflow || playedUs() >= writtenUs;
    }

    void suspend() override { cork(true); }
    void resume() override { cork(false); }

    void setVolume(double volume) override
    {
        Locked locked(m_loop);
        pa_cvolume levels;
        pa_cvolume_set(&levels, m_spec.channels, pa_sw_volume_from_linear(volume));
        dropOperation(pa_context_set_sink_input_volume(
            m_context, pa_stream_get_index(m_stream), &levels, nullptr, nullptr));
    }

private:
    // Holds the connection's lock for a call into it.
    class Locked
    {
    public:
        explicit Locked(pa_threaded_mainloop *loop)
            : m_loop(loop)
        {
            pa_threaded_mainloop_lock(m_loop);
        }
        ~Locked() { pa_threaded_mainloop_unlock(m_loop); }

    private:
        pa_threaded_mainloop *m_loop;
    };

    enum class Progress { Waiting, Ready, Failed };

    Progress contextState() const
    {
        Locked locked(m_loop);
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            return Progress::Ready;
        return PA_CONTEXT_IS_GOOD(state) ? Progress::Waiting : Progress::Failed;
    }

    Progress streamState() const
    {
        Locked locked(m_loop);
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        if (state == PA_STREAM_READY)
            return Progress::Ready;
        return PA_STREAM_IS_GOOD(state) ? Progress::Waiting : Progress::Failed;
    }

    // Waits a bounded time for the server to settle a state: a server that
    // hangs leaves the reading silent instead of holding the window.
    template <typename State> bool waitFor(State state) const
    {
        const auto deadline = std::chrono::steady_clock::now() + kOpenTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            const Progress progress = state();
            if (progress != Progress::Waiting)
                return progress == Progress::Ready;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    void cork(bool on)
    {
        Locked locked(m_loop);
        dropOperation(pa_stream_cork(m_stream, on ? 1 : 0, nullptr, nullptr));
    }

    static void onUnderflow(pa_stream *, void *self) { static_cast<PulseSink *>(self)->m_underflow = true; }

    pa_sample_spec m_spec {};
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    qint64 m_written = 0;
    mutable qint64 m_lastTime = 0;
    // Set on the connection's own thread when the output ran empty.
    std::atomic<bool> m_underflow { false };
};

} // namespace

extern "C" Q_DECL_EXPORT Dravik::Zelmar::PcmSink *dravikOpenPcmSink(
    int sampleRate, int channels, char *error, int errorSize)
{
    auto *sink = new PulseSink;
    if (!sink->open(sampleRate, channels, error, errorSize)) {
        delete sink;
        return nullptr;
    }
    return sink;
}
