#pragma once

#include "localisation/interfacetexts.h"
#include "settings/settingsstate.h"
#include "translation/languagetable.h"
#include "util/result.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class QCloseEvent;
class QIcon;
class QKeyEvent;

namespace Dravik::Zelmar {
class Interaction;
class ZelmarTranslator;
class WidgetInteraction;
} // namespace Dravik::Zelmar

namespace Dravik::Gui {

class DocumentController;
class FolderJobController;
class LanguagePanel;
class ClipboardFeature;
class MainWindow;
class SoundPlayer;
class StatusDisplay;
class Splash;
class TipForm;

// The program's start-up, main initialisation, options, close request and
// exit sequence, with the application-wide state they share. One Program
// lives for the whole run.
class Program : public QObject
{
    Q_OBJECT

public:
    struct Setup
    {
        // Questions and dialogs; null installs the widget implementation.
        Zelmar::Interaction *interaction = nullptr;
        // The system's own message box used only when a start-up step fails:
        // returns 4 (Retry) or 2 (Cancel). Null shows a QMessageBox.
        std::function<int(const QString &prompt, const QString &title)> startupFailureBox;
        // The program's arguments after the program name.
        QStringList arguments;
        bool developerMode = false;
        // Whether the restricted feature set applies; by default it does
        // unless the environment variable DRAVIK_ALL_FEATURES is 1.
        std::optional<bool> featuresRestricted;
        // Single-instance check: true when another running instance has been
        // handed the file (or "ShowMe") and this one must end.
        std::function<bool(const QString &file)> otherInstanceTookOver;
    };

    explicit Program(Setup setup, QObject *parent = nullptr);
    ~Program() override;

    // Program entry: runs every start-up step; false when start-up ended the
    // program (another instance, or Cancel after a failed step).
    bool subMain();
    // The main initialisation; full = false only re-reads the multiple-target settings.
    void initMain(bool full);

    // Application-wide state.
    QString appTitle() const { return m_appTitle; }
    QString appVersion() const { return m_appVersion; }
    QString appFolder() const { return m_appFolder; }
    QString settingsFile() const { return m_settingsFile; }
    QString shareText() const { return m_shareText; }
    bool started() const { return m_started; }
    bool startHidden() const { return m_startHidden; }
    bool firstRun() const { return m_firstRun; }
    bool featuresRestricted() const { return m_featuresRestricted; }
    bool closing() const { return m_shareText == QLatin1String("-9"); }
    bool shutdownPending() const { return m_shutdownPending; }
    QString openFolder() const { return m_openFolder; }
    QString saveFolder() const { return m_saveFolder; }
    QString textFontName() const { return m_fontName; }
    int textFontSize() const { return m_fontSize; }
    const QStringList &fontList() const { return m_fontList; }
    QString trayNotice() const { return m_trayNotice; }

    MainWindow *window() const;
    ClipboardFeature *clipboard() const { return m_clipboard.get(); }
    Splash *splash() const;
    Zelmar::ZelmarTranslator *component() const { return m_component; }
    const Localisation::InterfaceTexts &texts() const { return m_texts; }
    const Translation::LanguageTable &languages() const { return m_languages; }
    QString messageText(int n) const { return m_texts.message(n); }

    // Window procedures.
    void showMainWindow();
    // Sizes the client area for one or two text boxes and keeps the window on the screen.
    void sizeMainWindow(bool *showBoxes = nullptr);
    int askSaveChanges();
    void restrictFeatures();
    void closeRequest(QCloseEvent *event);

    // Options.
    bool option(int k) const;
    void optionCommand(int k);
    void codingCommand(int k);
    void codePageCommand(int k);
    int saveCodePage() const;
    void playSoundRes(const QString &name, bool wait = false);

    // Document commands the close question relies on.
    bool openSourceFile(const QString &path);
    bool saveBox(int box, bool saveAs);
    // The text of a box when its file was last loaded or saved.
    QString keptText(int box) const { return m_kept.at(box); }
    void fixMnuEdit();
    void fixMnuLanguages();

    // The settings the interface holds, as the exit writes them.
    Settings::SettingsState currentSettings() const;
    void saveSettings();

