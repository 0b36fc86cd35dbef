/*
 * Builds every controller of the main window in dependency order, connects their signals, and
 * fills the command table with their rows; the destructor tears them down in a set order. Three
 * small adapter classes give the editing, speech and options controllers their view of the window.
 * The adapters hold a reference to the Controllers object and read its members at each call, so
 * they also see controllers created after them. Command rows are added last, once every controller
 * they call exists.
 */
#include "app/controllers.h"

#include "app/helpmenu.h"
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
#include "services/programshell.h"
#include "services/runstate.h"
#include "speech/speechcontroller.h"
#include "speech/speechtools.h"
#include "system/systemcontroller.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>

namespace Dravik::Gui {

using Localisation::CommandId;
using Localisation::MenuItemRef;

namespace {

// The editing side's view of the window, made of the other controllers.
class MainEditingWindow : public EditingWindow
{
public:
    // Holds references only. The parts must outlive it, which the destructor's order keeps,
    // because this adapter is reset after the editing controller.
    MainEditingWindow(Controllers &parts, ProgramShell &shell)
        : m_parts(parts)
        , m_shell(shell)
    {
    }

    // A cancelled translation, or a folder job stopping after one, rewrites
    // the boxes: those texts are no steps of the user's history.
    bool recordingSuspended() const override { return m_parts.documents->cancelled(); }
    // Speech is created after the editing controller, so until then this reports not reading.
    bool speechReading() const override { return m_parts.speech && m_parts.speech->reading(); }
    // Keys and clicks in the boxes refresh the command states only; the whole
    // window follows after the commands.
    void refreshCommands() override { m_parts.commands->refresh(); }
    void showHint(const QString &text, const QString &fontName) override { m_shell.showHint(text, fontName); }
    QStringList fontFamilies() const override { return QFontDatabase::families(); }

private:
    Controllers &m_parts;
    ProgramShell &m_shell;
};

// The speech side's view of the window: the status lines and the editing side's rows.
class MainSpeechWindow : public SpeechWindow
{
public:
    explicit MainSpeechWindow(Controllers &parts)
        : m_parts(parts)
    {
    }

    QString statusText() const override { return m_parts.status->line1(); }
    int statusWidth() const override { return m_parts.status->lineWidth(); }
    void setStatus(const QString &text, int barWidth) override
    {
        // A negative bar width is clamped to 0.
        m_parts.status->setStatus(text, qMax(0, barWidth), QStringLiteral("|"));
    }
    void setStatusLine2(const QString &text) override { m_parts.status->setLine2(text); }
    // The spoken word's row is brought into view in the other box too.
    void syncRows(int box) override
    {
        // The destructor resets the editing controller first, so speech calls arriving afterwards
        // find it null and do nothing.
        if (m_parts.editing)
            m_parts.editing->syncRows(box, false);
    }
    void clearRowOffsets() override
    {
        if (m_parts.editing)
            m_parts.editing->rowSync()->clearAddedEntries();
    }
    void refreshCommands() override { m_parts.commands->refresh(); }

private:
    Controllers &m_parts;
};

// What switching an option does to the window and the other parts.
class MainOptionEffects : public OptionsController::Effects
{
public:
    MainOptionEffects(MainWindow &window, ProgramShell &shell, Controllers &parts)
        : m_window(window)
        , m_shell(shell)
        , m_parts(parts)
    {
    }

