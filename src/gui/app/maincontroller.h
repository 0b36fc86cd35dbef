#pragma once

#include "app/controllers.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "app/tiprotation.h"
#include "app/windowsettings.h"
#include "localisation/interfacetexts.h"
#include "localisation/languagewindow.h"
#include "services/appstate.h"
#include "services/desktop.h"
#include "services/programshell.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/sounds.h"
#include "services/texts.h"
#include "settings/settingsstate.h"
#include "translation/languagetable.h"
#include "util/result.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QCloseEvent;
class QKeyEvent;

namespace Dravik::Zelmar {
class Interaction;
class ZelmarTranslator;
class WidgetInteraction;
} // namespace Dravik::Zelmar

namespace Dravik::Gui {

class ClipboardFeature;
class CommandTable;
class DocumentController;
class EditingController;
class FolderJobController;
class LanguageController;
class LanguagePanel;
class MainWindow;
class MenuPresenter;
class PowerSwitch;
class OptionsController;
class SoundPlayer;
class SpeechController;
class Splash;
class StatusDisplay;
class SystemController;
class TipForm;

// The program's run from start to exit. It owns the state as values (the
// run state, the open document and the settings), the main window and the
// controllers of the subsystems, which get the services they need and add
// their menu commands to the one command table. One lives for the whole run.
class MainController : public QObject, public ProgramShell, private LanguageWindow
{
    Q_OBJECT

public:
    struct Setup
    {
        // Questions and dialogs; null installs the widget implementation.
        Zelmar::Interaction *interaction = nullptr;
        // The system's own message box used only when a start-up step fails:
        // returns MsgBox IdRetry (4) or IdCancel. Null shows a QMessageBox.
        std::function<int(const QString &prompt, const QString &title)> startupFailureBox;
        // The program's arguments after the program name.
        QStringList arguments;
        bool developerMode = false;
        // The restricted feature set; unset: restricted when DRAVIK_RESTRICTED_FEATURES
        // is 1 and DRAVIK_ALL_FEATURES is not, else the full set.
        std::optional<bool> featuresRestricted;
        // Single-instance check: true when another running instance has been
        // handed the file (or "ShowMe") and this one must end.
        std::function<bool(const QString &file)> otherInstanceTookOver;
        // The system beep; null: the desktop's (QApplication::beep).
        std::function<void()> beep;
        // What turns the computer off after a job; null: the system's own.
        std::shared_ptr<PowerSwitch> powerSwitch;
    };

    explicit MainController(Setup setup, QObject *parent = nullptr);
    ~MainController() override;

    // Runs every start-up step; false when start-up ended the program
    // (another instance, or Cancel after a failed step).
    bool start();

    // State.
    AppState &app() { return m_app; }
    Document &document() { return m_document; }
    Settings::SettingsState &settings() { return m_settings; }
    QString settingsFile() const { return m_store.file(); }
    QString appVersion() const { return QStringLiteral(DRAVIK_VERSION); }
    const Localisation::InterfaceTexts &texts() const { return m_texts; }
    const Translation::LanguageTable &languages() const { return m_languages; }
    QString messageText(int n) const { return m_texts.message(n); }

    // Window, component and controllers.
    MainWindow *window() const { return m_window.data(); }
    Splash *splash() const { return m_splash.data(); }
    Zelmar::ZelmarTranslator *component() const { return m_component; }
    CommandTable &commands() const { return *m_parts->commands; }
    StatusDisplay *status() const { return m_parts->status.get(); }
    DocumentController *documents() const { return m_parts->documents.get(); }
    FolderJobController *folderJobs() const { return m_parts->folderJobs.get(); }
    LanguagePanel *languagePanel() const { return m_parts->languages.get(); }
    OptionsController *options() const { return m_parts->options.get(); }
    ClipboardFeature *clipboard() const { return m_parts->clipboard.get(); }
    // The interface language and the look of the menus.
    LanguageController *interfaceLanguage() const { return m_language.get(); }
    MenuPresenter *menuLook() const { return m_menuLook.get(); }
    SystemController *system() const { return m_parts->system.get(); }
    EditingController *editing() const { return m_parts->editing.get(); }
    SpeechController *speech() const { return m_parts->speech.get(); }
    // The services the subsystems' controllers work with.
    RunState &runState() { return m_run; }
    const Texts &shownTexts() const { return m_shownTexts; }
    SettingsStore &settingsStore() { return m_store; }
    // The clipboard holds text (as the main timer last saw it).
    bool clipboardHasText() const { return m_app.clipboardHasText; }

