#include "app/controllers.h"

#include "app/helpmenu.h"
#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "app/optionscontroller.h"
#include "app/splash.h"
#include "app/systemwiring.h"
#include "app/toolbarcontroller.h"
#include "clipboard/clipboardfeature.h"
#include "clipboard/clipboardwiring.h"
#include "clipboard/tipform.h"
#include "commands/commandtable.h"
#include "commands/mainmenus.h"
#include "commands/menurules.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"
#include "document/documentcontroller.h"
#include "document/folderjobcontroller.h"
#include "document/languagepanel.h"
#include "document/statusdisplay.h"
#include "editing/editingcontroller.h"
#include "editing/rowsync.h"
#include "engine/zelmartranslator.h"
#include "localisation/captioncatalog.h"
#include "speech/speechcontroller.h"
#include "speech/speechtools.h"
#include "subtitle/formatregistry.h"
#include "system/systemcontroller.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>

namespace Dravik::Gui {

using Localisation::CommandId;
using Localisation::MenuItemRef;

namespace {

SpeechHost speechHost(
    const DocumentHost &host, MainWindow &w, const Controllers::Hooks &hooks, Controllers &parts)
{
    SpeechHost speech;
    AppState *app = host.app;
    Document *document = host.document;
    speech.featuresRestricted = [app] { return app->featuresRestricted; };
    speech.beep = hooks.beep ? hooks.beep : [] { QApplication::beep(); };
    speech.textBox = [&w](int k) { return w.box(k); };
    speech.fileName = [document](int k) { return document->path(k); };
    speech.translationRunning = [app] { return app->translationRunning; };
    speech.setTranslationRunning = [app, host](bool on) {
        app->translationRunning = on;
        host.refresh();
    };
    StatusDisplay *status = parts.status.get();
    speech.statusText = [status] { return status->line1(); };
    speech.statusWidth = [status] { return status->lineWidth(); };
    speech.setStatus = [status](const QString &text, int barWidth) {
        status->setStatus(text, qMax(0, barWidth), QStringLiteral("|"));
    };
    speech.setStatusLine2 = [status](const QString &text) { status->setLine2(text); };
    speech.setBusyPointer = [&w](bool busy) {
        if (busy)
            w.setCursor(Qt::BusyCursor);
        else
            w.unsetCursor();
    };
    CommandTable *commands = parts.commands.get();
    speech.menuChanged = [commands] { commands->refresh(); };
    // The spoken word's row is brought into view in the other box too.
    speech.syncRows = [&parts](int k) {
        if (parts.editing)
            parts.editing->syncRows(k, false);
    };
    speech.clearRowOffsets = [&parts] {
        if (parts.editing)
            parts.editing->rowSync()->clearAddedEntries();
    };
    speech.checkMarks = &host.settings->speech;
    return speech;
}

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

EditingHost editingHost(
    const DocumentHost &host, MainWindow &w, const Controllers::Hooks &hooks, Controllers &parts)
{
    EditingHost editing;
    editing.window = &w;
    editing.source = w.sourceBox();
    editing.translated = w.translationBox();
    editing.interaction = host.component->interaction();
    editing.messageText = host.messageText;
    editing.menuText = hooks.menuText;
    editing.appTitle = [title = hooks.appTitle] { return title; };
    editing.settingsFile = host.settingsFile;
    editing.rowSyncOff = [host] { return host.option(Settings::NoRowSynchronisation); };
    editing.translationRunning = [host] { return host.busy(); };
    // A cancelled translation, or a folder job stopping after one, rewrites
    // the boxes: those texts are no steps of the user's history.
    editing.recordingSuspended = [documents = parts.documents.get()] { return documents->cancelled(); };
    editing.speechReading = [&parts] { return parts.speech && parts.speech->reading(); };
    editing.clipboardHasText = host.clipboardHasText;
    // Keys and clicks in the boxes refresh the command states only; the whole
    // window follows after the commands.
    editing.fixMnuEdit = [&parts] {
        if (parts.commands)
            parts.commands->refresh();
    };
    editing.fixMnu = host.refresh;
    Settings::SettingsState *settings = host.settings;
    editing.fontName = [settings] { return settings->fontName; };
    editing.fontSize = [settings] { return settings->fontSize; };
    editing.setTextFont = [settings](const QString &name, int size) {
        settings->fontName = name;
        settings->fontSize = size;
    };
    editing.fontList = [] { return QFontDatabase::families(); };
    UniLabel *tipLine = w.tipLine();
    editing.showHint = [tipLine, pause = hooks.pauseTips](const QString &text, const QString &fontName) {
        QFont font(fontName);
        font.setPointSize(12);
        font.setBold(false);
        tipLine->setFont(font);
        tipLine->setText(text);
        if (pause)
            pause();
    };
    // A translation not saved yet is of the source's kind.
    editing.boxFormat = [documents = host.document](int box) {
        const QString path = documents->path(box);
        return Subtitle::formatIdForPath(path.isEmpty() ? documents->path(1) : path);
    };
    editing.tagColors = [settings] { return settings->tagColors; };
    editing.setTagColors = [settings](const Editing::TagColors &colors) { settings->tagColors = colors; };
    return editing;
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
    languages->onUnreachableItems = hooks.markLanguageItems;
    QObject::connect(&w, &MainWindow::firstPaint, languages.get(), &LanguagePanel::windowPainted);
    options = std::make_unique<OptionsController>(host, optionEffects(w, hooks, *this));
    toolbar = std::make_unique<ToolbarController>(*w.toolbar(), *commands, *host.component);
    toolbar->translationRunning = [app] { return app->translationRunning; };
    toolbar->charactersWord = [host] { return host.messageText(33); };
    clipboard = makeClipboardFeature(*documents, *status, host, hooks.menuText);
    system = makeSystemController(host, w, *status, *clipboard);
    QObject::connect(status.get(), &StatusDisplay::shutdownDue, &w, &QWidget::close);
    editing = std::make_unique<EditingController>(editingHost(host, w, hooks, *this));
    EditingController *edit = editing.get();
    // A new document starts both histories over; a translation's result is
    // one change of the translated box and brings the boxes onto one entry.
    documents->documentStarted = [edit] { edit->reset(); };
    documents->resynchronise = [edit](const QString &sourcePath) { edit->findScrollDiffIni(sourcePath); };
    documents->translationShown = [edit](const QString &scrollKey) {
        if (!edit->recordingSuspended())
            edit->record(2);
        if (!scrollKey.isEmpty())
            edit->findScrollDiffIni(scrollKey);
    };
    speech = std::make_unique<SpeechController>(*host.component, speechHost(host, w, hooks, *this));
    // The box a translation filled is read in the language it was translated into.
    documents->translationEnded
        = [sp = speech.get(), &w] { sp->setLastSpokenText(w.box(sp->boxToRead())->text()); };
    speechTools = std::make_unique<SpeechTools>(*host.component, SpeechToolsHost { [&w] { return &w; } });

    documents->addCommands(*commands);
    folderJobs->addCommands(*commands);
    languages->addCommands(*commands, *w.menus());
    options->addCommands(*commands);
    addHelpAndToolsCommands(*commands, host, hooks.appVersion, w.settingsPicture());
    addSystemCommands(*commands, *system);
    // The Edit menu and "Format Text" are the editing controller's.
    const auto editRow = [edit, app](CommandId id, EditingController::EditItem k) {
        return CommandRow { id, [edit, k](int, bool) { edit->editCommand(k); },
            [edit, app, k](int) { return !app->translationRunning && edit->editEnabled(k); } };
    };
    const auto tagRow = [edit](CommandId id, EditingController::TagItem k) {
        return CommandRow { id, [edit, k](int, bool) { edit->tagCommand(k); },
            [edit, k](int) { return edit->tagEnabled(k); } };
    };
    using Edit = EditingController;
    commands->add({
        editRow(CommandId::EditUndo, Edit::Undo),
        editRow(CommandId::EditRedo, Edit::Redo),
        editRow(CommandId::EditCut, Edit::Cut),
        editRow(CommandId::EditCopy, Edit::Copy),
        editRow(CommandId::EditPaste, Edit::Paste),
        editRow(CommandId::EditSelectAll, Edit::SelectAll),
        editRow(CommandId::EditFind, Edit::Find),
        editRow(CommandId::EditFindNext, Edit::FindNext),
        editRow(CommandId::EditReplace, Edit::Replace),
        tagRow(CommandId::FormatTextColor, Edit::TextColor),
        tagRow(CommandId::FormatPreviousColor, Edit::PreviousColor),
        tagRow(CommandId::FormatItalic, Edit::Italic),
        tagRow(CommandId::FormatBold, Edit::Bold),
        tagRow(CommandId::FormatUnderline, Edit::Underline),
        tagRow(CommandId::FormatRemoveTags, Edit::RemoveTags),
    });
    ClipboardFeature *clip = clipboard.get();
    SpeechController *sp = speech.get();
    // Speech: the four commands, then the four check items kept in the settings.
    const auto speechCommand = [sp](CommandId id) {
        return CommandRow { id, [sp](int k, bool) { sp->command(k); }, [sp](int k) { return sp->enabled(k); },
            nullptr, [sp](int k) { sp->refused(k); } };
    };
    const auto speechCheck = [sp](CommandId id) {
        return CommandRow { id, [sp](int k, bool) { sp->command(k); }, [sp](int k) { return sp->enabled(k); },
            [sp](int k) { return sp->checked(k); } };
    };
    const auto tool = [tools = speechTools.get()](int k, bool) { tools->command(k); };
    commands->add({
        { CommandId::ClipboardTranslate, [clip](int, bool) { clip->clipboardTranslate(true); },
            [hooks](int) { return hooks.clipboardAvailable(); } },
        { CommandId::FileExit, [&w](int, bool) { w.close(); } },
        speechCommand(CommandId::SpeechRead),
        speechCommand(CommandId::SpeechPause),
        speechCommand(CommandId::SpeechStop),
        speechCommand(CommandId::SpeechRecord),
        speechCheck(CommandId::SpeechSaveWhileReading),
        speechCheck(CommandId::SpeechReadSource),
        speechCheck(CommandId::SpeechOwnVoice),
        speechCheck(CommandId::SpeechEncodeMp3),
        { CommandId::ToolsEncodeWav, tool },
        { CommandId::ToolsDecodeMp3, tool },
        { CommandId::ToolsPlayer, tool },
        { CommandId::ToolsRefreshRates, tool },
        // Submenus that wait while a job runs.
        { CommandId::FormatMenu, nullptr },
        { CommandId::InterfaceLanguageMenu, nullptr },
        { CommandId::LanguageFileMenu, nullptr },
    });
}

DocumentHost hostOf(MainController &main)
{
    DocumentHost host { main.component(), &main.app(), &main.document(), &main.settings(), &main.languages(),
        main.window() };
    MainController *self = &main;
    host.settingsFile = [self] { return self->settingsFile(); };
    host.messageText = [self](int n) { return self->messageText(n); };
    host.caption = [self](CommandId command) {
        const Localisation::CommandDefinition *definition = Localisation::findCommand(command);
        const QAction *action = definition ? self->window()->menus()->item(definition->item()) : nullptr;
        if (!action)
            return QString();
        // Without the shown "...", which a dialog title adds itself when it wants one.
        QString caption = Localisation::withoutAccessKeys(action->text().section(QLatin1Char('\t'), 0, 0));
        while (caption.endsWith(u'.') || caption.endsWith(u' ') || caption.endsWith(QChar(0x2026)))
            caption.chop(1);
        return caption;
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
    // The editing controller watches the boxes' documents.
    editing.reset();
    // The clipboard feature, speech and the toolbar use the others; the language
    // panel removes its event filters from the window's flags.
    speechTools.reset();
    speech.reset();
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