    // Busy flags that make the close question step aside.
    void setTranslationRunning(bool on) { m_translationRunning = on; }

    // The translation side of the window and the state it shares with the program.
    StatusDisplay *statusDisplay() const { return m_status.get(); }
    DocumentController *document() const { return m_document.get(); }
    LanguagePanel *languagePanel() const { return m_languagePanel.get(); }
    FolderJobController *folderJobs() const { return m_folderJobs.get(); }
    bool translationRunning() const { return m_translationRunning; }
    bool folderJobRunning() const { return m_folderJobRunning; }
    void setFolderJobRunning(bool on) { m_folderJobRunning = on; }
    void setShareText(const QString &text) { m_shareText = text; }
    void setKeptText(int box, const QString &text) { m_kept.at(box) = text; }
    void setShutdownPending(bool on) { m_shutdownPending = on; }
    void setOpenFolder(const QString &folder) { m_openFolder = folder; }
    void setSaveFolder(const QString &folder) { m_saveFolder = folder; }
    // Brings menus, indicators and the title up to date; while a translation
    // runs only a call with busy set does anything.
    void fixMnu(bool busy);

    // Where the startup time measurement reports the first paint.
    std::function<void()> onFirstPaint;
    // F9 in the main window: the clipboard feature's main-window F9 (which
    // steps aside while the global key is on or a clipboard translation runs).
    std::function<void()> onClipboardKey;

signals:
    // The exit sequence has run; the event loop may end.
    void finished();

private:
    Status runStartupStep(const QString &name, const std::function<Status()> &step, bool &cancelled);
    void buildLanguageMenus();
    void initLanguage();
    void refreshInterface();
    void createToolbar();
    void createClipboardFeature();
    void applySettingsToInterface(const Settings::SettingsState &state, bool full);
    void showStartupMessage();
    void exitSequence();
    void onMenu(const Localisation::MenuItemRef &item);
    void onCommandBoxChange();
    void onTimer();
    bool keyPreview(QKeyEvent *event);
    void toolbarClicked(int index);
    void toolbarMouseEnter(int index);
    QIcon picture(const QString &id) const;
    QString shortenedPath(const QString &path) const;

    Setup m_setup;
    QString m_appTitle;
    QString m_appVersion;
    QString m_appFolder;
    QString m_settingsFile;
    QString m_shareText;
    QString m_fileToOpen;
    bool m_started = false;
    bool m_startHidden = false;
    bool m_firstRun = false;
    bool m_shutdownPending = false;
    bool m_developerMode = false;
    bool m_featuresRestricted = false;
    bool m_translationRunning = false;
    bool m_folderJobRunning = false;
    QString m_openFolder;
    QString m_saveFolder;
    QString m_splitChar = QStringLiteral("|");
    QString m_fontName = QStringLiteral("Tahoma");
    int m_fontSize = 12;
    std::array<qint32, 17> m_tagColors {};
    QStringList m_fontList;
    QString m_trayNotice;
    QString m_currentLanguageFile;
    // The toolbar buttons' own tips, by button index ("" for separators).
    QStringList m_toolbarTips;
    int m_tipTick = 0;
    int m_nextTip = 0;
    bool m_foreignTip = false;
    bool m_deactivated = false;
    std::array<QString, 3> m_kept;

    QPointer<MainWindow> m_window;
    QPointer<Splash> m_splash;
    QPointer<TipForm> m_tipForm;
    Zelmar::ZelmarTranslator *m_component = nullptr;
    std::unique_ptr<Zelmar::WidgetInteraction> m_widgetInteraction;
    Zelmar::Interaction *m_interaction = nullptr;
    std::unique_ptr<SoundPlayer> m_sounds;
    std::unique_ptr<StatusDisplay> m_status;
    std::unique_ptr<DocumentController> m_document;
    std::unique_ptr<LanguagePanel> m_languagePanel;
    std::unique_ptr<FolderJobController> m_folderJobs;
    Localisation::InterfaceTexts m_texts;
    Translation::LanguageTable m_languages;
    QTimer m_timer;
    std::unique_ptr<ClipboardFeature> m_clipboard;
};

} // namespace Dravik::Gui
