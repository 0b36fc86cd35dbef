#include "app/systemwiring.h"

#include "app/mainwindow.h"
#include "clipboard/clipboardfeature.h"
#include "commands/commandtable.h"
#include "commands/mainmenus.h"
#include "document/statusdisplay.h"
#include "engine/interaction.h"
#include "engine/zelmartranslator.h"
#include "services/desktoppages.h"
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
    const DocumentHost &host, MainWindow &window, StatusDisplay &status, ClipboardFeature &clipboard)
{
    SystemController::Host h;
    h.appTitle = QStringLiteral("Dravik");
    h.appVersion = QStringLiteral(DRAVIK_VERSION);
    h.settingsFile = host.settingsFile;
    h.programPath = startupProgramPath();
    h.component = host.component;
    h.window = &window;
    h.trayMenu = window.menus()->menu(Menu::PopUp);
    h.messageText = host.messageText;
    h.msgBox = [host](const QString &prompt, int style) { return host.component->UniMsgBox(prompt, style); };
    h.statusLine = [&status] { return status.line1(); };
    h.secondStatusLine = [&status] { return status.line2(); };
    h.setStatusLine = [&status](const QString &text) { status.setStatus(text, 0, status.line2()); };
    h.shareText = [host] { return host.app->jobError; };
    h.setShareText = [host](const QString &text) { host.app->jobError = text; };
    h.busyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    h.translationRunning = [host] { return host.app->translationRunning; };
    h.trayNotice = [] { return QStringLiteral("Dravik"); };
    h.showWindow = host.showMainWindow;
    h.closeWindow = [&window] { window.close(); };
    h.windowIcon = [&window] { return window.windowIcon(); };
    h.clipboardHasText = host.clipboardHasText;
    h.translateClipboard = [&clipboard] { clipboard.clipboardTranslate(true); };
    const auto interfaceLanguage = [host]() -> const Translation::LanguageRecord * {
        const int p = host.settings->interfaceLanguage;
        if (!host.languages || p < 0 || p >= host.languages->positionCount())
            return nullptr;
        return &host.languages->atPosition(p);
    };
    h.interfaceLanguageName = [interfaceLanguage] {
        const Translation::LanguageRecord *record = interfaceLanguage();
        return record ? record->englishName : QStringLiteral("English");
    };
    h.interfaceLanguageCode = [interfaceLanguage] {
        const Translation::LanguageRecord *record = interfaceLanguage();
        return record ? record->code : QStringLiteral("en");
    };
    h.donate = [host, &window] {
        host.component->ShowDonate(&window);
        Settings::iniWrite(host.settingsFile(), Settings::SettingsSection, QStringLiteral(DRAVIK_VERSION),
            QStringLiteral("-1"));
    };
    h.openUrl = host.openOnDesktop;
    h.aboutOnTop = [host] { return host.option(Settings::ShowOnTop); };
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
