// Clipboard translation of one sentence on a real X server (Xvfb started
// here): from the F9 release, typed through XTEST, to the X clipboard holding
// the Spanish translation. The engine is warmed first; "fresh" skips the
// translation memory so every round goes through Apertium, "memory" lets the
// repeated sentence come from it.
#include "clipboard/clipboardfeature.h"
#include "engine/zelmartranslator.h"
#include "localisation/interfacetexts.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/texts.h"
#include "settings/ini.h"
#include "settings/options.h"
#include "ui/scriptedinteraction.h"
#include "xvfbserver.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <memory>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Status
#undef None
#undef Bool

using namespace Dravik;

namespace {

// The one X server for the whole run: main starts it before any Qt or Xlib connection is made
// through DISPLAY, and stops it only after the application and Setup are gone.
Test::XServer g_xServer;

// Sends the interaction's clipboard calls to Qt's clipboard, so the feature reads and writes the X
// server's real clipboard, where the benchmark looks for the translation.
class XClipboardInteraction : public Zelmar::ScriptedInteraction
{
public:
    QString GetClipboardText() override { return QGuiApplication::clipboard()->text(); }
    void SetClipboardText(const QString &text) override { QGuiApplication::clipboard()->setText(text); }
};

// Everything a round needs, built once in main after QApplication exists. Members are built in
// declaration order, so run, store and shownTexts find app, settings, document and texts already
// built.
struct Setup
{
    Zelmar::ZelmarTranslator component;
    XClipboardInteraction interaction;
    std::unique_ptr<Session::TranslationSession> session;
    // Declared after session, so it is destroyed before the session it was built on.
    std::unique_ptr<Gui::ClipboardFeature> feature;
    Localisation::InterfaceTexts texts;
    // What the result windows work with.
    Gui::AppState app;
    Gui::RunState run { app };
    Settings::SettingsState settings;
    Gui::Document document;
    Gui::SettingsStore store { settings, document };
    Gui::Texts shownTexts { texts, QStringLiteral("Dravik") };
    // Flags read through the host's option callback: all start false, the constructor sets
    // FewerMessages, and each benchmark sets NoCachedData for its own rounds.
    std::array<bool, Settings::OptionCount> options {};
    // A second connection of its own to the X server, used only to inject F9 key events through
    // XTEST.
    Display *keyboard = nullptr;
    int f9 = 0;

