/*
 * Builds the main window and drives it through its whole life. start() creates the window, then
 * runs named start-up steps: the splash, the hand-over to a running instance, the tip form that
 * supplies the translator component, the translation settings and initMain. A step that fails and
 * is not retried tears everything down. Once the component and desktop exist, the subsystem
 * controllers and the language controller are created. The m_app flags started and closing gate
 * almost every later method. refresh() makes the window follow the state; a 500 ms timer polls the
 * clipboard, hints and pending shutdown. A close request ends in hiding to the tray, staying open,
 * or exitSequence, which saves the settings, may power off and emits finished.
 */
#include "app/maincontroller.h"

#include "app/guimain.h"
#include "app/helpmenu.h"
#include "app/mainwindow.h"
#include "app/optionscontroller.h"
#include "app/splash.h"
#include "app/startupfailure.h"
#include "app/startupnote.h"
#include "app/toolbarcontroller.h"
#include "clipboard/clipboardfeature.h"
#include "clipboard/tipform.h"
#include "commands/commanddispatch.h"
#include "commands/commandtable.h"
#include "commands/mainmenus.h"
#include "controls/buttonbar.h"
#include "controls/resourcepicture.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"
#include "document/documentcontroller.h"
#include "document/languagepanel.h"
#include "document/statusdisplay.h"
#include "engine/translationoptions.h"
#include "engine/zelmartranslator.h"
#include "localisation/languagecontroller.h"
#include "localisation/menupresenter.h"
#include "services/soundplayer.h"
#include "settings/ini.h"
#include "settings/settingsfile.h"
#include "system/commandline.h"
#include "system/files.h"
#include "system/poweroff.h"
#include "system/systemcontroller.h"
#include "ui/widgetinteraction.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTranslator>
#include <QUrl>

#include <cstdio>

