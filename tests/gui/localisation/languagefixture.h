/*
 * Builds a language controller for tests from the real translator component, real menus and a
 * settings file in a temporary folder. The fixture acts as the controller's window and program
 * shell, so each request the controller makes ends in a recorded list or counter. The constructor
 * wires the pieces in order: the interaction, the engine start, the texts and language table read
 * from the component's resources, the menus bound to those texts, the settings and a recording
 * desktop launcher, and then the controller. Tests call init() with a stored language before
 * driving the controller. Free helpers read and write raw bytes and clear the program folders
 * between tests.
 */
#pragma once

#include "commands/mainmenus.h"
#include "engine/zelmartranslator.h"
#include "localisation/languagecontroller.h"
#include "localisation/menupresenter.h"
#include "services/desktop.h"
#include "services/desktoppages.h"
#include "services/programshell.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/texts.h"
#include "translationsession.h"
#include "ui/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPixmap>
#include <QTemporaryDir>

#include <memory>

namespace Dravik::Test {

// A language controller on the real component (engine, resources), real
// menus and real files in the isolated XDG folders, with scripted answers
// and a record of what it asked of the window.
struct LanguageFixture : Gui::LanguageWindow, Gui::ProgramShell
{
    Zelmar::ZelmarTranslator component;
    Zelmar::ScriptedInteraction scripted;
    // Declaration order matters here: each brace-initialised member takes a member declared above
    // it, and C++ constructs members in declaration order.
    Session::TranslationSession session { component };
    Localisation::InterfaceTexts texts;
    Translation::LanguageTable languages;
    QMenuBar bar;
    Gui::MainMenus menus { &bar };
    // presenter and controller are made in the constructor body, after the texts and languages
    // they need have been loaded.
    std::unique_ptr<Gui::MenuPresenter> presenter;
    Gui::AppState app;
    Gui::RunState run { app };
    Settings::SettingsState settings;
    Gui::Document document;
    Gui::SettingsStore store { settings, document };
    Gui::Texts shownTexts { texts, QStringLiteral("Dravik") };
    Gui::Desktop desktop { component, shownTexts };
    QTemporaryDir settingsFolder;
    std::unique_ptr<Gui::LanguageController> controller;

    // A translation in place of the engine's, when set.
    Translation::TranslateFunction translateOverride;
    // The desktop's message catalogs take part only when asked, so that a
    // scripted translation comes back as it was scripted.
    bool useCatalogs = false;
    // A reference into settings.options, so tests can set or read the Unicode menu option
    // directly, and the controller sees the same value.
    bool &unicodeMenus = settings.options[Settings::UnicodeMenus];
    // statusLines takes both status lines and errors, and busy takes each busyChanged value in
    // order.
    QStringList statusLines;
    QList<bool> busy;
    // The desktop launcher puts local files in opened and every other link in urls. Each entry of
    // mails holds the target, the body and the attachment, and spoken holds code:text pairs.
    QStringList opened;
    QList<QUrl> urls;
    QList<QStringList> mails; // target, body, attachment
    QStringList spoken;
    // Counters for the refreshWindow and sizeWindow calls.
    int windowRefreshes = 0;
    int sized = 0;

    // Loads a resource picture from the component as PNG. A failed load leaves a null pixmap.
    static QPixmap picture(const Zelmar::ZelmarTranslator &component, const QString &id)
    {
        QPixmap pixmap;
        pixmap.loadFromData(component.LoadResPicture(id), "PNG");
        return pixmap;
    }

