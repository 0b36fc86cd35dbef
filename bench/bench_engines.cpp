// Speed of the embedded Apertium engine on a season-sized subtitle file:
// the engine against one run of the stock `apertium -f html-noent eng-spa`
// on the same text lines, and the latency of one sentence on a warm chain.
#include "engine/engines/apertiumengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace Dravik::Zelmar;

namespace {

// Each entry becomes one or two sentences, so a run sends between 3000 and 6000 sentences to each
// side of the comparison.
constexpr int entryCount = 3000;

// The text of each entry of a generated subtitle file: one or two lines of
// everyday dialogue, some in italics.
QStringList dialogueEntries()
{
    // A pool of 40 sentences; each line of an entry is drawn from it by index, so the same
    // sentences repeat many times across the file.
    static const QStringList sentences {
        "How are you today?",
        "I don't know what you mean.",
        "We have to leave now.",
        "Where did you put the keys?",
        "She said she would call me tomorrow.",
        "Can you help me with this?",
        "The car is parked outside.",
        "I'm sorry, I didn't hear you.",
        "Let's go to the beach this weekend.",
        "He never tells me anything.",
        "Is there anything to eat?",
        "Thank you for coming.",
        "I think it's going to rain.",
        "Why are you so late?",
        "My mother lives in a small house.",
        "Don't worry about it.",
        "We need more time.",
        "Open the door, please.",
        "The children are playing in the garden.",
        "I will see you later.",
        "What time does the train leave?",
        "Everybody was waiting for you.",
        "You look tired.",
        "I have never been to Paris.",
        "Could you close the window?",
        "It was the best day of my life.",
        "Are you hungry?",
        "Tell me the truth.",
        "We should buy a new table.",
        "The doctor will see you now.",
        "I lost my phone again.",
        "Please sit down.",
        "That is not what I said.",
        "Call the police!",
        "How much does it cost?",
        "My brother works in a bank.",
        "I can't find my glasses.",
        "The shop closes at six.",
        "Did you sleep well?",
        "Let me think about it.",
    };
    // A fixed seed makes the entries the same on every run and in both benchmarks, since
    // std::mt19937 yields a standard sequence for a given seed.
    std::mt19937 random(7);
    QStringList entries;
    for (int i = 0; i < entryCount; ++i) {
        QStringList lines;
        // random() % 2 is 0 or 1, so an entry holds one or two lines.
        const int lineCount = 1 + int(random() % 2);
        for (int l = 0; l < lineCount; ++l)
            lines.append(sentences.at(int(random() % sentences.size())));
        // Entries 0, 9, 18 … 2997 (334 of the 3000) get their first line wrapped in italic tags,
        // so both sides also meet inline markup.
        if (i % 9 == 0)
            lines.first() = QStringLiteral("<i>%1</i>").arg(lines.first());
        // Lines within one entry stay joined by a single newline, as in a subtitle entry.
        entries.append(lines.join(u'\n'));
    }
    return entries;
}

// Points the engine at the installed modes folder, so no bundled data is needed.
EngineSettings installedSettings()
{
    EngineSettings settings;
    settings.apertiumModesDir = QStringLiteral("/usr/share/apertium/modes");
    return settings;
}

// The time runs from process launch to exit, so it includes starting the stock pipeline as well as
// translating; waitForFinished(-1) waits with no time limit.
qint64 runRawApertium(const QString &input, const QString &output)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("apertium"), { "-f", "html-noent", "eng-spa", input, output });
    process.waitForFinished(-1);
    return timer.nsecsElapsed();
}

// (a) The engine, started cold as the first translation of a session starts
// it, against one raw apertium run over the same entries' text lines.
void BM_EngineVersusRawApertium(benchmark::State &state)
{
    // The input file is written before the timed loop, so its cost falls on neither side.
    const QStringList entries = dialogueEntries();
    QTemporaryDir dir;
    const QString input = dir.filePath("lines.txt");
    {
        QFile file(input);
        file.open(QIODevice::WriteOnly);
        // Entries are separated by a blank line, and the file ends with a newline.
        file.write(entries.join(QStringLiteral("\n\n")).toUtf8() + '\n');
    }
    // Argument 0 builds a new engine inside each timed iteration; argument 1 reuses one engine
    // that a one-sentence translation has already started.
    const bool warm = state.range(0) == 1;
    ApertiumEngine warmEngine(installedSettings());
    if (warm)
        warmEngine.translate({ "en", "es" }, { QStringLiteral("Hello.") }, {});

    qint64 rawTotal = 0;
    qint64 engineTotal = 0;
    // Each iteration runs the raw command first and then the engine; only the engine's time is
    // handed to the benchmark, while the raw time goes only into the counters.
    for (auto _ : state) {
        rawTotal += runRawApertium(input, dir.filePath("raw.txt"));
        QElapsedTimer timer;
        timer.start();
        if (warm) {
            auto result = warmEngine.translate({ "en", "es" }, entries, {});
            benchmark::DoNotOptimize(result);
        } else {
            ApertiumEngine engine(installedSettings());
            auto result = engine.translate({ "en", "es" }, entries, {});
            benchmark::DoNotOptimize(result);
        }
        const qint64 engineTime = timer.nsecsElapsed();
        engineTotal += engineTime;
        // With UseManualTime this value, in seconds, is the iteration's reported time; the raw run
        // before it is left out of it.
        state.SetIterationTime(double(engineTime) / 1e9);
    }
    // Per-iteration averages in milliseconds; ratio divides the totals, so an engine total of 6000
    // ms against a raw total of 5000 ms gives 1.2.
    state.counters["raw_ms"] = double(rawTotal) / 1e6 / double(state.iterations());
    state.counters["engine_ms"] = double(engineTotal) / 1e6 / double(state.iterations());
    state.counters["ratio"] = double(engineTotal) / double(rawTotal);
}
BENCHMARK(BM_EngineVersusRawApertium)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// (b) One sentence on a warm chain, as the clipboard key sends it.
void BM_OneSentenceLatency(benchmark::State &state)
{
    ApertiumEngine engine(installedSettings());
    // One translation before the loop starts the chain, so no sample includes start-up.
    engine.translate({ "en", "es" }, { QStringLiteral("Good morning.") }, {});
    // With next++ % 50, the 200 iterations pass over these 50 entries four times.
    const QStringList sentences = dialogueEntries().mid(0, 50);
    std::vector<double> samples;
    int next = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto result = engine.translate({ "en", "es" }, { sentences.at(next++ % sentences.size()) }, {});
        benchmark::DoNotOptimize(result);
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    // For 200 sorted samples the median is the sample at index 100 and p90 the one at index 180.
    state.counters["median_ms"] = samples.at(samples.size() / 2);
    state.counters["p90_ms"] = samples.at(samples.size() * 9 / 10);
}
BENCHMARK(BM_OneSentenceLatency)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The Qt application object exists before any benchmark builds an engine or a QProcess.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
