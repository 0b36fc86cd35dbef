/*
 * Translates many files in one job: either the subtitle or text files found in a chosen folder, or
 * files dropped on one language flag. folderCommand and dropCommand gather and check the files,
 * then both call runJob. runJob asks the summary question, builds a FolderJobRequest and a set of
 * FolderJobHooks, and runs them through runFolderJob. Before that, runOnPool may take over the job
 * and rebuild the hooks so that several files run at once on an engine pool, while the window's
 * thread shows the finished files in batches. The document's running and cancelled flags and the
 * run state's busy flag are set around each stage, and writeLog stores the job log when the
 * settings ask for one.
 */
#include "document/folderjobcontroller.h"

#include "commands/commandtable.h"
#include "controls/unitext.h"
#include "document/documentcontroller.h"
#include "document/statusdisplay.h"
#include "engine/interaction.h"
#include "engine/pool/enginepool.h"
#include "engine/pool/poolmeter.h"
#include "engine/zelmartranslator.h"
#include "services/desktop.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/sounds.h"
#include "services/texts.h"
#include "subtitle/formatregistry.h"
#include "system/files.h"
#include "text/codepages.h"
#include "text/coding.h"
#include "text/textfile.h"
#include "translation/folderjob.h"
#include "translation/languagetable.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace Dravik::Gui {

using Localisation::CommandId;
using namespace Translation;
namespace MsgBox = Zelmar::MsgBox;

namespace {

// Line break used between the parts of message box texts and between the summary and its question.
const QString kCrLf = QStringLiteral("\r\n");

// How the files of a job are named in its messages: "srt,vtt,ass,ssa" for subtitles.
QString filesLabel(const QString &extension)
{
    return extension == QLatin1String("srt") ? Subtitle::subtitleExtensions().join(u',') : extension;
}

} // namespace

// Only references to the shared services, the status display and the document controller are kept,
// so each of them must outlive this controller.
FolderJobController::FolderJobController(
    const DocumentServices &services, StatusDisplay &status, DocumentController &document, QObject *parent)
    : QObject(parent)
    , m_component(services.component)
    , m_run(services.run)
    , m_documentState(services.document)
    , m_settings(services.settings)
    , m_languages(services.languages)
    , m_texts(services.texts)
    , m_desktop(services.desktop)
    , m_sounds(services.sounds)
    , m_window(services.window)
    , m_status(status)
    , m_document(document)
{
}

void FolderJobController::addCommands(CommandTable &commands)
{
    // Both folder items are enabled only while nothing runs and at least one target language is
    // chosen; the position argument is ignored.
    const auto idleWithTarget
        = [this](int) { return !m_run.busy() && !m_document.targetPositions().isEmpty(); };
    // Each action ignores its arguments; the menu item alone decides the extension passed on.
    commands.add({
        { CommandId::FileTranslateSubtitleFolder, [this](int, bool) { folderCommand(QStringLiteral("srt")); },
            idleWithTarget },
        { CommandId::FileTranslateTextFolder, [this](int, bool) { folderCommand(QStringLiteral("txt")); },
            idleWithTarget },
    });
}

