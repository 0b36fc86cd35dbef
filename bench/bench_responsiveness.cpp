// While the window translates a 3,000-entry SRT into Spanish (cold
// translation memory, the embedded Apertium engine), a 10 ms timer measures
// how late the event loop answers it. Reported: the 50th and 99th percentile
// and the largest lateness in milliseconds, and the translation's wall time.

#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "commands/mainmenus.h"
#include "localisation/menuitem.h"
#include "ui/scriptedinteraction.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <vector>

using namespace Dravik;

namespace {

// Entry i runs from i*3000 ms to 2500 ms later; i=1234 gives 01:01:42,000 --> 01:01:44,500, and
// the trailing "(1234)" makes every text distinct.
QString subtitles(int count)
{
    const QStringList sentences { QStringLiteral("The house is red and the garden is green."),
        QStringLiteral("I have a <i>big</i> dog that runs every morning."),
        QStringLiteral("Where are you going tonight?"),
        QStringLiteral("We will meet at the station after work.") };
    QString text;
    for (int i = 0; i < count; ++i) {
        const auto clock
            = [](int ms) { return QTime(0, 0).addMSecs(ms).toString(QStringLiteral("hh:mm:ss,zzz")); };
        text += QString::number(i + 1) + QStringLiteral("\r\n") + clock(i * 3000) + QStringLiteral(" --> ")
            + clock(i * 3000 + 2500) + QStringLiteral("\r\n") + sentences.at(i % sentences.size())
            + QStringLiteral(" (%1)\r\n\r\n").arg(i);
    }
    return text;
}

void BM_TimerLatenessWhileTranslating(benchmark::State &state)
{
    for (auto _ : state) {
        // Setup is paused, so only the translation counts toward the benchmark's time.
        state.PauseTiming();
        QTemporaryDir home;
        // Config and data folders are new in each iteration, which keeps the translation memory
        // cold; HOME is set once in main.
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        // The version check at start asks nothing beyond this machine.
        qputenv("DRAVIK_HOME_PAGE", "http://127.0.0.1:9/");
        const QString film = home.filePath(QStringLiteral("film.srt"));
        QFile file(film);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the film");
            return;
        }
        file.write(subtitles(3000).toUtf8());
        file.close();

        Zelmar::ScriptedInteraction scripted;
        Gui::MainController::Setup setup;
        setup.interaction = &scripted;
        setup.featuresRestricted = true;
        // Any start-up failure box is answered at once by this callback.
        setup.startupFailureBox = [](const QString &, const QString &) { return 2; };
        Gui::MainController program(std::move(setup));
        if (!program.start()) {
            state.SkipWithError("start-up failed");
            return;
        }
        // The queued path answers the path request raised by triggering item 0 of menu F.
        scripted.queuePaths({ film });
        program.window()->menus()->item(Localisation::Menu::F, 0)->trigger();

        std::vector<qint64> lateness;
        QElapsedTimer clock;
        qint64 last = -1;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(10);
        // Each tick records how much more than 10 ms passed since the previous tick, clamped at 0;
        // ticks at 0 and 27 ms give 17. The first tick only sets last.
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            if (last >= 0)
                lateness.push_back(std::max<qint64>(0, now - last - 10));
            last = now;
        });
        state.ResumeTiming();

        QElapsedTimer wall;
        wall.start();
        clock.start();
        probe.start();
        // Ticks arrive only if the event loop is served while this trigger runs, so their lateness
        // shows how long it went unserved.
        program.window()->menus()->item(Localisation::Menu::F, 3)->trigger();
        probe.stop();
        const qint64 wallMs = wall.elapsed();

        state.PauseTiming();
        // No ticks at all, or no Spanish output file, is taken as the translation not having run.
        if (lateness.empty() || !QFile::exists(home.filePath(QStringLiteral("film [Spanish].srt")))) {
            state.SkipWithError("the translation did not run");
            return;
        }
        std::sort(lateness.begin(), lateness.end());
        // Picks index q×(n−1), rounded down; with 101 samples, p99 is index 99 and p50 index 50.
        const auto at = [&](double q) { return double(lateness[size_t(q * double(lateness.size() - 1))]); };
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = double(lateness.back());
        state.counters["ticks"] = double(lateness.size());
        state.counters["translate_ms"] = double(wallMs);
        // 1 when p99 is at most 50 ms, else 0.
        state.counters["p99_within_50ms"] = at(0.99) <= 50 ? 1 : 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TimerLatenessWhileTranslating)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // A platform already set in the environment is kept; otherwise offscreen is used, so no
    // display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // HOME points to a temporary folder before the application starts and stays there for every
    // iteration.
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