namespace Dravik::Gui {

using Localisation::CommandId;
using Localisation::Menu;
using Localisation::MenuItemRef;
namespace MsgBox = Zelmar::MsgBox;
namespace Keys = Settings::Keys;

namespace {

// Qt's own texts (dialog buttons such as Abort or Retry, file dialogs) in the
// interface language, from Qt's catalog for it when one is installed.
void installQtTranslations(const QString &code)
{
    // This is the catalog installed by the previous call, so a language change replaces Qt's
    // translator instead of stacking a second one. The pointer owns the catalog until the next
    // call deletes it.
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    // An empty code or any English code leaves Qt's built-in texts. Any earlier catalog was
    // already removed above, so switching back to English does take effect.
    if (code.isEmpty() || code.startsWith(QLatin1String("en")))
        return;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QString name = code;
    name.replace(u'-', u'_');
    // The full code is tried first, then only its language part; "pt-BR", for example, tries
    // qtbase_pt_BR and then qtbase_pt. If neither file loads, the unique_ptr frees the translator
    // and none stays installed.
    if (!translator->load(QStringLiteral("qtbase_") + name, folder)
        && !translator->load(QStringLiteral("qtbase_") + name.section(u'_', 0, 0), folder))
        return;
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
}

} // namespace

namespace {

const QString kAppTitle = QStringLiteral("Dravik");

} // namespace

// The constructor only wires signals. The window, the component and the controllers come later,
// from start().
MainController::MainController(Setup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_shownTexts(m_texts, kAppTitle)
    , m_soundService(m_settings, m_setup.beep)
{
    m_app.developerMode = m_setup.developerMode;
    // When no power switch is injected, the default one asks m_store for the settings file at the
    // moment it runs, so it sees the file that initMain sets later.
    if (!m_setup.powerSwitch)
        m_setup.powerSwitch = std::make_shared<SystemPowerSwitch>([this] { return m_store.file(); });
    // The timer is only configured here; initMain starts it once the program is set up.
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &MainController::onTimer);
    connect(&m_run, &RunState::refreshRequested, this, &MainController::refresh);
}

// Members are torn down in a fixed order: the controllers first, while the widgets they watch
// still exist, then the language controller and menu presenter, then the windows. The windows are
// deleted through their guarded pointers, which may already be null.
MainController::~MainController()
{
    m_parts.reset(); // the controllers watch the window's widgets
    m_language.reset();
    m_menuLook.reset();
    delete m_window.data();
    delete m_splash.data();
    delete m_tipForm.data();
}

// A failing step counts as passed when retryAfterStartupFailure returns true; this method does not
// run the step a second time. Otherwise the program is marked closing and the splash and window
// are deleted, and start() returns false.
bool MainController::runStartupStep(const QString &name, const std::function<Status()> &step)
{
    const Status result = step();
    if (result || retryAfterStartupFailure(result, name, kAppTitle, m_setup.startupFailureBox))
        return true;
    m_app.closing = true;
    delete m_splash.data();
    delete m_window.data();
    return false;
}

// The order of steps matters. The window must exist before any step, because the steps and the
// interaction use it. The component comes from the tip form, and the controllers need that
// component and the desktop.
bool MainController::start()
{
    createWindow();
    // This adapter turns a void body into a Status step. Such a step returns Done whenever its
    // body returns.
    const auto step = [this](const char *name, const std::function<void()> &body) {
        return runStartupStep(QString::fromLatin1(name), [&body]() -> Status {
            body();
            return Done {};
        });
    };
    // Clicking the splash shows the donation dialog, but only once the tip form has supplied the
    // component.
    if (!step("splash", [this] {
            m_splash = new Splash(kAppTitle, appVersion());
            m_splash->onClick = [this] {
                if (m_component)
                    m_component->ShowDonate(m_window);
            };
            m_splash->showNow();
        }))
        return false;

    // Another running instance takes the file (or "ShowMe") and this one ends.
    m_fileToOpen = System::cleanCommandLineFile(
        System::commandLineFile(QStringList { QCoreApplication::applicationFilePath() } + m_setup.arguments));
    // A name relative to the working folder is opened by its full path, so
    // that the window shows it, and its folder is remembered, like any other.
    if (!m_fileToOpen.isEmpty() && !m_fileToOpen.startsWith(QLatin1Char('/')))
        m_fileToOpen = QDir::cleanPath(System::currentFolder() + QLatin1Char('/') + m_fileToOpen);
    // When the hand-over callback reports that a running instance took the file, this instance
    // shuts down the same way as after a failed step.
    if (m_setup.otherInstanceTookOver && m_setup.otherInstanceTookOver(m_fileToOpen)) {
        m_app.closing = true;
        delete m_splash.data();
        delete m_window.data();
        return false;
    }
    // The splash shows only the file name; for /a/b/report.txt it reads "Loading report.txt".
    if (!m_fileToOpen.isEmpty() && m_splash)
        m_splash->infoShow(QStringLiteral("Loading ") + QFileInfo(m_fileToOpen).fileName(), Qt::white);

    // The tip form owns the translator component, and every later step and controller reaches it
    // through m_component.
    if (!step("frmTip", [this] {
            m_tipForm = new TipForm(QCoreApplication::applicationDirPath() + QLatin1Char('/'), kAppTitle);
            m_component = m_tipForm->component();
            Zelmar::Interaction *interaction = m_setup.interaction;
            // Without an injected interaction, a widget-based one is created and owned here, and
            // its dialogs take the main window as their default owner.
            if (!interaction) {
                m_widgetInteraction = std::make_unique<Zelmar::WidgetInteraction>(m_component, kAppTitle);
                m_widgetInteraction->setDefaultOwner(m_window);
                interaction = m_widgetInteraction.get();
            }
            m_component->setInteraction(interaction);
            // The player gets its sounds as bytes of the component's WAV resources, looked up by
            // name.
            m_sounds = std::make_unique<SoundPlayer>([this](const QString &name) {
                return m_component->LoadResBytes(name, QStringLiteral("WAV"));
            });
            m_soundService.setPlayer(m_sounds.get());
            m_desktop = std::make_unique<Desktop>(*m_component, m_shownTexts);
        }))
        return false;

    // A restriction passed in the setup wins. Otherwise it is computed from an empty argument
    // list.
    m_app.featuresRestricted = m_setup.featuresRestricted.value_or(restrictedFeatures({}));
    // Controllers is built from the services bundle, so it must come after the tip form step,
    // which creates the component and the desktop.
    createControllers();

    if (!step("ShowTranslationSettings", [this] {
            // At start the settings are only loaded and the settings picture shows the service.
            m_component->translationOptions().LoadTranslationOptions();
            UniLabel *picture = m_window->settingsPicture();
            picture->setPixmap(resourcePixmap(m_component, QStringLiteral("100"), QSize(16, 16)));
            picture->setToolTip(m_component->translationOptions().ServiceName(true));
        }))
        return false;
    // In developer mode the test button is shown and the resource window icon is not set.
    if (m_app.developerMode)
        m_window->testButton()->show();
    else
        m_window->setWindowIcon(resourceIcon(m_component, QStringLiteral("208")));
    if (!step("InitMain", [this] { initMain(); }))
        return false;

    // The global key is installed at start when its option is on; a failure unchecks it.
    if (m_settings.options[Settings::GlobalClipboardKey] && !clipboard()->installKeyHook())
        m_settings.options[Settings::GlobalClipboardKey] = false;
    // A file named on the command line is loaded through the same path as a later instance's
    // request, so the text "ShowMe" would only show the window.
    if (!m_fileToOpen.isEmpty())
        handleInstanceMessage(m_fileToOpen);
    // The first refresh after start; refresh() returns early while started is still false.
    refresh();
    // The quiet version check runs only when its option is on.
    if (m_settings.options[Settings::CheckNewVersion])
        scheduleQuietVersionCheck();
    return true;
}

void MainController::scheduleQuietVersionCheck()
{
    // The check waits for the window's first paint, so that a slow or absent
    // network never holds the window back; it runs from the event loop, not
    // inside the paint.
    const auto check = [this] {
        // Posting with a zero delay moves the check out of the paint handler. The guard is needed
        // because the program may be closing, or the component cleared, before the event arrives.
        QTimer::singleShot(0, this, [this] {
            if (!m_app.closing && m_parts && m_component)
                system()->checkVersion(false);
        });
    };
    // It waits for a first paint only when one is still to come: the window must be visible, not
    // minimized and not yet painted. A window hidden in the tray or minimized would never paint,
    // so the check runs at once. The single-shot connection drops itself after the first paint.
    if (m_window->isVisible() && !m_window->isMinimized() && !m_window->painted())
        connect(m_window, &MainWindow::firstPaint, this, check, Qt::SingleShotConnection);
    else
        check();
}

void MainController::createWindow()
{
    m_window = new MainWindow;
    m_windowPlace = std::make_unique<MainWindowPlace>(*m_window);
    m_store.setWindow(m_windowPlace.get());
    // Every close of the main window goes through closeRequest, which decides between hiding to
    // the tray, exiting and staying open.
    m_window->onCloseRequest = [this](QCloseEvent *event) { closeRequest(event); };
    // The shortcut calls onClipboardKey, which is empty until createControllers sets it, so a
    // press before then does nothing.
    bindShortcuts(*m_window->menus(), *m_window, [this] {
        if (onClipboardKey)
            onClipboardKey();
    });
    m_window->onKeyPreview
        = [this](QKeyEvent *event) { return previewKey(*event, *m_window->menus(), *m_window, commands()); };
    connect(m_window, &MainWindow::firstPaint, this, [this] {
        if (onFirstPaint)
            onFirstPaint();
    });
    connect(m_window->settingsPicture(), &UniLabel::clicked, this,
        [this] { commands().run(CommandId::ToolsTranslationSettings); });
    // Any text or selection change in either box triggers a refresh, which does nothing until the
    // program has started.
    for (int k = 1; k <= 2; ++k) {
        connect(m_window->box(k), &QPlainTextEdit::textChanged, this, &MainController::refresh);
        connect(m_window->box(k), &QPlainTextEdit::selectionChanged, this, &MainController::refresh);
    }
}

void MainController::leaveStartupNote(const QString &note)
{
    writeStartupNote(languageFile(), note);
}

void MainController::createControllers()
{
    const DocumentServices services { *m_component, m_run, m_document, m_store, m_languages, m_shownTexts,
        *m_desktop, m_soundService, *this, m_window };
    m_parts = std::make_unique<Controllers>(services, *m_window);
    // After every command the whole window follows the state.
    commands().setAfterRun([this] { refresh(); });
    // The clipboard key acts on the main window through the clipboard feature of the controllers
    // just created.
    onClipboardKey = [this] { clipboard()->mainWindowF9(); };
    createLanguageController();
}

void MainController::createLanguageController()
{
    m_menuLook = std::make_unique<MenuPresenter>(
        [this](const QString &id) { return resourcePicture(m_component, id); });
    // Menu items that cannot be reached get their tooltips through the menu presenter.
    connect(languagePanel(), &LanguagePanel::unreachableItems, this,
        [this](const QHash<QAction *, QString> &tooltips) { m_menuLook->setUnreachable(tooltips); });

    LanguageSetup setup;
    setup.title = kAppTitle;
    setup.version = appVersion();
    setup.languageFolder = m_component->LngFolder();
    setup.programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    setup.mailAddress = QString::fromLatin1(kMakerMail);
    m_language = std::make_unique<LanguageController>(setup,
        LanguageServices { *m_component, m_run, m_store, *m_desktop, *this, *this }, m_texts, m_languages);
    // Qt's own texts (dialog buttons, file dialogs) follow the interface language.
    connect(m_language.get(), &LanguageController::componentTextsSet, this, &installQtTranslations);
    m_language->setMenuPresenter(m_menuLook.get());
    m_language->setDeveloperMode(m_app.developerMode);
    // The stored interface language follows the checked language only when features are not
    // restricted or developer mode is on. showStartupMessage uses the same condition before it
    // reads the note.
    connect(m_language.get(), &LanguageController::interfaceRefreshed, this, [this] {
        if (!m_app.featuresRestricted || m_app.developerMode)
            m_settings.interfaceLanguage = m_language->checkedLanguage();
    });

    LanguageController *language = m_language.get();

    // "User interface" and "Current language file" belong to the interface languages.
    const Translation::LanguageTable *languages = &m_languages;
    // The language file commands are enabled only while no translation runs.
    const auto idle = [language](int) { return !language->translating(); };
    const auto fileCommand = [language](int i, bool) { language->languageFileCommand(i); };
    // InterfaceLanguage is enabled only while idle, and only for the user language position when a
    // user language is available, or for a position below the table's count. With 30 positions,
    // for example, position 29 is enabled and position 30 is not. The checked item is the language
    // the controller reports as checked.
    commands().add({
        { CommandId::InterfaceLanguage, [language](int p, bool) { language->chooseLanguage(p); },
            [language, languages](int p) {
                if (language->translating())
                    return false;
                return p == Localisation::UserLanguagePosition ? language->userLanguageAvailable()
                                                               : p < languages->positionCount();
            },
            [language](int p) { return language->checkedLanguage() == p; } },
        { CommandId::LanguageFileCheck, fileCommand, idle },
        { CommandId::LanguageFileEdit, fileCommand, idle },
        { CommandId::LanguageFileReread, fileCommand, idle },
        { CommandId::LanguageFileMail, fileCommand, idle },
        { CommandId::LanguageFileInfo, fileCommand, idle },
    });
}

QString MainController::translate(Translation::TranslateCall &call)
{
    // The call's fields are passed straight to the component, with an empty string as the fifth
    // argument.
    return m_component->Translate(call.text, call.targetCode, call.sourceCode, call.noCache, QString(),
        call.errorText, call.infoText, call.cancelled, call.lastTimeLine, call.nextNumber, call.format);
}

Localisation::CaptionCatalog MainController::captionCatalog(const QString &code) const
{
    return Localisation::loadCaptionCatalog(code);
}

void MainController::speak(const QString &text, const QString &code)
{
    // Reading aloud may find no voice; the completion message is shown anyway.
    // It is an announcement, not a reading: no reading progress takes the
    // status line from it.
    m_component->speech().Speak(text, code, Zelmar::Speech::LanguageVoice, false);
}

// Lists of codes and display names are built in table order over every position, so the
// component's tooltips line up with the positions. value() yields an empty string for a position
// that has no tooltip.
QString MainController::unreachableReason(int position) const
{
    QStringList codes;
    QStringList names;
    for (int p = 0; p < m_languages.positionCount(); ++p) {
        codes << m_languages.atPosition(p).code;
        names << m_languages.atPosition(p).displayName;
    }
    return m_component->UnreachableTargets(codes, names, QString()).tooltips.value(position);
}

void MainController::setStatus(const QString &line1)
{
    status()->setStatus(line1, 0, QStringLiteral("|"));
}

// Unlike setStatus, this also keeps the text in m_app.jobError.
void MainController::showError(const QString &error)
{
    m_app.jobError = error;
    status()->setStatus(error, 0, QStringLiteral("|"));
}

void MainController::contact(const QString &target, const QString &body, const QString &attachment)
{
    system()->contact(target, body, attachment);
}

void MainController::showTranslationSettings()
{
    m_component->ShowTranslationSettings(m_window);
}

// The order is required. The settings file path must be set before startSettings reads it, and the
// language table must be loaded before the panel shows it and before its count is passed to the
// settings reader. The texts must exist before the menus are bound. started is set before
// refreshInterface, which returns early without it.
void MainController::initMain()
{
    m_store.setFile(m_component->SettingsFolder() + Settings::SettingsFileName);
    m_languages = Translation::LanguageTable::fromResourceTexts(
        [this](int id) { return m_component->LoadResText(id); });
    languagePanel()->showLanguages();

    const Settings::SettingsStart start = Settings::startSettings(m_store.file(), m_component->DocFolder(),
        QCoreApplication::applicationDirPath() + QLatin1Char('/'),
        Settings::ReadContext { m_languages.positionCount() });
    m_app.firstRun = start.firstRun;
    applyStartSettings(start.state, m_store.file(), m_settings, m_document, *m_window);
    m_component->translationOptions().LoadTranslationOptions();

    m_texts = resourceTexts(*m_component);
    // Each error in loading the resource texts is shown as its own Stop box.
    for (const QString &error : m_texts.errors())
        ask(error, MsgBox::Stop);
    bindMainMenus(*m_menuLook, *m_window->menus(), m_window->menuBar(), m_texts.menus());
    m_language->initLanguage(
        m_settings.interfaceLanguage, m_app.firstRun, m_app.featuresRestricted, m_app.developerMode);
    // The chosen interface language's file holds the start-up message.
    m_languageFile
        = interfaceLanguageFile(m_component->LngFolder(), m_languages, m_settings.interfaceLanguage);
    m_timer.start();
    m_app.started = true;
    m_language->setStarted(true);
    refreshInterface();

    // Position from the settings (twips), then the stored window state.
    m_window->move(start.state.left / TwipsPerPixel, start.state.top / TwipsPerPixel);
    sizeWindow();
    // Started into the notification area (a stored WinState of -1) where
    // there is one: the window's close request puts it there.
    m_settings.startHidden = start.state.startHidden && QSystemTrayIcon::isSystemTrayAvailable();
    // close() goes through closeRequest, where startHidden sends the window to the tray and
    // ignores the close.
    if (m_settings.startHidden) {
        m_window->close();
        showStartupMessage();
        return;
    }
    m_window->show();
    m_window->keepOnScreen();
    // A stored state of 1 minimizes the window and 2 maximizes it; any other value leaves it
    // normal.
    if (start.state.windowState == 1)
        m_window->showMinimized();
    else if (start.state.windowState == 2)
        m_window->showMaximized();

    // When both a backup error and a write error exist, only the backup error is shown.
    if (start.backupError.code != Error::None || start.writeError.code != Error::None) {
        const Error &error = start.backupError.code != Error::None ? start.backupError : start.writeError;
        m_component->UniMsgBox(error.message, MsgBox::Exclamation);
    }
    showStartupMessage();
}

void MainController::refreshInterface()
{
    if (!m_app.started)
        return;
    // The language controller applies the menus in their mode, then refreshWindow runs.
    m_language->refreshInterface(false);
}

// The language controller's current file is preferred. The file worked out in initMain is used
// when the controller does not exist or reports none.
QString MainController::languageFile() const
{
    const QString current = m_language ? m_language->currentLanguageFile() : QString();
    return current.isEmpty() ? m_languageFile : current;
}

// The box captions are set even before start. The access keys, pictures, toolbar and idle status
// wait for started.
void MainController::refreshWindow()
{
    MainWindow *w = m_window;
    w->boxCaption(1)->setText(m_shownTexts.boxName(1));
    w->boxCaption(2)->setText(m_shownTexts.boxName(2));
    if (!m_app.started)
        return;
    w->menus()->setAccessKeys();
    w->showPictures([this](const QString &id) { return resourcePixmap(m_component, id, QSize(16, 16)); });
    m_parts->toolbar->build(m_texts.menus());
    // The idle status display: the open file, or the texts before any file is open.
    status()->showIdle();
    if (m_document.sourcePath.isEmpty()) {
        QPalette p = w->statusLine(2)->palette();
        p.setColor(QPalette::WindowText, MainWindow::barColor());
        w->statusLine(2)->setPalette(p);
    }
    refresh();
}

void MainController::refresh()
{
    // Skipped before start and during closing, because the controllers and window may not be
    // usable then.
    if (!m_app.started || !m_window || m_app.closing)
        return;
    options()->followAssociation();
    commands().refresh();
    for (int k = 1; k <= 2; ++k)
        m_window->changedMarker(k)->setVisible(documents()->changed(k));
    languagePanel()->refresh();
}

// The note is shown once: after the message box it is cleared by writing an empty note. A stored
// Dir folder is also opened on the desktop.
void MainController::showStartupMessage()
{
    const bool readLanguage = !m_app.featuresRestricted || m_app.developerMode;
    const QString file = languageFile();
    const QString note = readLanguage ? readStartupNote(file) : QString();
    // Nothing is shown when the note is empty or the language file does not exist.
    if (note.isEmpty() || !QFileInfo::exists(file))
        return;
    m_component->UniMsgBox(shownStartupNote(note), MsgBox::Information);
    const QString dir = m_store.read(Keys::Dir.key);
    if (!dir.isEmpty())
        m_desktop->openFile(dir);
    writeStartupNote(file, QString());
}

void MainController::handleInstanceMessage(const QString &message)
{
    // Only the exact text "ShowMe" shows the window; any other message is loaded as a source path.
    if (message == QLatin1String("ShowMe")) {
        showMainWindow();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    documents()->loadSource(message);
}

void MainController::onTimer()
{
    if (!m_window)
        return;
    // The splash is hidden on the first tick that finds the main window visible.
    if (m_window->isVisible() && m_splash && m_splash->isVisible())
        m_splash->hide();
    m_app.clipboardHasText = !m_component->GetClipboardText().isEmpty();
    // While a translation runs, the availability is false without calling clipboardTranslate at
    // all.
    m_app.clipboardAvailable = !m_app.translationRunning && clipboard()->clipboardTranslate(false);
    commands().refresh();

    // A shutdown announced while the window was hidden: the window closes,
    // which runs the exit sequence and the shutdown.
    if (!m_window->isVisible() && m_app.shutdownPending && m_app.shutdownDue) {
        // Stopping the timer keeps close() from being repeated. The window is hidden, so
        // closeRequest skips the tray branch (unless startHidden is set) and the pending shutdown
        // leads into exitSequence.
        m_timer.stop();
        m_window->close();
        return;
    }
    m_tips.tick(*m_window->tipLine(), m_texts);
    // The message count is reset on each change of activation. For example, if the window was
    // active (m_deactivated false) and is now inactive, active equals m_deactivated, so the flag
    // becomes true and the count resets.
    const bool active = QApplication::activeWindow() == m_window;
    if (active == m_deactivated) {
        m_deactivated = !active;
        UniText::resetMessageCount();
    }
}

void MainController::closeRequest(QCloseEvent *event)
{
    // During closing, every close is accepted, including the one that start-up teardown or the
    // timer causes.
    if (m_app.closing) {
        event->accept();
        return;
    }
    // With its option on, closing the visible window hides the program in the
    // notification area (also when a finished job is about to power off: the
    // timer closes the hidden window again); so does the first close of a
    // program started into the notification area.
    if (m_settings.startHidden || (m_settings.options[Settings::MinimizeToTray] && m_window->isVisible())) {
        hideToTray();
        event->ignore();
        return;
    }
    // A pending shutdown skips the save question. Otherwise, Cancel in that question keeps the
    // window open.
    if (m_app.shutdownPending || documents()->askSaveChanges() != MsgBox::IdCancel) {
        exitSequence();
        event->accept();
        return;
    }
    event->ignore();
}

void MainController::exitSequence()
{
    m_window->toolbar()->setFocusTo(-3);
    m_window->hide();
    // Processing events lets the hide reach the screen before the slower saving and closing steps.
    QCoreApplication::processEvents();

    // closing is set first, so refresh, the instance callbacks and the version check stop acting
    // while the program shuts down.
    m_app.closing = true;
    m_timer.stop();
    clipboard()->removeKeyHook();
    if (m_app.started)
        saveSettings();
    if (m_component)
        m_component->CloseDown();
    // The component pointer is cleared after CloseDown, so guards that test m_component see it as
    // gone.
    m_component = nullptr;
    // Other visible top-level windows are closed. The splash and tip form are left to deletion
    // elsewhere.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != m_window && widget->isVisible() && widget != m_splash && widget != m_tipForm)
            widget->close();
    }
    // After the settings are saved and the windows closed: a finished job's power-off.
    if (m_app.shutdownPending) {
        // A power-off failure is only reported on standard error, and the exit continues.
        const Status off = m_setup.powerSwitch->powerOff();
        if (!off)
            std::fprintf(
                stderr, "dravik: the computer could not be turned off: %s\n", qPrintable(off.errorMessage()));
    }
    m_parts->system->trayRemove();
    if (m_splash)
        m_splash->deleteLater();
    // The finished signal ends the event loop through the queued connection made in runGui.
    emit finished();
}

void MainController::sizeWindow()
{
    // In developer mode the text boxes are left as they are.
    if (!m_app.developerMode)
        m_window->showTextBoxes(m_settings.options[Settings::ShowTextBoxes]);
}

void MainController::hideToTray()
{
    // Clearing startHidden means only the first close of a program started hidden goes to the tray
    // on that ground. Later closes follow the MinimizeToTray option.
    m_settings.startHidden = false;
    // Every other visible top-level window is hidden together with the main window.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != m_window && widget->isVisible())
            widget->hide();
    }
    m_window->hide();
    m_parts->system->trayAdd(m_shownTexts.message(Message::KeepsRunningInTray));
}

