// Speech and MP3 speed: the time from Speak to the first samples handed to the
// output for a 2,000-character text, synthesis speed against real time while
// recording about ten minutes of speech, and LAME encoding speed of that
// recording. Prints the figures at the end.
#include "engine/speech/mp3codec.h"
#include "engine/zelmartranslator.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using Dravik::Zelmar::Speech;
using Dravik::Zelmar::ZelmarTranslator;
namespace Mp3Codec = Dravik::Zelmar::Mp3Codec;

namespace {

// A single translator built on first use and kept for the whole run, so every benchmark drives the
// same Speech object and the recording made by BM_RecordTenMinutes is still on disk when
// BM_EncodeRecording reads it.
ZelmarTranslator &component()
{
    static ZelmarTranslator instance;
    return instance;
}

// Plain sentences of ordinary prose, repeated to the length wanted.
QString prose(int characters)
{
    const QStringList sentences = {
        QStringLiteral("The morning train was late again, so we walked along the river to the old bridge."),
        QStringLiteral("Nobody in the village remembered who had planted the tall trees beside the church."),
        QStringLiteral("She opened the window, listened to the rain and decided to stay at home all day."),
        QStringLiteral("After dinner the children played cards while their parents talked about the summer."),
        QStringLiteral(
            "A small boat crossed the lake slowly, and the fisherman waved at the people on shore."),
    };
    QString text;
    // Sentences are taken in turn, and every third one (i = 2, 5, 8, ...) ends in CRLF instead of
    // a space. The loop stops once the text reaches the wanted length, and left() then cuts off
    // the overshoot, which is at most one sentence.
    for (int i = 0; text.size() < characters; ++i)
        text += sentences[i % sentences.size()] + (i % 3 == 2 ? QStringLiteral("\r\n") : QStringLiteral(" "));
    return text.left(characters);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Takes the upper middle value: for the 21 timings of BM_ReadToFirstAudio that is index 10
    // after sorting. An empty list gives 0, as happens when firstAudio never fires.
    return values.empty() ? 0 : values[values.size() / 2];
}

// Each benchmark stores its result here and main prints them all after the run. g_recording passes
// the WAV path from the recording benchmark to the encoding one, so both must run in the order
// they are registered.
double g_firstAudioMedianMs = 0;
double g_synthesisRatio = 0;
double g_encodingRatio = 0;
double g_recordedMinutes = 0;
bool g_audible = false;
QString g_recording;

void BM_ReadToFirstAudio(benchmark::State &state)
{
    Speech &speech = component().speech();
    const QString text = prose(2000);
    std::vector<double> samples;
    QElapsedTimer clock;
    QObject context;
    // The handler stores the time since Speak started and stops the speech, so an iteration
    // measures only the wait for the first buffer. Passing context as the receiver drops the
    // connection when this function returns, so the lambda never touches samples or clock after
    // they are gone.
    QObject::connect(&speech, &Speech::firstAudio, &context, [&] {
        samples.push_back(clock.nsecsElapsed() / 1e6);
        speech.StopSpeech();
    });
    for (auto _ : state) {
        clock.start();
        // A sample is stored only when firstAudio fires, so the median counts just the iterations
        // that reached audio.
        speech.Speak(text, QStringLiteral("en"), Speech::LanguageVoice);
    }
    g_firstAudioMedianMs = median(samples);
    g_audible = speech.lastReadingAudible();
    state.counters["median_ms"] = g_firstAudioMedianMs;
}
// An odd number of iterations gives median() a single middle value, and wall time is used in place
// of CPU time.
BENCHMARK(BM_ReadToFirstAudio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);

void BM_RecordTenMinutes(benchmark::State &state)
{
    Speech &speech = component().speech();
    // Automatic MP3 is turned off here, so encoding is measured on its own in BM_EncodeRecording.
    speech.SetAutoMp3(false);
    // About 1,100 characters make a minute of speech at the default rate.
    const QString text = prose(11000);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        speech.Speak(text, QStringLiteral("en"), Speech::LanguageVoice, false, 0, 19, false, true);
        // The ratio is audio length over wall time: ten minutes of audio (600,000 ms) made in 20 s
        // gives 600 / 20 = 30 x real time.
        const double seconds = clock.nsecsElapsed() / 1e9;
        const auto audio = Mp3Codec::readWavFile(speech.lastRecording());
        g_recording = speech.lastRecording();
        // If the WAV cannot be read, both figures stay 0, and BM_EncodeRecording then skips.
        g_recordedMinutes = audio ? audio->durationMs() / 60000.0 : 0;
        g_synthesisRatio = audio ? audio->durationMs() / 1000.0 / seconds : 0;
    }
    state.counters["x_real_time"] = g_synthesisRatio;
    state.counters["minutes"] = g_recordedMinutes;
}
BENCHMARK(BM_RecordTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_EncodeRecording(benchmark::State &state)
{
    const auto audio = Mp3Codec::readWavFile(g_recording);
    if (!audio) {
        state.SkipWithError("no recording to encode");
        return;
    }
    // chopped(4) drops a four-character extension, so "x.wav" becomes "x.mp3" in the same folder.
    const QString mp3 = g_recording.chopped(4) + QStringLiteral(".mp3");
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Mp3Codec::encodeWavFile(g_recording, mp3);
        // The figure from the last of the three iterations is the one reported.
        g_encodingRatio = audio->durationMs() / 1000.0 / (clock.nsecsElapsed() / 1e9);
    }
    state.counters["x_real_time"] = g_encodingRatio;
}
BENCHMARK(BM_EncodeRecording)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char *argv[])
{
    // HOME and the XDG folders point into a temporary directory before the application object
    // exists and before component() is first used, so settings and recordings land there and are
    // removed when main returns.
    QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_DOCUMENTS_DIR", root + "/Documents");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed after Shutdown, so the summary follows the benchmark library's own table.
    std::printf("\nRead to first audio buffer (2,000 characters): median %.1f ms%s\n", g_firstAudioMedianMs,
        g_audible ? "" : " (no audio device: paced silent output)");
    std::printf(
        "Synthesis while recording %.1f minutes: %.0f x real time\n", g_recordedMinutes, g_synthesisRatio);
    std::printf("MP3 encoding of that recording: %.0f x real time\n", g_encodingRatio);
    return 0;
}
