/*
 * Connects the main window to the system controller. It finds the start-up program and adapts the
 * window, status display, clipboard feature and program shell to the SystemWindow interface that
 * the controller calls back. It then builds the controller from the document services and
 * registers the Help and tray commands. makeSystemController needs the adapter from
 * makeSystemWindow as the window around it. addSystemCommands needs the finished controller, whose
 * address its handlers keep.
 */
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
    // The program beside this one is tried before the bin folder two levels up. The first
    // executable candidate wins, and its path is resolved to a canonical one.
    for (const QString &candidate :
        { folder + QStringLiteral("/dravik"), folder + QStringLiteral("/../../bin/dravik") }) {
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    }
    // When neither candidate is found, this program's own file is used.
    return QCoreApplication::applicationFilePath();
}

namespace {

// The system side's view of the main window.
class MainSystemWindow : public SystemWindow
{
public:
    MainSystemWindow(
        MainWindow &window, StatusDisplay &status, ClipboardFeature &clipboard, ProgramShell &shell)
        : m_window(window)
        , m_status(status)
        , m_clipboard(clipboard)
        , m_shell(shell)
    {
    }

    QString statusLine() const override { return m_status.line1(); }
    // Only the first status line changes; the current second line is passed back unchanged.
    void setStatusLine(const QString &text) override { m_status.setStatus(text, 0, m_status.line2()); }
    // The window's close request, with the save question.
    void endProgram() override { m_window.close(); }
    QString secondStatusLine() const override { return m_status.line2(); }
    void showWindow() override { m_shell.showMainWindow(); }
    QIcon windowIcon() const override { return m_window.windowIcon(); }
    void translateClipboard() override { m_clipboard.clipboardTranslate(true); }
    QStringList languageFileInfo() const override { return m_shell.languageFileInfo(); }
    void editLanguageFile() override { m_shell.editLanguageFile(); }

private:
    MainWindow &m_window;
    StatusDisplay &m_status;
    ClipboardFeature &m_clipboard;
    ProgramShell &m_shell;
};

} // namespace

std::unique_ptr<SystemWindow> makeSystemWindow(
    MainWindow &window, StatusDisplay &status, ClipboardFeature &clipboard, ProgramShell &shell)
{
    return std::make_unique<MainSystemWindow>(window, status, clipboard, shell);
}

std::unique_ptr<SystemController> makeSystemController(
    const DocumentServices &services, MainWindow &window, SystemWindow &around)
{
    // The version text comes from the DRAVIK_VERSION build definition. The window's pop-up menu is
    // passed along with the services.
    return std::make_unique<SystemController>(
        SystemServices { services.component, services.run, services.settings, services.languages,
            services.texts, services.desktop, QStringLiteral(DRAVIK_VERSION), startupProgramPath(), &window,
            window.menus()->menu(Menu::PopUp) },
        around);
}

void addSystemCommands(CommandTable &commands, SystemController &system)
{
    // The handlers keep a raw pointer, so the controller must live as long as the command table's
    // entries.
    SystemController *s = &system;
    // page(c) makes a handler that opens the help page for c under the home page address derived
    // from the settings file. That address is worked out each time the command runs, not when the
    // command is registered.
    const auto page = [s](CommandId command) {
        return [s, command](int, bool) {
            s->openHelpPage(helpPageAddress(homePageAddress(s->settingsFile()), command));
        };
    };
    // Each tray entry passes its item index k to the tray, which picks the action. Only the
    // clipboard entry has an enabled test, which checks whether the clipboard holds text.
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