void FolderJobController::folderCommand(const QString &extension)
{
    // A second job while one runs is refused with the busy sound, not queued.
    if (m_run.busy()) {
        m_sounds.play(QStringLiteral("BUSY"));
        return;
    }
    // Unsaved changes are offered for saving first, because runJob ends by clearing the document;
    // Cancel stops here.
    if (m_document.askSaveChanges() == MsgBox::IdCancel)
        return;
    const CommandId command = extension == QLatin1String("srt") ? CommandId::FileTranslateSubtitleFolder
                                                                : CommandId::FileTranslateTextFolder;
    // The folder browser is titled with the chosen item's caption and starts in saveFolder, which
    // runJob sets to the folder of the last folder job.
    QString folder = m_component.BrowseFolder(
        m_window, m_texts.caption(command) + QLatin1Char(':'), m_settings.state().saveFolder);
    // An empty result means the browser was dismissed.
    if (folder.isEmpty())
        return;
    if (!QFileInfo(folder).isDir()) {
        m_component.UniMsgBox(
            m_texts.message(Message::FolderUnreadable) + QStringLiteral(" '") + folder + QStringLiteral("'."),
            MsgBox::Exclamation);
        return;
    }
    // The folder is made to end in '/', so "/home/subs" becomes "/home/subs/" before it is
    // scanned, compared with outputs, summarised and stored.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    // Running is on during the scan so that the scan can be cancelled; the cancelled flag is reset
    // just before the scan and read after it.
    m_document.setRunning(true);
    m_status.setStatus(m_texts.message(Message::PleaseWait) + QStringLiteral("... ")
            + m_texts.message(Message::LookingForAll) + QLatin1Char(' ') + extension.toUpper()
            + QLatin1Char('-') + m_texts.message(Message::PleaseWait) + QStringLiteral("... "),
        0, QStringLiteral("|"));
    m_document.setCancelled(false);
    // NestedSubfolders decides whether subfolders are scanned too.
    const bool nested = m_settings.option(Settings::NestedSubfolders);
    // Outputs an earlier job wrote into language folders are not listed again,
    // so a second run never translates its own outputs.
    const QStringList outputFolders = Translation::outputFolderNames(m_languages);
    // The subtitle item takes the files of every subtitle format.
    const QString takes = extension == QLatin1String("srt") ? QString() : extension;
    // The predicate returns true for a file to leave out: a file the job does not take, or an
    // output written by an earlier job.
    const QStringList files
        = System::folderFiles(folder, QString(), nested, nullptr, [&](const QString &file) {
              return !Subtitle::folderJobTakes(file, takes)
                  || Translation::isJobOutput(file, folder, outputFolders);
          });
    m_document.setRunning(false);
    // A scan cancelled by the user ends silently after the flag is cleared.
    if (m_document.cancelled()) {
        m_document.setCancelled(false);
        return;
    }
    if (files.isEmpty()) {
        m_component.UniMsgBox(folder + QStringLiteral("*.") + filesLabel(extension) + kCrLf
                + m_texts.message(Message::NoFilesOfType),
            MsgBox::Exclamation);
        return;
    }
    // Targets are read again here; when none remain the job ends without a message.
    const QList<int> targets = m_document.targetPositions();
    if (targets.isEmpty())
        return;
    // Every output must fit: each file under the longest language name.
    QString longestName;
    // The name kept is the one with the most UTF-8 bytes: for example, a three-character CJK name
    // (9 bytes) beats an eight-letter Latin name (8 bytes).
    for (int p : targets) {
        const QString name = m_document.targetOf(p).displayName;
        if (name.toUtf8().size() > longestName.toUtf8().size())
            longestName = name;
    }
    const auto outputTooLong = [&](const QString &file) {
        const QFileInfo info(file);
        return pathTooLong(
            info.absolutePath() + QLatin1Char('/') + longestName + QLatin1Char('/') + info.fileName());
    };
    // A single path that is too long stops the whole job before anything is translated.
    if (std::any_of(files.begin(), files.end(), outputTooLong)) {
        m_component.UniMsgBox(m_texts.message(Message::PathTooLong), MsgBox::Stop);
        return;
    }
    // The target folders are listed relative to the files, e.g. "../French, ../German.".
    QStringList names;
    for (int p : targets)
        names << QStringLiteral("../") + m_document.targetOf(p).displayName;
    const QString summary = folderJobSummary(
        m_texts.byNumber(), int(files.size()), filesLabel(extension), int(targets.size()), folder, nested);
    // The folder is passed so that runJob can store it as saveFolder.
    runJob(files, summary, names.join(QStringLiteral(", ")) + QLatin1Char('.'), folder);
}

