/*
 * Runs the program as a one-shot clipboard translator when it is started with the clipboard
 * switch. If another instance is running, the job is handed to it. Otherwise the code builds its
 * own application, translation component and session from the stored settings, translates the
 * clipboard once, and waits until nothing is shown. A watch timer ends the event loop with 0 after
 * a translation or a declined one, and 1 otherwise. A changed save folder is written back to an
 * existing settings file.
 */
#include "clipboard/clipboardcommand.h"

#include "clipboard/clipboardfeature.h"
#include "clipboard/tipform.h"
#include "engine/zelmartranslator.h"
#include "localisation/interfacetexts.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/soundplayer.h"
#include "services/texts.h"
#include "settings/effectivesettings.h"
#include "settings/ini.h"
#include "settings/profilefile.h"
#include "settings/settingsfile.h"
#include "system/files.h"
#include "system/singleinstance.h"
#include "ui/widgetinteraction.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <cstring>
#include <memory>

#include <X11/Xlib.h>
#undef Status
#undef None
#undef Bool

namespace Dravik::Gui {

namespace {

const char kSwitch[] = "--clipboard";

// A clipboard manager takes over the clipboard when the program ends (Qt
// hands it the text); without one the text lives only as long as its owner.
bool clipboardManagerRunning()
{
    // Only the xcb platform is checked. Elsewhere no manager is assumed, so the program keeps
    // running while it owns the clipboard.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    // A separate display connection is opened just for this query and closed afterwards.
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    // An owner of the CLIPBOARD_MANAGER selection means a manager is running.
    const bool running = XGetSelectionOwner(display, manager) != 0;
    XCloseDisplay(display);
    return running;
}

// The settings as every job outside the window reads them.
Settings::SettingsState storedSettings(const QString &path)
{
    // Only the state part of the effective settings is kept.
    return Settings::effectiveSettings(path, {},
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QCoreApplication::applicationDirPath())
        .state;
}

} // namespace

bool isClipboardCommand(int argc, char *argv[])
{
    // argv[0] is skipped. The switch may come anywhere after it but must match exactly.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kSwitch) == 0)
            return true;
    }
    return false;
}

