// Editing at 20,000 subtitle entries (about 1.2 MB of text) in both boxes:
// - one synchronisation event (the release of the Down key in either box,
//   after a jump to a random entry): median and 99th percentile;
// - typing 1,000 characters one at a time into the translated box: the
//   history's memory growth (its own count and the process's resident size)
//   and the cost of recording one keystroke (median);
// - undo and redo of one step (median).
// Figures are reported as counters in milliseconds and bytes.

#include "controls/unitext.h"
#include "editing/editingcontroller.h"
#include "editing/rowsync.h"
#include "localisation/interfacetexts.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/texts.h"
#include "ui/scriptedinteraction.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTime>

#include <algorithm>
#include <ctime>
#include <vector>

using namespace Dravik;
using namespace Dravik::Gui;

namespace {

QString clock(int ms)
{
    return QTime(0, 0).addMSecs(ms).toString(QStringLiteral("hh:mm:ss,zzz"));
}

QString subtitles(int count, bool translated)
{
    QString text;
    if (translated)
        text += QStringLiteral("0\r\n00:00:00,000 --> 00:00:01,000\r\nTranslated with Dravik\r\n\r\n");
    for (int i = 0; i < count; ++i) {
        text += QString::number(i + 1) + QStringLiteral("\r\n") + clock(i * 3000 + 1000)
            + QStringLiteral(" --> ") + clock(i * 3000 + 3500) + QStringLiteral("\r\n")
            + (translated ? QStringLiteral("Esta es la frase numero %1.")
                          : QStringLiteral("This is sentence %1 of it."))
                  .arg(i)
            + QStringLiteral("\r\n\r\n");
    }
    return text;
}

// CPU time of this thread in milliseconds: on a shared machine the wall
// time of short events mostly shows when the scheduler let the thread run.
double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(p * double(samples.size())))];
}

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The window around the editing side, doing nothing.
struct QuietWindow : EditingWindow
{
    bool recordingSuspended() const override { return false; }
    bool speechReading() const override { return false; }
    void refreshCommands() override { }
    void showHint(const QString &, const QString &) override { }
    QStringList fontFamilies() const override { return {}; }
};

struct Window
{
    QWidget main;
    UniText *source = new UniText;
    UniText *translated = new UniText;
    Zelmar::ScriptedInteraction interaction;
    AppState app;
    RunState run { app };
    Settings::SettingsState settings;
    Document document;
    SettingsStore store { settings, document };
    Localisation::InterfaceTexts interfaceTexts;
    Texts texts { interfaceTexts, QStringLiteral("Dravik") };
    QuietWindow around;
    std::unique_ptr<EditingController> editing;

    Window()
    {
        auto *layout = new QHBoxLayout(&main);
        for (UniText *box : { source, translated }) {
            box->setMultiline(true);
            box->setScrollBars(UniText::VerticalBar);
            layout->addWidget(box);
        }
        main.resize(1000, 600);
        editing = std::make_unique<EditingController>(
            EditingServices { &main, source, translated, interaction, texts, run, store, document, around });
        source->setText(subtitles(20000, false));
        translated->setText(subtitles(20000, true));
        main.show();
        if (!QTest::qWaitForWindowExposed(&main))
            qWarning("the window was not exposed");
    }
};

Window &window()
{
    static Window w;
    return w;
}

void BM_SyncEvent(benchmark::State &state)
{
    Window &w = window();
    UniText *leader = state.range(0) == 1 ? w.source : w.translated;
    QRandomGenerator random(42);
    // The first event builds the indexes of both boxes.
    QElapsedTimer build;
    build.start();
    QTest::keyRelease(leader, Qt::Key_Down);
    const double buildMs = double(build.nsecsElapsed()) / 1e6;
    std::vector<double> samples;
    std::vector<double> cpuSamples;
    for (auto _ : state) {
        state.PauseTiming();
        const int line = random.bounded(leader->document()->blockCount() - 200);
        leader->scrollToTextLine(line);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuMs();
        QTest::keyRelease(leader, Qt::Key_Down);
        cpuSamples.push_back(threadCpuMs() - cpu);
        samples.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
    state.counters["cpu_median_ms"] = percentile(cpuSamples, 0.5);
    state.counters["cpu_p99_ms"] = percentile(cpuSamples, 0.99);
    state.counters["first_event_with_index_build_ms"] = buildMs;
    state.counters["text_chars"] = double(leader->length());
}
BENCHMARK(BM_SyncEvent)->Arg(1)->Arg(2)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_TypingUndoRedo(benchmark::State &state)
{
    Window &w = window();
    for (auto _ : state) {
        w.translated->setFocus();
        w.editing->reset();
        w.translated->setSel(600000, 600000);
        const qint64 historyBefore = w.editing->history(2).memoryBytes();
        const qint64 rssBefore = residentBytes();
        std::vector<double> keystrokes;
        std::vector<double> keystrokeCpu;
        std::vector<double> recordings;
        for (int i = 0; i < 1000; ++i) {
            // The whole keystroke: the box inserts the character and the
            // history records the new text.
            QElapsedTimer t;
            t.start();
            const double cpu = threadCpuMs();
            QTest::keyClick(w.translated, char('a' + i % 26));
            keystrokeCpu.push_back(threadCpuMs() - cpu);
            keystrokes.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        const qint64 historyAfter = w.editing->history(2).memoryBytes();
        const qint64 rssAfter = residentBytes();
        // A change made by the program (no edit to follow): the whole text
        // is read from the box and compared with the entry.
        for (int i = 0; i < 50; ++i) {
            QElapsedTimer t;
            t.start();
            w.editing->record(2);
            recordings.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::vector<double> undos;
        std::vector<double> redos;
        for (int i = 0; i < 300; ++i) {
            QElapsedTimer t;
            t.start();
            w.editing->undo(2);
            undos.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        for (int i = 0; i < 300; ++i) {
            QElapsedTimer t;
            t.start();
            w.editing->redo(2);
            redos.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        state.counters["keystroke_median_ms"] = percentile(keystrokes, 0.5);
        state.counters["keystroke_cpu_p99_ms"] = percentile(keystrokeCpu, 0.99);
        state.counters["program_record_median_ms"] = percentile(recordings, 0.5);
        state.counters["history_growth_bytes"] = double(historyAfter - historyBefore);
        state.counters["rss_growth_bytes"] = double(rssAfter - rssBefore);
        state.counters["undo_median_ms"] = percentile(undos, 0.5);
        state.counters["redo_median_ms"] = percentile(redos, 0.5);
        state.counters["text_chars"] = double(w.translated->length());
    }
}
// Building the index of one box after its text changed (the first event
// after an edit pays it).
void BM_IndexBuild(benchmark::State &state)
{
    Window &w = window();
    const QString text = w.source->text();
    std::vector<double> cpuSamples;
    for (auto _ : state) {
        state.PauseTiming();
        w.source->setText(text);
        state.ResumeTiming();
        const double cpu = threadCpuMs();
        benchmark::DoNotOptimize(w.editing->rowSync()->index(1).timeLineCount());
        cpuSamples.push_back(threadCpuMs() - cpu);
    }
    state.counters["cpu_median_ms"] = percentile(cpuSamples, 0.5);
}
BENCHMARK(BM_IndexBuild)->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_TypingUndoRedo)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
