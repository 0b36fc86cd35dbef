#include "app/systemwiring.h"

#include "app/mainwindow.h"
#include "clipboard/clipboardfeature.h"
#include "commands/commandtable.h"
#include "commands/mainmenus.h"
#include "document/documentcontroller.h"
#include "document/statusdisplay.h"
#include "engine/interaction.h"
#include "engine/zelmartranslator.h"
#include "services/desktop.h"
#include "services/desktoppages.h"
#include "services/programshell.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/texts.h"
#include "settings/ini.h"
#include "settings/settingkeys.h"
#include "system/systemcontroller.h"
#include "translation/languagetable.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

namespace Dravik::Gui {

using Localisation::CommandId;
using Localisation::Menu;

QString startupProgramPath()
{
    const QString folder = QCoreApplication::applicationDirPath();
    for (const QString &candidate :
        { folder + QStringLiteral("/dravik"), folder + QStringLiteral("/../../bin/dravik") }) {
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return QCoreApplication::applicationFilePath();
}

std::unique_ptr<SystemController> makeSystemController(
    const DocumentServices &services, MainWindow &window, StatusDisplay &status, ClipboardFeature &clipboard)
{
    Zelmar::ZelmarTranslator *component = &services.component;
    RunState *run = &services.run;
    SettingsStore *settings = &services.settings;
    const Texts *texts = &services.texts;
    Desktop *desktop = &services.desktop;
    ProgramShell *shell = &services.shell;
    const Translation::LanguageTable *languages = &services.languages;
    SystemController::Host h;
    h.appTitle = texts->title();
    h.appVersion = QStringLiteral(DRAVIK_VERSION);
    h.settingsFile = [settings] { return settings->file(); };
    h.programPath = startupProgramPath();
    h.component = component;
    h.window = &window;
    h.trayMenu = window.menus()->menu(Menu::PopUp);
    h.messageText = texts->byNumber();
    h.msgBox = [component](const QString &prompt, int style) { return component->UniMsgBox(prompt, style); };
    h.statusLine = [&status] { return status.line1(); };
    h.secondStatusLine = [&status] { return status.line2(); };
    h.setStatusLine = [&status](const QString &text) { status.setStatus(text, 0, status.line2()); };
    h.shareText = [run] { return run->app().jobError; };
    h.setShareText = [run](const QString &text) { run->app().jobError = text; };
    h.busyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    h.translationRunning = [run] { return run->busy(); };
    h.trayNotice = [texts] { return texts->title(); };
    h.showWindow = [shell] { shell->showMainWindow(); };
    h.closeWindow = [&window] { window.close(); };
    h.windowIcon = [&window] { return window.windowIcon(); };
    h.clipboardHasText = [run] { return run->app().clipboardHasText; };
    h.translateClipboard = [&clipboard] { clipboard.clipboardTranslate(true); };
    const auto interfaceLanguage = [settings, languages]() -> const Translation::LanguageRecord * {
        const int p = settings->state().interfaceLanguage;
        if (p < 0 || p >= languages->positionCount())
            return nullptr;
        return &languages->atPosition(p);
    };
    h.interfaceLanguageName = [interfaceLanguage] {
        const Translation::LanguageRecord *record = interfaceLanguage();
        return record ? record->englishName : QStringLiteral("English");
    };
    h.interfaceLanguageCode = [interfaceLanguage] {
        const Translation::LanguageRecord *record = interfaceLanguage();
        return record ? record->code : QStringLiteral("en");
    };
    h.donate = [component, settings, &window] {
        component->ShowDonate(&window);
        settings->write(QStringLiteral(DRAVIK_VERSION), QStringLiteral("-1"));
    };
    h.openUrl = [desktop](const QUrl &url) { return desktop->open(url); };
    h.aboutOnTop = [settings] { return settings->option(Settings::ShowOnTop); };
    return std::make_unique<SystemController>(std::move(h));
}

void addSystemCommands(CommandTable &commands, SystemController &system)
{
    SystemController *s = &system;
    const auto page = [s](CommandId command) {
        return [s, command](int, bool) {
            s->openHelpPage(helpPageAddress(homePageAddress(s->settingsFile()), command));
        };
    };
    commands.add({
        { CommandId::HelpContents, page(CommandId::HelpContents) },
        { CommandId::HelpLinks, page(CommandId::HelpLinks) },
        { CommandId::HelpHomePage, page(CommandId::HelpHomePage) },
        { CommandId::HelpContribute, page(CommandId::HelpContribute) },
        { CommandId::HelpVersionCheck, [s](int, bool) { s->checkVersion(true); } },
        { CommandId::HelpMail, [s](int, bool) { s->contact(QString::fromLatin1(kMakerMail)); } },
        { CommandId::HelpAbout, [s](int, bool) { s->showAbout(); } },
        // The tray menu: Show, Exit, About, and the clipboard while it holds text.
        { CommandId::TrayShow, [s](int k, bool) { s->tray()->runItem(k); } },
        { CommandId::TrayExit, [s](int k, bool) { s->tray()->runItem(k); } },
        { CommandId::TrayAbout, [s](int k, bool) { s->tray()->runItem(k); } },
        { CommandId::TrayClipboard, [s](int k, bool) { s->tray()->runItem(k); },
            [s](int) { return s->clipboardHasText(); } },
    });
}

} // namespace Dravik::Gui