    // The locale defaults to the system one, which the language test main sets to Spanish for the
    // first-start test. Other tests pass an English locale.
    explicit LanguageFixture(const QLocale &locale = QLocale::system())
    {
        // The interaction is set before InitTranslator, so any message box asked for from then on
        // is answered from the script.
        component.setInteraction(&scripted);
        component.InitTranslator(QDir::currentPath() + u'/', QStringLiteral("Dravik"));
        texts = Localisation::InterfaceTexts::build(
            [this](int id) -> Result<QString> { return component.LoadResText(id); });
        languages = Translation::LanguageTable::fromResourceTexts(
            [this](int id) { return component.LoadResText(id); });
        presenter = std::make_unique<Gui::MenuPresenter>(
            [this](const QString &id) { return picture(component, id); });
        Gui::bindMainMenus(*presenter, menus, &bar, texts.menus());
        // Unicode menus start on and auto-detection starts off. The first-start test checks that
        // autoDetect has been turned on afterwards.
        unicodeMenus = true;
        settings.autoDetect = false;
        // The settings file sits in a QTemporaryDir that goes with the fixture, so no test reads
        // another test's settings.
        store.setFile(settingsFolder.filePath(QStringLiteral("Settings.ini")));
        store.write(QStringLiteral("HomePage"), QStringLiteral("https://dravik.example/"));
        QObject::connect(&run, &Gui::RunState::busyChanged, [this](bool on) { busy << on; });
        // The launcher is a global hook. It always returns true, so callers see every open
        // succeed. The destructor resets it to an empty function, so nothing calls into a fixture
        // that no longer exists.
        Gui::setDesktopLauncher([this](const QUrl &url, const std::function<void(const QString &)> &) {
            if (url.isLocalFile())
                opened << url.toLocalFile();
            else
                urls << url;
            return true;
        });

        Gui::LanguageSetup setup;
        setup.title = QStringLiteral("Dravik");
        setup.version = QStringLiteral("0.1.0");
        setup.languageFolder = component.LngFolder();
        setup.programFolder = QDir::currentPath() + u'/';
        setup.locale = locale;
        setup.mailAddress = QStringLiteral("languages@dravik.example");
        controller = std::make_unique<Gui::LanguageController>(
            setup, Gui::LanguageServices { component, run, store, desktop, *this, *this }, texts, languages);
        controller->setMenuPresenter(presenter.get());
        controller->setStarted(true);
    }

    ~LanguageFixture() override { Gui::setDesktopLauncher({}); }

    // What the controller asks of the window.
    int ask(const QString &prompt, int style) override { return component.UniMsgBox(prompt, style); }
    // When translateOverride is set, it replaces the engine session, so tests get scripted lines.
    // Otherwise the real session translates.
    QString translate(Translation::TranslateCall &call) override
    {
        return translateOverride ? translateOverride(call) : session.translateFunction()(call);
    }
    Localisation::CaptionCatalog captionCatalog(const QString &code) const override
    {
        // Unless useCatalogs is set, every code gets an empty catalog.
        return useCatalogs ? Localisation::loadCaptionCatalog(code) : Localisation::CaptionCatalog();
    }
    void speak(const QString &text, const QString &code) override { spoken << code + u':' + text; }
    QString unreachableReason(int) const override { return QString(); }
    void setStatus(const QString &line1) override { statusLines << line1; }
    void showError(const QString &error) override { statusLines << error; }
    void refreshWindow() override { ++windowRefreshes; }
    void contact(const QString &target, const QString &body, const QString &attachment) override
    {
        mails << QStringList { target, body, attachment };
    }
    void showTranslationSettings() override { }
    void showMainWindow() override { }
    void leaveStartupNote(const QString &) override { }
    void showHint(const QString &, const QString &) override { }
    void refreshInterface() override { }
    void sizeWindow() override { ++sized; }
    QStringList languageFileInfo() const override { return {}; }
    void editLanguageFile() override { }

    // Passes the stored language position and the first-run flag to initLanguage, with the two
    // remaining flags false.
    void init(int storedLanguage, bool firstRun = false)
    {
        controller->initLanguage(storedLanguage, firstRun, false, false);
    }

    QString folder() const { return component.LngFolder(); }
    // folder() is joined to the name with no separator, so LngFolder() must end in one.
    QString file(const QString &name) const { return folder() + name + QStringLiteral(".lng"); }
    QString message(int n) const { return texts.message(n); }
    // Gives the caption of menu entry n from the texts now in use. It changes when the controller
    // switches language.
    QString caption(int entry) const { return texts.menus().entry(entry).caption; }
};

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty QByteArray.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first. A failed open writes nothing and reports nothing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Removes the program's data and settings folders, so each test starts anew.
inline void clearProgramFolders()
{
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/dravik")).removeRecursively();
    QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dravik")).removeRecursively();
}

} // namespace Dravik::Test
