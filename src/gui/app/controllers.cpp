#include "app/controllers.h"

#include "app/commandtable.h"
#include "app/helpmenu.h"
#include "app/maincontroller.h"
#include "app/mainmenus.h"
#include "app/mainwindow.h"
#include "app/menurules.h"
#include "app/optionscontroller.h"
#include "app/splash.h"
#include "app/toolbarcontroller.h"
#include "clipboard/clipboardfeature.h"
#include "clipboard/clipboardwiring.h"
#include "clipboard/tipform.h"
#include "controls/unitext.h"
#include "document/documentcontroller.h"
#include "document/folderjobcontroller.h"
#include "document/languagepanel.h"
#include "document/statusdisplay.h"
#include "system/systemcontroller.h"
#include "system/systemwiring.h"

#include <QAction>

namespace Dravik::Gui {

using Localisation::Menu;
using Localisation::MenuItemRef;

namespace {

OptionsController::Effects optionEffects(MainWindow &w, const Controllers::Hooks &hooks, Controllers &parts)
{
    OptionsController::Effects effects;
    effects.topMost = [&w](bool on) {
        const bool visible = w.isVisible();
        w.setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (visible)
            w.show();
    };
    effects.refreshInterface = hooks.refreshInterface;
    effects.sizeWindow = hooks.sizeWindow;
    effects.keyboardHook = [&parts](bool on) {
        if (on)
            return parts.clipboard->installKeyHook();
        parts.clipboard->removeKeyHook();
        return true;
    };
    effects.setFileCodePage = [&w](int codePage) {
        for (int k = 1; k <= 2; ++k)
            w.box(k)->setFileCodepage(codePage);
    };
    effects.autostart = [&parts](bool on) { parts.system->setAutostart(on); };
    effects.srtAssociation = [&parts](bool on) { parts.system->setSrtAssociation(on); };
    return effects;
}

} // namespace

Controllers::Controllers(const DocumentHost &host, MainWindow &w, const Hooks &hooks)
{
    commands = std::make_unique<CommandTable>(*w.menus());
    const AppState *app = host.app;
    commands->setCommonRule([app](const MenuItemRef &item) {
        return itemAllowed(item, app->featuresRestricted, app->translationRunning);
    });
    status = std::make_unique<StatusDisplay>(
        host, StatusDisplay::View { w.statusLine(1), w.statusBar(1), w.statusLine(2), w.statusBar(2) });
    documents = std::make_unique<DocumentController>(
        host, DocumentView { w.sourceBox(), w.translationBox(), w.pathLine(1), w.pathLine(2) }, *status);
    folderJobs = std::make_unique<FolderJobController>(host, *status, *documents);
    using Indicator = MainWindow::Indicator;
    LanguagePanel::View languageView { &w, [&w](int p) { return w.flag(p); }, MainWindow::kFlagCount,
        w.indicator(Indicator::InterfaceFlag), w.indicator(Indicator::Clipboard),
        w.indicator(Indicator::Source), w.indicator(Indicator::Targets), w.indicator(Indicator::TargetFlag),
        w.targetCount(), w.sourceBox() };
    languages = std::make_unique<LanguagePanel>(host, languageView, *status);
    languages->onFilesDropped
        = [this](int p, const QStringList &files) { folderJobs->dropCommand(p, files); };
    options = std::make_unique<OptionsController>(host, optionEffects(w, hooks, *this));
    toolbar = std::make_unique<ToolbarController>(*w.toolbar(), *commands, *host.component);
    toolbar->translationRunning = [app] { return app->translationRunning; };
    toolbar->charactersWord = [host] { return host.messageText(33); };
    clipboard = makeClipboardFeature(*documents, *status, host, hooks.menuText);
    system = makeSystemController(host, w, *status, *clipboard);
    QObject::connect(status.get(), &StatusDisplay::shutdownDue, &w, &QWidget::close);

    documents->addCommands(*commands);
    folderJobs->addCommands(*commands);
    languages->addCommands(*commands, *w.menus());
    options->addCommands(*commands, *w.menus());
    addHelpAndToolsCommands(*commands, host, hooks.appVersion, w.settingsPicture());
    addSystemCommands(*commands, *system);
    ClipboardFeature *clip = clipboard.get();
    commands->add({
        { Menu::ClipBoard, -1, -1, [clip](int, bool) { clip->clipboardTranslate(true); },
            [hooks](int) { return hooks.clipboardAvailable(); } },
        { Menu::F, Localisation::menuItemCount(Menu::F) - 1, Localisation::menuItemCount(Menu::F) - 1,
            [&w](int, bool) { w.close(); } },
        // The speech options' check marks are kept; their commands come with speech.
        { Menu::TTS, 5, 8, nullptr, [](int) { return false; },
            [host](int k) { return host.settings->speech[k - 5]; } },
        // Submenus that wait while a job runs.
        { Menu::TagHTML, -1, -1, nullptr },
        { Menu::Proglanguage, -1, -1, nullptr },
        { Menu::LngFile, -1, -1, nullptr },
    });
}

DocumentHost hostOf(MainController &main)
{
    DocumentHost host { main.component(), &main.app(), &main.document(), &main.settings(), &main.languages(),
        main.window() };
    MainController *self = &main;
    host.settingsFile = [self] { return self->settingsFile(); };
    host.messageText = [self](int n) { return self->messageText(n); };
    host.caption = [self](const MenuItemRef &item) {
        const QAction *action = self->window()->menus()->item(item);
        return action ? action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) : QString();
    };
    host.playSound = [self](const QString &name) { self->playSound(name); };
    host.refresh = [self] { self->refresh(); };
    host.showMainWindow = [self] { self->showMainWindow(); };
    host.openOnDesktop = [self](const QUrl &url) { return self->openOnDesktop(url); };
    host.saveSettings = [self] { self->saveSettings(); };
    host.clipboardHasText = [self] { return self->clipboardHasText(); };
    host.leaveStartupNote = [self](const QString &note) { self->leaveStartupNote(note); };
    return host;
}

Controllers::~Controllers()
{
    // The clipboard feature and the toolbar use the others; the language panel
    // removes its event filters from the window's flags.
    system.reset();
    clipboard.reset();
    toolbar.reset();
    languages.reset();
    folderJobs.reset();
    documents.reset();
    status.reset();
    options.reset();
    commands.reset();
}

} // namespace Dravik::Gui