int MainController::ask(const QString &prompt, int style)
{
    // A question (the first start's welcome among them) is never covered by the splash.
    if (m_splash && m_splash->isVisible())
        m_splash->hide();
    // The style is passed to the component's message box, and its answer is returned unchanged.
    return m_component->UniMsgBox(prompt, style);
}

void MainController::showMainWindow()
{
    if (!m_app.started || !m_window)
        return;
    // Acts only on a hidden or minimized window. It removes the tray icon and refreshes before
    // showing the window normally, and repaints it at once.
    if (m_window->isHidden() || m_window->isMinimized()) {
        m_parts->system->trayRemove();
        refresh();
        if (m_splash)
            m_splash->hide();
        m_window->showNormal();
        m_window->repaint();
    }
}

bool MainController::openOnDesktop(const QUrl &url)
{
    return m_desktop->open(url);
}

void MainController::playSound(const QString &name, bool wait)
{
    m_soundService.play(name, wait);
}

QStringList MainController::languageFileInfo() const
{
    // The about box names the language file's author, or offers to edit the file.
    if (!m_language)
        return {};
    // The list holds the file, the author's name, the mail address and the comment, in that order.
    // Before the language controller exists it is empty.
    const Localisation::LanguageFileInfoText info = m_language->languageFileInfo(true);
    return { m_language->currentLanguageFile(), info.name, info.mail, info.comment };
}

void MainController::editLanguageFile()
{
    if (m_language)
        m_language->openLanguageFile();
}

void MainController::showHint(const QString &text, const QString &fontName)
{
    UniLabel *tipLine = m_window->tipLine();
    // The hint uses the given font family at a fixed 12 points, not bold.
    QFont font(fontName);
    font.setPointSize(12);
    font.setBold(false);
    tipLine->setFont(font);
    tipLine->setText(text);
    // The rotating hints wait ten ticks before they take the line back.
    m_tips.showForeign();
}

} // namespace Dravik::Gui
