// Interface languages: machine-translating the whole interface into Spanish
// with a cold translation memory against raw `apertium -f html-noent eng-spa`
// on the same lines, and switching between two complete language files
// (load and refresh every caption of the real menus).
#include "languagefixture.h"

#include "localisation/interfacelanguage.h"
#include "localisation/languagefile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Dravik;
namespace MsgBox = Zelmar::MsgBox;

namespace {

// Positions passed to chooseLanguage and compared with checkedLanguage; the benchmarks take them
// as Spanish and Catalan.
constexpr int kSpanish = 49;
constexpr int kCatalan = 7;

// Gives run n its own home, config, data and cache folders under the shared root: main uses 0, the
// switch benchmark uses 1000, and translation runs use 1, 2, ….
void freshFolders(const QTemporaryDir &root, int n)
{
    const QByteArray home = root.path().toUtf8() + "/run" + QByteArray::number(n);
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    // The version check at start asks nothing beyond this machine.
    qputenv("DRAVIK_HOME_PAGE", "http://127.0.0.1:9/");
}

// A single temporary folder for the whole process; being static, it lives until exit, so every
// run's folders sit inside it.
QTemporaryDir &root()
{
    static QTemporaryDir dir;
    return dir;
}

// The interface into Spanish through the program, then the same lines through raw apertium.
void BM_MachineTranslateInterface(benchmark::State &state)
{
    // Static, so repeated calls of this benchmark function still get folders that have not been
    // used before.
    static int run = 0;
    double program = 0;
    double raw = 0;
    for (auto _ : state) {
        freshFolders(root(), ++run); // a cold translation memory
        Test::LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(Localisation::EnglishPosition);
        // Two scripted answers, Yes then No, for the prompts that chooseLanguage raises, in that
        // order.
        f.scripted.queueAnswers({ MsgBox::IdYes, MsgBox::IdNo });
        QElapsedTimer timer;
        timer.start();
        f.controller->chooseLanguage(kSpanish);
        // Only the chooseLanguage call is timed for the program side.
        program = timer.nsecsElapsed() / 1e9;
        if (!QFileInfo::exists(f.file(QStringLiteral("Spanish"))))
            state.SkipWithError("the language file was not written");

        // Timing is paused, so building the source text and running raw apertium stay out of the
        // benchmark's own time; this timer measures raw apertium alone.
        state.PauseTiming();
        const Localisation::LanguageTexts english = Localisation::englishLanguageTexts(
            f.texts.english(), f.component.UiTexts(), f.component.speech().GetSpeechTexts(), [&] {
                QStringList names;
                for (const auto &record : f.languages.records())
                    names << record.englishName;
                return names;
            }());
        QProcess apertium;
        timer.restart();
        apertium.start(QStringLiteral("apertium"),
            { QStringLiteral("-f"), QStringLiteral("html-noent"), QStringLiteral("eng-spa") });
        // The text goes in on stdin, and closing the write channel signals end of input so
        // apertium can finish; the wait is capped at 120 s.
        apertium.write(Localisation::machineTranslationSource(english).toUtf8());
        apertium.closeWriteChannel();
        apertium.waitForFinished(120000);
        raw = timer.nsecsElapsed() / 1e9;
        state.ResumeTiming();
    }
    state.counters["program_s"] = program;
    state.counters["raw_apertium_s"] = raw;
    // program divided by raw; 0 when no raw time was taken.
    state.counters["ratio"] = raw > 0 ? program / raw : 0;
}
BENCHMARK(BM_MachineTranslateInterface)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Load and apply one of two complete language files, every caption refreshed.
void BM_SwitchLanguage(benchmark::State &state)
{
    // Built once across repetitions: the first call writes both language files by choosing each
    // language in turn, and later calls only switch between them.
    static std::unique_ptr<Test::LanguageFixture> f;
    if (!f) {
        freshFolders(root(), 1000);
        f = std::make_unique<Test::LanguageFixture>(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f->init(Localisation::EnglishPosition);
        for (const int language : { kSpanish, kCatalan }) {
            f->scripted.queueAnswers({ MsgBox::IdYes, MsgBox::IdNo });
            f->controller->chooseLanguage(language);
        }
    }
    // Setup ends with Catalan chosen, so starting from Spanish makes the first iteration a real
    // switch.
    int next = kSpanish;
    for (auto _ : state) {
        f->controller->chooseLanguage(next);
        // If the switch did not take effect, the queued prompts and status lines (their last 400
        // characters) become the skip message, and the loop stops.
        if (f->controller->checkedLanguage() != next) {
            const QString why = f->scripted.prompts().join(QStringLiteral(" | ")) + QStringLiteral(" // ")
                + f->statusLines.join(QStringLiteral(" | "));
            state.SkipWithError(qPrintable(why.right(400)));
            break;
        }
        next = next == kSpanish ? kCatalan : kSpanish;
    }
}
// Twenty switches per repetition, eleven repetitions, with only their aggregates reported.
BENCHMARK(BM_SwitchLanguage)
    ->Iterations(20)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so no display is needed and the application starts with
    // run 0's folders.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    freshFolders(root(), 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