    // What the window's parts ask of the program.
    void showMainWindow() override;
    void leaveStartupNote(const QString &note) override;
    void showHint(const QString &text, const QString &fontName) override;
    void refreshInterface() override;
    void sizeWindow() override;
    QStringList languageFileInfo() const override;
    void editLanguageFile() override;

    // Menus, toolbar, indicators, the changed markers and the title follow the state.
    void refresh();
    // A message of a second instance: a file to open, or "ShowMe".
    void handleInstanceMessage(const QString &message);
    // Opens a file, folder or page on the desktop; tells the user when that fails.
    bool openOnDesktop(const QUrl &url);
    void playSound(const QString &name, bool wait = false);

    // The settings as the exit writes them.
    Settings::SettingsState currentSettings() const { return m_store.current(); }
    void saveSettings() { m_store.save(); }

    // Where the startup time measurement reports the first paint.
    std::function<void()> onFirstPaint;
    // F9 in the main window: the clipboard feature's main-window F9 (which
    // steps aside while the global key is on or a clipboard translation runs).
    std::function<void()> onClipboardKey;

signals:
    // The exit sequence has run; the event loop may end.
    void finished();

private:
    bool runStartupStep(const QString &name, const std::function<Status()> &step);
    void createWindow();
    void createControllers();
    void initMain();
    // What the interface language asks of the window.
    QString translate(Translation::TranslateCall &call) override;
    Localisation::CaptionCatalog captionCatalog(const QString &code) const override;
    void speak(const QString &text, const QString &code) override;
    QString unreachableReason(int position) const override;
    void setStatus(const QString &line1) override;
    void showError(const QString &error) override;
    void contact(const QString &target, const QString &body, const QString &attachment) override;
    void showTranslationSettings() override;
    // Everything of the window but the menus after the interface texts changed.
    void refreshWindow() override;
    void createLanguageController();
    // The file of the interface language in use, which holds the start-up message.
    QString languageFile() const;
    void showStartupMessage();
    // The version check in its quiet form, once the window has been painted.
    void scheduleQuietVersionCheck();
    void onTimer();
    void closeRequest(QCloseEvent *event);
    // Hides every window and puts the program into the notification area.
    void hideToTray();
    // The component's message box, with the splash out of its way.
    int ask(const QString &prompt, int style) override;
    void exitSequence();

    Setup m_setup;
    AppState m_app;
    Document m_document;
    Settings::SettingsState m_settings;
    QString m_fileToOpen;
    QString m_languageFile; // the interface language's file, "" when none was read
    bool m_deactivated = false;
    TipRotation m_tips;

    QPointer<MainWindow> m_window;
    QPointer<Splash> m_splash;
    QPointer<TipForm> m_tipForm;
    Zelmar::ZelmarTranslator *m_component = nullptr;
    std::unique_ptr<Zelmar::WidgetInteraction> m_widgetInteraction;
    std::unique_ptr<SoundPlayer> m_sounds;
    std::unique_ptr<Controllers> m_parts;
    std::unique_ptr<MenuPresenter> m_menuLook;
    std::unique_ptr<LanguageController> m_language;
    Localisation::InterfaceTexts m_texts;
    Translation::LanguageTable m_languages;
    RunState m_run { m_app };
    Texts m_shownTexts;
    SettingsStore m_store { m_settings, m_document };
    Sounds m_soundService;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<MainWindowPlace> m_windowPlace;
    QTimer m_timer;
};

} // namespace Dravik::Gui