    Setup()
    {
        // Must come first: the interaction, the session, the texts and the settings folder all
        // depend on an initialised component.
        component.InitTranslator(QCoreApplication::applicationDirPath(), QStringLiteral("Dravik"));
        component.setInteraction(&interaction);
        session = std::make_unique<Session::TranslationSession>(component);
        texts = Localisation::InterfaceTexts::build(
            [this](int id) -> Result<QString> { return component.LoadResText(id); });
        const QString settingsFile
            = QDir(component.SettingsFolder()).filePath(QStringLiteral("Settings.ini"));
        // Stores the target language as its position in the session's language list; if "es" is
        // not found, position 0 is written.
        Settings::iniWrite(settingsFile, QStringLiteral("Settings"), QStringLiteral("LngT"),
            QString::number(session->languages().positionOfCode(QStringLiteral("es")).value_or(0)));
        options[Settings::FewerMessages] = true;
        Session::ClipboardHost host;
        host.messageText = [this](int n) { return texts.message(n); };
        // at() throws std::out_of_range on a key outside the array instead of reading past it.
        host.option = [this](int k) { return options.at(k); };
        host.settingsFile = [settingsFile] { return settingsFile; };
        feature = std::make_unique<Gui::ClipboardFeature>(*session, host,
            Gui::ResultWindow::Services { component, shownTexts, store, document, run, nullptr });
        // If this fails, F9ToClipboard reports an error instead of waiting for a translation that
        // cannot come.
        feature->installKeyHook();
        keyboard = XOpenDisplay(nullptr);
        f9 = XKeysymToKeycode(keyboard, XK_F9);
    }
    ~Setup()
    {
        // keyboard stays null when XOpenDisplay failed, so there is nothing to close.
        if (keyboard)
            XCloseDisplay(keyboard);
    }
};

// Points at main's Setup only while RunSpecifiedBenchmarks runs; the benchmark dereferences it
// without a check.
Setup *g_setup = nullptr;

void F9ToClipboard(benchmark::State &state, bool fresh)
{
    Setup &s = *g_setup;
    if (!s.feature->keyHookInstalled()) {
        state.SkipWithError("the F9 observer could not be installed");
        return;
    }
    // true makes every round bypass the translation memory; false lets the repeated sentence come
    // from it after the warm-up.
    s.options[Settings::NoCachedData] = fresh;
    const QString sentence = QStringLiteral("The house is big.");
    const QString expected = QStringLiteral("La casa es grande.");
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Warm-up: the first round starts the engine's pipeline.
    clipboard->setText(sentence);
    // Runs outside the timed loop, so the pipeline's start-up cost is not counted in any round.
    s.feature->clipboardTranslate(true);
    std::vector<double> rounds;
    for (auto _ : state) {
        clipboard->setText(sentence);
        bool done = false;
        QEventLoop loop;
        // Connected anew each round and disconnected after it, so a late signal cannot quit the
        // next round's loop.
        const QMetaObject::Connection connection
            = QObject::connect(&s.feature->translation(), &Session::ClipboardTranslation::translated, [&] {
                  done = true;
                  loop.quit();
              });
        // A ten-second guard: if the signal never comes, the loop still ends, done stays false and
        // the benchmark stops with an error.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        // The press is sent and synced before the clock starts, so only the release, which the
        // feature acts on, falls inside the timing.
        XTestFakeKeyEvent(s.keyboard, s.f9, True, 0);
        XSync(s.keyboard, False);
        // The clock starts before the release is sent, so the round trip that
        // makes the server act on it now is counted too.
        const auto start = std::chrono::steady_clock::now();
        XTestFakeKeyEvent(s.keyboard, s.f9, False, 0);
        XSync(s.keyboard, False);
        loop.exec();
        const auto end = std::chrono::steady_clock::now();
        QObject::disconnect(connection);
        // A round counts only if the signal arrived and the clipboard holds exactly the expected
        // sentence.
        if (!done || clipboard->text() != expected) {
            state.SkipWithError("the clipboard did not receive the translation");
            return;
        }
        const double seconds = std::chrono::duration<double>(end - start).count();
        rounds.push_back(seconds * 1000.0);
        // Feeds the manual timing chosen with UseManualTime, so the benchmark's own overhead per
        // iteration is left out.
        state.SetIterationTime(seconds);
    }
    // The median of single rounds, which the budget is stated in.
    std::sort(rounds.begin(), rounds.end());
    if (!rounds.empty()) {
        // With 40 rounds this is index 20, the upper of the two middle values.
        state.counters["median_ms"] = rounds[rounds.size() / 2];
        state.counters["max_ms"] = rounds.back();
    }
}

} // namespace

BENCHMARK_CAPTURE(F9ToClipboard, fresh, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(F9ToClipboard, memory, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Fresh directories keep settings, data and the translation memory apart from the user's own,
    // and start each run empty.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8() + "/config");
    qputenv("XDG_DATA_HOME", home.path().toUtf8() + "/data");
    qputenv("XDG_CACHE_HOME", home.path().toUtf8() + "/cache");
    if (!g_xServer.start()) {
        std::fputs("could not start Xvfb\n", stderr);
        return 1;
    }
    qputenv("DISPLAY", g_xServer.display().toLocal8Bit());
    // Forces Qt onto the Xvfb server just started, where XTEST events and the X clipboard exist.
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status = 0;
    {
        // Kept in an inner scope so Setup (closing its display) and then the application are
        // destroyed before the X server stops.
        QApplication app(argc, argv);
        benchmark::Initialize(&argc, argv);
        Setup setup;
        g_setup = &setup;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_setup = nullptr;
    }
    g_xServer.stop();
    return status;
}
