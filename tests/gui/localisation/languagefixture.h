#pragma once

#include "commands/mainmenus.h"
#include "engine/zelmartranslator.h"
#include "localisation/languagecontroller.h"
#include "localisation/menupresenter.h"
#include "translationsession.h"
#include "ui/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPixmap>

#include <memory>

namespace Dravik::Test {

// A language controller on the real component (engine, resources), real
// menus and real files in the isolated XDG folders, with scripted answers
// and a record of what it asked of the window.
struct LanguageFixture
{
    Zelmar::ZelmarTranslator component;
    Zelmar::ScriptedInteraction scripted;
    Session::TranslationSession session { component };
    Localisation::InterfaceTexts texts;
    Translation::LanguageTable languages;
    QMenuBar bar;
    Gui::MainMenus menus { &bar };
    std::unique_ptr<Gui::MenuPresenter> presenter;
    std::unique_ptr<Gui::LanguageController> controller;

    // A translation in place of the engine's, when set.
    Translation::TranslateFunction translateOverride;
    // The desktop's message catalogs take part only when asked, so that a
    // scripted translation comes back as it was scripted.
    bool useCatalogs = false;
    bool unicodeMenus = true;
    QStringList statusLines;
    QList<bool> busy;
    QList<int> targets;
    QStringList opened;
    QList<QUrl> urls;
    QList<QStringList> mails; // target, body, attachment
    QStringList spoken;
    int windowRefreshes = 0;
    int sized = 0;
    int firstStartChoices = 0;

    static QPixmap picture(const Zelmar::ZelmarTranslator &component, const QString &id)
    {
        QPixmap pixmap;
        pixmap.loadFromData(component.LoadResPicture(id), "PNG");
        return pixmap;
    }

    explicit LanguageFixture(const QLocale &locale = QLocale::system())
    {
        component.setInteraction(&scripted);
        component.InitTranslator(QDir::currentPath() + u'/', QStringLiteral("Dravik"));
        texts = Localisation::InterfaceTexts::build(
            [this](int id) -> Result<QString> { return component.LoadResText(id); });
        languages = Translation::LanguageTable::fromResourceTexts(
            [this](int id) { return component.LoadResText(id); });
        presenter = std::make_unique<Gui::MenuPresenter>(
            [this](const QString &id) { return picture(component, id); });
        Gui::bindMainMenus(*presenter, menus, &bar, texts.menus());

        Gui::LanguageHost host;
        host.title = QStringLiteral("Dravik");
        host.version = QStringLiteral("0.1.0");
        host.languageFolder = component.LngFolder();
        host.programFolder = QDir::currentPath() + u'/';
        host.locale = locale;
        host.mailAddress = QStringLiteral("languages@dravik.example");
        host.messageBox
            = [this](const QString &prompt, int style) { return component.UniMsgBox(prompt, style); };
        host.translate = [this](Translation::TranslateCall &call) {
            return translateOverride ? translateOverride(call) : session.translateFunction()(call);
        };
        host.uiTexts = [this] { return component.UiTexts(); };
        host.speechTexts = [] { return Zelmar::Speech::defaultSpeechTexts(); };
        host.setSpeechTexts = [this](const QStringList &list) { component.speech().SetSpeechTexts(list); };
        host.setUiTexts = [this](const QStringList &ui, const QStringList &names, const QString &code) {
            component.SetUiTexts(ui, names, code);
        };
        host.resourceText = [this](int id) { return component.LoadResText(id); };
        host.captionCatalog = [this](const QString &code) {
            return useCatalogs ? Localisation::loadCaptionCatalog(code) : Localisation::CaptionCatalog();
        };
        host.homePage = [] { return QStringLiteral("https://dravik.example/"); };
        host.openFile = [this](const QString &path) { opened << path; };
        host.openUrl = [this](const QUrl &url) { urls << url; };
        host.contact = [this](const QString &target, const QString &body, const QString &attachment) {
            mails << QStringList { target, body, attachment };
        };
        host.speak = [this](const QString &text, const QString &code) { spoken << code + u':' + text; };
        host.setStatus = [this](const QString &line1, const QString &) { statusLines << line1; };
        host.setBusy = [this](bool on) { busy << on; };
        host.unicodeMenus = [this] { return unicodeMenus; };
        host.setUnicodeMenus = [this](bool on) { unicodeMenus = on; };
        host.refreshWindow = [this] { ++windowRefreshes; };
        host.selectTarget = [this](int position) { targets << position; };
        host.firstStartChoices = [this] { ++firstStartChoices; };
        host.sizeMainWindow = [this] { ++sized; };
        controller = std::make_unique<Gui::LanguageController>(std::move(host), texts, languages);
        controller->setMenuPresenter(presenter.get());
        controller->setStarted(true);
    }

    void init(int storedLanguage, bool firstRun = false)
    {
        controller->initLanguage(storedLanguage, firstRun, false, false);
    }

    QString folder() const { return component.LngFolder(); }
    QString file(const QString &name) const { return folder() + name + QStringLiteral(".lng"); }
    QString message(int n) const { return texts.message(n); }
    QString caption(int entry) const { return texts.menus().entry(entry).caption; }
};

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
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