void FolderJobController::dropCommand(int position, const QStringList &dropped)
{
    if (m_run.busy()) {
        m_sounds.play(QStringLiteral("BUSY"));
        return;
    }
    // A drop on a position beyond the language table is ignored.
    if (position < 0 || position >= m_languages.positionCount())
        return;
    QStringList files;
    // Only existing regular files are kept, as absolute paths, so dropped folders are skipped.
    for (const QString &path : dropped) {
        if (QFileInfo(path).isFile())
            files << QFileInfo(path).absoluteFilePath();
    }
    if (files.isEmpty())
        return;
    if (m_document.askSaveChanges() == MsgBox::IdCancel)
        return;
    // Unlike the folder job, the paths of the dropped files themselves are checked, not the output
    // paths; the first one that is too long is named in the message.
    for (const QString &file : files) {
        if (pathTooLong(file)) {
            m_component.UniMsgBox(m_texts.message(Message::PathTooLong) + kCrLf + file, MsgBox::Stop);
            return;
        }
    }
    // The override directs the job at this flag's language alone, and it is reset to -1 once
    // runJob returns.
    m_document.setTargetOverride(position);
    const QString name = m_document.targetOf(position).displayName;
    // The first dropped file is shown on the status line, shortened by CompactPath with a limit of
    // 70.
    m_status.setStatus(QString(), 0, m_component.CompactPath(files.first(), 70));
    // An empty folder leaves saveFolder unchanged.
    runJob(files, droppedJobSummary(m_texts.byNumber(), int(files.size()), name),
        QStringLiteral("../") + name, QString());
    m_document.setTargetOverride(-1);
    m_run.refresh();
}

void FolderJobController::runJob(
    const QStringList &files, const QString &summary, const QString &folderList, const QString &folder)
{
    const QList<int> positions = m_document.targetPositions();
    const int fileCount = int(files.size());
    const int targetCount = int(positions.size());
    // Without StartImmediately the user must confirm. Singular or plural words follow the counts:
    // one file and three targets give File and Subfolders.
    if (!m_settings.option(Settings::StartImmediately)) {
        const QString question = summary + kCrLf + kCrLf + m_texts.message(Message::TranslateThese)
            + QLatin1Char(' ') + m_texts.message(fileCount == 1 ? Message::File : Message::Files).toLower()
            + QLatin1Char(' ') + m_texts.message(Message::AndSaveInLanguage) + QLatin1Char(' ')
            + m_texts.message(targetCount == 1 ? Message::Folder : Message::Subfolders).toLower()
            + QLatin1Char(':') + kCrLf + folderList + kCrLf + kCrLf + m_texts.message(Message::StartNow);
        // Any answer but Yes ends the job after a refresh, before any job state is set.
        if (m_component.UniMsgBox(question, MsgBox::YesNo | MsgBox::Question | MsgBox::SystemModal)
            != MsgBox::IdYes) {
            m_run.refresh();
            return;
        }
    }

    m_status.setStatus(
        m_texts.message(Message::PleaseWait) + QStringLiteral("... ") + m_texts.message(Message::Translating),
        0, QString());
    // From here on the folderJobRunning flag, the running flag and the job counters describe this
    // job. They are reset at the end unless the application is closing.
    m_run.app().folderJobRunning = true;
    m_document.setRunning(true);
    // The counters start from a fresh JobCounters, so nothing carries over from an earlier job.
    m_status.job = JobCounters {};
    m_status.job.fileCount = fileCount;
    m_status.job.targetCount = targetCount;
    m_status.job.folderJob = true;
    m_status.setJobBar(0);
    if (!folder.isEmpty())
        m_settings.state().saveFolder = folder;
    m_document.setCancelled(false);
    m_document.startJobClock();

    FolderJobRequest request;
    request.files = files;
    for (int p : positions)
        request.targets << m_document.targetOf(p);
    request.sourceCode = m_document.sourceCode();
    request.textOptions = m_document.textOptions();
    request.readCodePage = m_document.readCodePage();
    request.summary = summary;
    request.writeLog = m_settings.option(Settings::CreateLogFile);

    FolderJobHooks hooks;
    hooks.file = m_document.fileHooks(true);
    hooks.messageText = m_texts.byNumber();
    // A source is loaded through the document so that it appears in the window, and its text is
    // then read back from entry 1 of the document state's kept list.
    hooks.load = [this](const QString &path) -> Result<QString> {
        if (!m_document.loadSource(path, true))
            return makeError(Error::Unreadable, QStringLiteral("cannot read '%1'").arg(path));
        return m_documentState.kept[1].toString();
    };
    // The progress prefix reads like "'a.srt', 3/12", and the run state is marked busy as each
    // file starts.
    hooks.fileStarting = [this](int n, int total, const QString &path) {
        m_status.progressPrefix = QLatin1Char('\'') + QFileInfo(path).fileName() + QStringLiteral("', ")
            + QString::number(n) + QLatin1Char('/') + QString::number(total);
        m_status.sourcePath = path;
        m_run.setBusy(true);
    };
    // The hooks capture locals by reference, so they are valid only until this method returns,
    // which is after runFolderJob has finished.
    QString lastOutput;
    // Each outcome is shown in the window. The last output actually written is kept for
    // reportJobEnd, and a cancelled file marks the document cancelled.
    hooks.fileFinished = [&](const QString &, const FileJobResult &result) {
        for (const TargetOutcome &outcome : result.outcomes) {
            m_document.showOutcome(outcome, result.sourceCode);
            if (outcome.written)
                lastOutput = outcome.outputPath;
        }
        m_status.job.doneCount += result.doneCount;
        if (!result.shareText.isEmpty())
            m_run.app().jobError = result.shareText;
        if (result.cancelled)
            m_document.setCancelled(true);
    };
    // The job is asked to stop when the user cancels or the application starts closing.
    hooks.stopRequested = [this] { return m_document.cancelled() || m_run.app().closing; };

    FolderJobResult result;
    // runOnPool changes the request and hooks only when it takes the job, so this fallback runs
    // with them exactly as built above.
    if (!runOnPool(request, hooks, result))
        result = runFolderJob(request, hooks);
    // When the application is closing, the rest is skipped: no report, no log, and the flags are
    // left as they are.
    if (m_run.app().closing)
        return;
    const bool stopped = result.stopped;
    m_document.reportJobEnd(true, true, lastOutput);

    // The log ends with the status lines and a time stamp; a stopped job leaves out the second
    // status line.
    if (request.writeLog) {
        const QString stamp = logDateTime(QDateTime::currentDateTime());
        writeLog(
            result.log + jobLogEnd(m_status.line1(), stopped ? QString() : m_status.line2(), stamp), stamp);
    }

    m_run.app().folderJobRunning = false;
    m_document.setRunning(false);
    m_document.setCancelled(false);
    m_status.progressPrefix.clear();
    // The document is cleared after every job that completes here, which is why unsaved changes
    // were offered for saving earlier.
    m_document.clearDocument();
}