    void setTopMost(bool on) override
    {
        const bool visible = m_window.isVisible();
        // Changing the window flags hides a shown window, so it is shown again only if it was
        // visible before.
        m_window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (visible)
            m_window.show();
    }
    void refreshInterface() override { m_shell.refreshInterface(); }
    void sizeWindow() override { m_shell.sizeWindow(); }
    bool setKeyboardHook(bool on) override
    {
        // Installing can fail and reports it; removing always reports success.
        if (on)
            return m_parts.clipboard->installKeyHook();
        m_parts.clipboard->removeKeyHook();
        return true;
    }
    void setFileCodePage(int codePage) override
    {
        // Both boxes, 1 and 2, take the same code page.
        for (int k = 1; k <= 2; ++k)
            m_window.box(k)->setFileCodepage(codePage);
    }
    void setAutostart(bool on) override { m_parts.system->setAutostart(on); }
    void setSrtAssociation(bool on) override { m_parts.system->setSrtAssociation(on); }

private:
    MainWindow &m_window;
    ProgramShell &m_shell;
    Controllers &m_parts;
};

} // namespace

Controllers::Controllers(const DocumentServices &services, MainWindow &w)
{
    // The table comes first, because the toolbar and every addCommands call below need it.
    commands = std::make_unique<CommandTable>(*w.menus());
    const AppState *app = &services.run.app();
    // The rule holds a pointer to the run state's app record, so each refresh reads its current
    // restriction and translation flags. That state must outlive the table.
    commands->setCommonRule([app](const MenuItemRef &item) {
        return itemAllowed(item, app->featuresRestricted, app->translationRunning);
    });
    // The status display is built before the document, folder, language and clipboard parts, which
    // all take it.
    status = std::make_unique<StatusDisplay>(services.component, services.run, services.document,
        services.texts, services.sounds, services.shell,
        StatusDisplay::View { w.statusLine(1), w.statusBar(1), w.statusLine(2), w.statusBar(2) });
    documents = std::make_unique<DocumentController>(
        services, DocumentView { w.sourceBox(), w.translationBox(), w.pathLine(1), w.pathLine(2) }, *status);
    folderJobs = std::make_unique<FolderJobController>(services, *status, *documents);
    using Indicator = MainWindow::Indicator;
    QList<UniLabel *> flags;
    // Flags are gathered in position order, from 0 to kFlagCount - 1.
    for (int p = 0; p < MainWindow::kFlagCount; ++p)
        flags << w.flag(p);
    LanguagePanel::View languageView { &w, flags, w.indicator(Indicator::InterfaceFlag),
        w.indicator(Indicator::Clipboard), w.indicator(Indicator::Source), w.indicator(Indicator::Targets),
        w.indicator(Indicator::TargetFlag), w.targetCount(), w.sourceBox() };
    languages = std::make_unique<LanguagePanel>(services, languageView, *status);
    // Dropped files reach the folder job controller with the index the panel reports.
    QObject::connect(languages.get(), &LanguagePanel::filesDropped, folderJobs.get(),
        [jobs = folderJobs.get()](int p, const QStringList &files) { jobs->dropCommand(p, files); });
    QObject::connect(&w, &MainWindow::firstPaint, languages.get(), &LanguagePanel::windowPainted);
    // The option effects take this object, so they reach clipboard and system, which are created
    // later, only when an option is switched.
    optionEffects = std::make_unique<MainOptionEffects>(w, services.shell, *this);
    options = std::make_unique<OptionsController>(
        services.run, services.settings, services.document, *optionEffects);
    toolbar = std::make_unique<ToolbarController>(
        *w.toolbar(), *commands, services.component, services.run, services.texts);
    clipboard = makeClipboardFeature(*documents, *status, services);
    systemWindow = makeSystemWindow(w, *status, *clipboard, services.shell);
    system = makeSystemController(services, w, *systemWindow);
    // A due shutdown closes the main window.
    QObject::connect(status.get(), &StatusDisplay::shutdownDue, &w, &QWidget::close);
    editingWindow = std::make_unique<MainEditingWindow>(*this, services.shell);
    editing = std::make_unique<EditingController>(
        EditingServices { &w, w.sourceBox(), w.translationBox(), *services.component.interaction(),
            services.texts, services.run, services.settings, services.document, *editingWindow });
    EditingController *edit = editing.get();
    // A new document starts both histories over; a translation's result is
    // one change of the translated box and brings the boxes onto one entry.
    QObject::connect(documents.get(), &DocumentController::documentStarted, edit, [edit] { edit->reset(); });
    QObject::connect(documents.get(), &DocumentController::resynchronise, edit,
        [edit](const QString &sourcePath) { edit->findScrollDiffIni(sourcePath); });
    QObject::connect(
        documents.get(), &DocumentController::translationShown, edit, [edit](const QString &scrollKey) {
            // A cancelled translation records no step, and an empty scroll key skips the lookup.
            if (!edit->recordingSuspended())
                edit->record(2);
            if (!scrollKey.isEmpty())
                edit->findScrollDiffIni(scrollKey);
        });
    // The speech adapter reads status and editing through this object; editing already exists at
    // this point.
    speechWindow = std::make_unique<MainSpeechWindow>(*this);
    speech = std::make_unique<SpeechController>(services.component,
        SpeechServices { w.sourceBox(), w.translationBox(), services.run, services.document,
            services.settings, services.sounds, *speechWindow });
    // The box a translation filled is read in the language it was translated into.
    QObject::connect(documents.get(), &DocumentController::translationEnded, speech.get(),
        [sp = speech.get(), &w] { sp->setLastSpokenText(w.box(sp->boxToRead())->text()); });
    speechTools = std::make_unique<SpeechTools>(services.component, &w);

    // A row for an item replaces any earlier row for it, so the order of these calls and of the
    // add calls below decides which controller owns an item.
    documents->addCommands(*commands);
    folderJobs->addCommands(*commands);
    languages->addCommands(*commands, *w.menus());
    options->addCommands(*commands);
    addHelpAndToolsCommands(*commands, services.component, &w, services.settings, services.desktop,
        QStringLiteral(DRAVIK_VERSION), w.settingsPicture());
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
        // The four speech commands carry a refusal for a disabled choice and no check mark. The
        // four check items show the speech controller's check state instead.
        return CommandRow { id, [sp](int k, bool) { sp->command(k); }, [sp](int k) { return sp->enabled(k); },
            nullptr, [sp](int k) { sp->refused(k); } };
    };
    const auto speechCheck = [sp](CommandId id) {
        return CommandRow { id, [sp](int k, bool) { sp->command(k); }, [sp](int k) { return sp->enabled(k); },
            [sp](int k) { return sp->checked(k); } };
    };
    // The four tools share one command, which the item index tells apart.
    const auto tool = [tools = speechTools.get()](int k, bool) { tools->command(k); };
    // Clipboard translation is enabled only while the app reports the clipboard as available, and
    // exit closes the window. The submenu rows have no command, so the common rule alone decides
    // whether they are enabled.
    commands->add({
        { CommandId::ClipboardTranslate, [clip](int, bool) { clip->clipboardTranslate(true); },
            [app](int) { return app->clipboardAvailable; } },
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

// The explicit resets set the teardown order whatever the member declaration order is. Each part
// goes before the parts it refers to.
Controllers::~Controllers()
{
    // The editing controller watches the boxes' documents.
    editing.reset();
    // The clipboard feature, speech and the toolbar use the others; the language
    // panel removes its event filters from the window's flags.
    speechTools.reset();
    speech.reset();
    // Each adapter outlives the controller that holds it: speechWindow goes after speech, and
    // editingWindow after editing.
    speechWindow.reset();
    editingWindow.reset();
    // The system controller goes before the system window it was built with, which goes before the
    // clipboard feature it was built from.
    system.reset();
    systemWindow.reset();
    clipboard.reset();
    toolbar.reset();
    languages.reset();
    folderJobs.reset();
    documents.reset();
    // Status outlives the document, folder, language and clipboard parts that keep it.
    status.reset();
    options.reset();
    // Option effects outlive the options controller that calls them. The command table goes last,
    // after the toolbar and every controller whose rows it holds.
    optionEffects.reset();
    commands.reset();
}

} // namespace Dravik::Gui
