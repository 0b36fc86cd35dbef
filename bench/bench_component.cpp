// Translating a 3,000-entry SRT file of ordinary dialogue through the
// component: the first run through the Apertium engine against the same file
// again from the translation memory. Prints the ratio at the end.
#include "engine/zelmartranslator.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

using Dravik::Zelmar::TranslateRequest;
using Dravik::Zelmar::ZelmarTranslator;

namespace {

// Formats milliseconds as an SRT time: 3,723,004 gives 01:02:03,004.
QString timeText(qint64 ms)
{
    const auto two = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return two(ms / 3600000) + QLatin1Char(':') + two(ms / 60000 % 60) + QLatin1Char(':')
        + two(ms / 1000 % 60) + QLatin1Char(',')
        + QString::number(ms % 1000).rightJustified(3, QLatin1Char('0'));
}

// Sentences made from everyday parts, so that nearly every entry differs and
// the engine sees text like a film's dialogue.
QString dialogueSrt(int entries)
{
    const QStringList subjects
        = { "I", "We", "You", "They", "My brother", "The teacher", "Our neighbour", "Her friend" };
    const QStringList verbs = { "saw", "bought", "found", "wanted", "lost", "painted", "cleaned", "sold" };
    const QStringList adjectives = { "old", "red", "small", "new", "beautiful", "cheap", "broken", "green" };
    const QStringList nouns = { "car", "house", "dog", "book", "table", "garden", "window", "bicycle" };
    const QStringList times
        = { "yesterday.", "last week.", "this morning.", "in the summer.", "at night.", "today." };
    const QStringList replies = { "Where is the station?", "I don't know.", "Come with me!", "Are you sure?",
        "<i>Listen to me.</i>", "That is not true." };
    QString srt;
    for (int i = 0; i < entries; ++i) {
        // Entries start one second in, three seconds apart, and each lasts 2.5 seconds.
        const qint64 start = 1000 + qint64(i) * 3000;
        srt += QString::number(i + 1) + QStringLiteral("\r\n") + timeText(start) + QStringLiteral(" --> ")
            + timeText(start + 2500) + QStringLiteral("\r\n");
        srt += subjects[i % 8] + QLatin1Char(' ') + verbs[i / 8 % 8] + QStringLiteral(" the ")
            + adjectives[i / 64 % 8] + QLatin1Char(' ') + nouns[i / 512 % 8] + QLatin1Char(' ') + times[i % 6]
            + QStringLiteral("\r\n");
        // Every third entry gets a second line from only six replies, so these lines repeat across
        // the file.
        if (i % 3 == 0)
            srt += replies[i / 3 % 6] + QStringLiteral("\r\n");
        srt += QStringLiteral("\r\n");
    }
    return srt;
}

const QString &subtitleText()
{
    // Built on first use and shared by both benchmarks, so both translate the same text and
    // building it is never timed.
    static const QString text = dialogueSrt(3000);
    return text;
}

// Marks the iteration as failed with the request's error text when the output is empty; the output
// is returned so callers can compare runs.
QString translateOnce(ZelmarTranslator &translator, benchmark::State &state)
{
    TranslateRequest request;
    request.text = subtitleText();
    request.targetCode = QStringLiteral("es");
    request.sourceCode = QStringLiteral("en");
    request.nextNumber = 2;
    request.format = Dravik::Subtitle::Format::Srt;
    const QString out = translator.Translate(request);
    if (out.isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("translation failed: ") + request.errorText));
    return out;
}

// Deletes the file at cachePath and its -wal and -shm companions, so the next translation starts
// with an empty memory.
void removeMemory(const ZelmarTranslator &translator)
{
    for (const char *suffix : { "", "-wal", "-shm" })
        QFile::remove(translator.cachePath() + QLatin1String(suffix));
}

// First run: an empty translation memory, the engine's chain already started
// (a one-sentence warm-up outside the timing), so only translating is timed.
void BM_FirstRun(benchmark::State &state)
{
    for (auto _ : state) {
        // Building the translator, the warm-up, clearing the memory and destroying the translator
        // all happen with timing paused; only translateOnce is measured.
        state.PauseTiming();
        auto translator = std::make_unique<ZelmarTranslator>();
        TranslateRequest warmUp;
        warmUp.text = QStringLiteral("Good morning.");
        warmUp.targetCode = QStringLiteral("es");
        warmUp.sourceCode = QStringLiteral("en");
        // noCache keeps the warm-up out of the memory path, and removeMemory then clears the
        // memory anyway before the timed run.
        warmUp.noCache = true;
        translator->Translate(warmUp);
        removeMemory(*translator);
        state.ResumeTiming();
        benchmark::DoNotOptimize(translateOnce(*translator, state));
        state.PauseTiming();
        translator.reset();
        state.ResumeTiming();
    }
}
// Three runs in real time; main looks up this benchmark by the name these settings produce.
BENCHMARK(BM_FirstRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same file again: every entry comes from the translation memory.
void BM_FromMemory(benchmark::State &state)
{
    ZelmarTranslator translator;
    removeMemory(translator);
    // This untimed first translation fills the memory, so every timed run reads its entries from
    // there.
    const QString first = translateOnce(translator, state);
    for (auto _ : state) {
        const QString again = translateOnce(translator, state);
        // Checks that the memory returns the same text as the first translation, not only that it
        // is fast.
        if (again != first)
            state.SkipWithError("the memory gave a different translation");
        benchmark::DoNotOptimize(again);
    }
}
// MinTime repeats the run until at least two seconds have passed, since each run is short.
BENCHMARK(BM_FromMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Collects the mean real time of each benchmark to print the ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;
    // Keeps only successful iteration runs, not aggregates, keyed by the full benchmark name, with
    // the real time in the benchmark's unit of milliseconds.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // A temporary home and XDG directories keep the translation memory and settings apart from the
    // user's own.
    QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // These keys come from the options on the BENCHMARK lines; changing Iterations or MinTime
    // changes the name and leads to the "not available" branch.
    const auto first = reporter.times.find("BM_FirstRun/iterations:3/real_time");
    const auto memory = reporter.times.find("BM_FromMemory/min_time:2.000/real_time");
    // The test for a positive memory time keeps the ratio from dividing by zero.
    if (first != reporter.times.end() && memory != reporter.times.end() && memory->second > 0) {
        std::printf("\n3,000 entries: first run %.1f ms, from the translation memory %.1f ms, ratio %.1f "
                    "(target at least 20)\n",
            first->second, memory->second, first->second / memory->second);
    } else {
        std::printf("\nratio not available:");
        for (const auto &[name, time] : reporter.times)
            std::printf(" %s=%.1f", name.c_str(), time);
        std::printf("\n");
    }
    return 0;
}