bool FolderJobController::runOnPool(FolderJobRequest &request, FolderJobHooks &hooks, FolderJobResult &result)
{
    Zelmar::TranslationOptions &options = m_component.translationOptions();
    QList<Zelmar::PoolMember> servers;
    for (const QString &value : options.jobServers()) {
        // Server options that fail to parse are dropped without a message.
        if (const Result<Zelmar::PoolMember> member = Zelmar::parseServerOption(value))
            servers << *member;
    }
    // The window shows each file in its text boxes as it goes: a job leaves
    // that for several engines only when they are set in Translation settings.
    if (options.jobChains() < 2 && servers.isEmpty())
        return false;
    Zelmar::PoolOptions poolOptions;
    poolOptions.engine = options.engineSettings();
    // A jobChains value of zero or less passes no count, leaving jobEngines to choose one.
    const QList<Zelmar::PoolMember> members
        = Zelmar::jobEngines(options.jobChains() > 0 ? std::optional<int>(options.jobChains()) : std::nullopt,
            servers, options.engine(), poolOptions.engine);
    // The total of slots decides the fallback: members with 2 and 3 slots give 5 in flight. A
    // total of 1, or a job of only one file, returns false.
    int inFlight = 0;
    for (const Zelmar::PoolMember &member : members)
        inFlight += member.slotCount;
    if (inFlight <= 1 || request.files.size() <= 1)
        return false;
    // A LibreTranslate member with no key in the engine settings gets the key from the options
    // when that lookup succeeds.
    if (std::any_of(members.cbegin(), members.cend(),
            [](const Zelmar::PoolMember &m) { return m.kind == QLatin1String("libretranslate"); })
        && poolOptions.engine.apiKey.isEmpty()) {
        if (const Result<QString> key = options.apiKey())
            poolOptions.engine.apiKey = *key;
    }

    // The pool, the meter and the stop flag live on this stack and the hooks refer to them, which
    // holds because runFolderJob returns before this method does.
    Zelmar::EnginePool pool(members, poolOptions);
    Zelmar::PoolMeter meter(int(request.files.size()), pool);
    std::atomic<bool> stop { false };
    Zelmar::ZelmarTranslator *component = &m_component;
    // Every translation call of the workers goes through the component and the pool, and it is
    // cancelled once stop is set.
    hooks.file = m_document.threadFileHooks([component, &pool, &stop](TranslateCall &call) -> QString {
        Zelmar::TranslateControl control;
        control.cancelled = [&stop] { return stop.load(); };
        return component->translateCall(pool, call, control);
    });
    // Read straight from disk: the text boxes belong to the window's thread.
    const int readCodePage = request.readCodePage;
    // The code page is copied into the lambda so that the workers never touch this object.
    hooks.load = [readCodePage](const QString &path) -> Result<QString> {
        Result<Text::LoadedText> loaded = Text::loadTextFile(path, 1, readCodePage);
        if (!loaded)
            return loaded.error();
        return loaded->text;
    };
    // The workers only queue what they finish; the window's thread shows it.
    std::mutex lock;
    QList<FileJobResult> finished;
    // runJob's fileFinished hook is kept so that the window's thread can still run it for each
    // file.
    const auto previousFinished = hooks.fileFinished;
    // No per-file start hook runs on the workers, because it would write to the status display and
    // the run state from another thread.
    hooks.fileStarting = {};
    hooks.fileFinished = [&](const QString &, const FileJobResult &done) {
        std::lock_guard<std::mutex> guard(lock);
        finished << done;
        meter.fileDone();
    };
    hooks.stopRequested = [&stop] { return stop.load(); };
    // The batch is swapped out while the lock is held and handled after it is released, so the
    // workers are not blocked while the window updates.
    const auto show = [&] {
        QList<FileJobResult> batch;
        {
            std::lock_guard<std::mutex> guard(lock);
            batch.swap(finished);
        }
        for (const FileJobResult &done : std::as_const(batch)) {
            previousFinished(QString(), done);
            for (const TargetOutcome &outcome : done.outcomes) {
                if (outcome.written)
                    m_document.session().recordTranslation(m_settings.file(), outcome.translated.bytes);
            }
        }
        m_status.setLine2(meter.line(true));
        // The bar width is lineWidth × done / files; a width of 200 with 3 of 12 files done gives
        // 50, and max(1, …) guards a zero file count.
        m_status.setJobBar(m_status.lineWidth() * meter.filesDone() / std::max(1, meter.files()));
    };
    // While runFolderJob waits, finished files are shown and events are processed, so a Cancel
    // click or a close can set stop and cancel the pool.
    hooks.waiting = [&] {
        show();
        QCoreApplication::processEvents();
        if (m_document.cancelled() || m_run.app().closing) {
            stop = true;
            pool.cancel();
        }
    };
    // The request asks for as many workers as the pool has slots.
    request.workers = pool.slotCount();
    result = runFolderJob(request, hooks);
    // A final show displays the files that finished after the last waiting call.
    show();
    return true;
}

// On success the path is kept for lastLogPath and is opened when ShowLogFile is set. On failure
// m_lastLog keeps its earlier value, and the log folder and the error are shown.
void FolderJobController::writeLog(const QString &log, const QString &stamp)
{
    const Result<QString> written = Translation::writeJobLog(Translation::jobLogFolder(), stamp, log);
    if (written) {
        m_lastLog = *written;
        if (m_settings.option(Settings::ShowLogFile))
            m_desktop.open(QUrl::fromLocalFile(*written));
    } else {
        m_component.UniMsgBox(m_texts.message(Message::ErrorOccurred) + QStringLiteral(", ")
                + m_texts.message(Message::CouldNotSave) + QStringLiteral(" '") + Translation::jobLogFolder()
                + QStringLiteral("': ") + written.errorMessage(),
            MsgBox::Stop);
    }
}

} // namespace Dravik::Gui