// When the hand-over gives a status, it becomes the exit code before any Qt application is made
// here.
int runClipboardCommand(int argc, char *argv[])
{
    // A running instance translates the clipboard itself.
    if (const std::optional<int> status
        = handClipboardToRunningInstance([&](const QString &why) { reportHandOverFailure(argc, argv, why); }))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravik"));
    // Closing the last result window must not quit; the watch timer decides when to end.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString title = QStringLiteral("Dravik");

    TipForm tip(QCoreApplication::applicationDirPath() + QLatin1Char('/'), title);
    Zelmar::ZelmarTranslator *component = tip.component();
    Zelmar::WidgetInteraction interaction(component, title);
    component->setInteraction(&interaction);
    component->translationOptions().LoadTranslationOptions();
    Session::TranslationSession session(*component);

    const Localisation::InterfaceTexts texts
        = Localisation::InterfaceTexts::build([component](int id) -> Result<QString> {
              const QString text = component->LoadResText(id);
              if (text.isEmpty())
                  return makeError(Error::NotFound, QStringLiteral("resource text %1 is missing").arg(id));
              return text;
          });
    const QString settingsFile = QDir(component->SettingsFolder()).filePath(Settings::SettingsFileName);
    Settings::SettingsState settings = storedSettings(settingsFile);
    SoundPlayer sounds(
        [component](const QString &name) { return component->LoadResBytes(name, QStringLiteral("WAV")); });

    QString lastStatus;
    Session::ClipboardHost host;
    host.messageText = [&texts](int n) { return texts.message(n); };
    // An option number outside the range reads as off.
    host.option
        = [&settings](int k) { return k >= 0 && k < Settings::OptionCount && settings.options.at(k); };
    // Before the program's first start there is no settings file, and none is
    // made here: the first start must still find none.
    host.settingsFile
        = [&settingsFile] { return QFileInfo::exists(settingsFile) ? settingsFile : QString(); };
    host.playSound = [&](const QString &name, bool wait) {
        // Sounds are skipped while the SoundsOff option is set.
        if (!settings.options.at(Settings::SoundsOff))
            sounds.play(name, wait);
    };
    // The busy cursor is pushed when translation starts and popped when it ends.
    host.setTranslationRunning = [](bool running) {
        if (running)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    host.setStatus = [&lastStatus](const QString &line1, const QString &) { lastStatus = line1; };
    host.sourceCode = [&]() -> QString {
        // Auto-detection, or a source position outside the language table, gives an empty source
        // code.
        if (settings.autoDetect || settings.sourceLanguage < 0
            || settings.sourceLanguage >= session.languages().positionCount())
            return {};
        return session.languages().atPosition(settings.sourceLanguage).code;
    };
    // Without a settings file the program's first-run target is the one to use.
    if (Settings::iniRead(settingsFile, Settings::SettingsSection, Settings::Keys::LngT.key).isEmpty())
        host.defaultTarget = Settings::Keys::LngT.firstRun;

    // The result windows' save coding, font and folder are the stored settings'.
    AppState appState;
    const RunState run(appState);
    Document document;
    document.coding = settings.code;
    SettingsStore store(settings, document);
    const Texts shownTexts(texts, title);
    const QString savedFolder = settings.saveFolder;
    const ResultWindow::Services windows { *component, shownTexts, store, document, run, nullptr };

    ClipboardFeature feature(session, host, windows);
    using Outcome = Session::ClipboardTranslation::Outcome;
    const Outcome outcome = feature.translation().run(true);
    // Translated and Declined map to 0; Empty and Failed map to 1.
    int status = outcome == Outcome::Translated || outcome == Outcome::Declined ? 0 : 1;
    // An empty clipboard gets a fixed English message. A failure shows the session's last first
    // status line, and only when one was set.
    if (outcome == Outcome::Empty)
        component->UniMsgBox(QStringLiteral("There is no text on the clipboard."), 4160);
    else if (outcome == Outcome::Failed && !lastStatus.isEmpty())
        component->UniMsgBox(lastStatus, 16);

    bool showing = false;
    if (outcome == Outcome::Translated) {
        // With result mode None the translation is shown only as a tip with a full stop added.
        if (feature.translation().resultMode() == Session::ClipboardResultMode::None) {
            tip.SetTip(feature.translation().lastInfo() + QLatin1Char('.'));
            showing = true;
        } else if (!feature.resultWindows().isEmpty()) {
            showing = true;
        }
    }

    // Ends once nothing is shown and the clipboard no longer needs this program.
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The manager check is made once, before the loop starts.
    const bool manager = clipboardManagerRunning();
    QTimer watch;
    watch.setInterval(200);
    // Every 200 ms the timer checks what is still shown. It waits while a result window, the tip
    // or the tip's pending start timer is active. After a translation with no clipboard manager,
    // it also waits while this program still owns the clipboard, so the text stays pasteable.
    // Otherwise it exits with the status.
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        bool visible = false;
        for (ResultWindow *window : feature.resultWindows())
            visible = visible || window->isVisible();
        if (showing && (visible || tip.isVisible() || tip.waitStartTimer().isActive()))
            return;
        if (outcome == Outcome::Translated && !manager && clipboard->ownsClipboard())
            return;
        QCoreApplication::exit(status);
    });
    watch.start();
    const int exitCode = QApplication::exec();
    // A folder a result was saved in is the next save dialog's, where a settings file exists.
    if (settings.saveFolder != savedFolder && QFileInfo::exists(settingsFile))
        Settings::iniWrite(
            settingsFile, Settings::SettingsSection, Settings::Keys::DirS.key, settings.saveFolder);
    return exitCode;
}

} // namespace Dravik::Gui
