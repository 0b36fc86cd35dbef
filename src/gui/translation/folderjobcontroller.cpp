/*
 * Runs batch translations of many files. folderCommand gathers every file of one extension from a
 * chosen folder, dropCommand takes the files dropped on a language flag, and both pass them to
 * runJob. runJob asks first unless the start-immediately option is on, marks the program busy and
 * builds a FolderJobRequest from the document's targets and options. It then drives runFolderJob
 * through hooks that load each file into the source box, feed the status display and show each
 * outcome. The document controller's cancelled flag is the shared stop signal and is reset before
 * and after a job; afterwards runJob reports the end, may write a log and clears the document.
 */
#include "translation/folderjobcontroller.h"

#include "app/mainmenus.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"
#include "engine/zelmartranslator.h"
#include "settings/options.h"
#include "system/files.h"
#include "text/codepages.h"
#include "text/coding.h"
#include "text/textfile.h"
#include "translation/documentcontroller.h"
#include "translation/folderjob.h"
#include "translation/statusdisplay.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace Dravik::Gui {

using Localisation::Menu;
using namespace Translation;

namespace {

// Joins the lines of the messages and questions built below.
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

FolderJobController::FolderJobController(
    Program &program, StatusDisplay &status, DocumentController &document, QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_status(status)
    , m_document(document)
{
}

void FolderJobController::folderCommand(const QString &extension)
{
    // While any translation runs, the command only plays the busy sound and changes nothing.
    if (m_program.translationRunning()) {
        m_program.playSoundRes(QStringLiteral("BUSY"));
        return;
    }
    // A result of 2 from askSaveChanges ends the command before any dialog appears.
    if (m_program.askSaveChanges() == 2)
        return;
    // "srt" picks File item 1 and any other extension item 2. The item's caption, cut at the tab
    // before its shortcut and stripped of '&' markers, titles the folder dialog; for example
    // "&Subtitles\tCtrl+U" gives "Subtitles:".
    const int item = extension == QLatin1String("srt") ? 1 : 2;
    QAction *action = m_program.window()->menus()->item(Menu::F, item);
    const QString caption
        = action ? action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) : QString();
    QString folder = m_program.component()->BrowseFolder(
        m_program.window(), caption + QLatin1Char(':'), m_program.saveFolder());
    if (folder.isEmpty())
        return;
    if (!QFileInfo(folder).isDir()) {
        m_program.component()->UniMsgBox(
            m_program.messageText(57) + QStringLiteral(" '") + folder + QStringLiteral("'."), 48);
        return;
    }
    // The trailing separator lets the message below read as folder plus "*.ext", and gives the
    // save folder a path that ends in '/'.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    // The program counts as running and the menus are fixed while folderFiles scans, which may
    // descend into subfolders. The cancelled flag is cleared first so that only a cancel made
    // during this scan is seen below.
    m_program.setTranslationRunning(true);
    m_program.fixMnu(true);
    m_status.setStatus(m_program.messageText(11) + QStringLiteral("... ") + m_program.messageText(107)
            + QLatin1Char(' ') + extension.toUpper() + QLatin1Char('-') + m_program.messageText(11)
            + QStringLiteral("... "),
        0, QStringLiteral("|"));
    m_document.setCancelled(false);
    const bool nested = m_program.option(Settings::NestedSubfolders);
    const QStringList files = System::folderFiles(folder, extension, nested);
    m_program.setTranslationRunning(false);
    m_program.fixMnu(false);
    // A cancel during the scan ends the command, and the flag is reset so that it cannot stop the
    // next job.
    if (m_document.cancelled()) {
        m_document.setCancelled(false);
        return;
    }
    if (files.isEmpty()) {
        m_program.component()->UniMsgBox(
            folder + QStringLiteral("*.") + extension + kCrLf + m_program.messageText(58), 48);
        return;
    }
    // These are the drop override or the checked targets; with none, nothing is translated.
    const QList<int> targets = m_document.targetPositions();
    if (targets.isEmpty())
        return;
    // The longest path by length stands in for all files, and ties keep the first one. Its output
    // is checked as its folder, then a subfolder named after the first target, then its file name;
    // for example /m/a.srt with target "German" is checked as /m/German/a.srt.
    QString longest;
    for (const QString &file : files) {
        if (file.size() > longest.size())
            longest = file;
    }
    const QString firstName = m_document.targetOf(targets.first()).displayName;
    if (pathTooLong(QFileInfo(longest).absolutePath() + QLatin1Char('/') + firstName + QLatin1Char('/')
            + QFileInfo(longest).fileName())) {
        m_program.component()->UniMsgBox(m_program.messageText(2), 16);
        return;
    }
    // Each target appears as "../Name" in the question, joined by ", " and closed with a full
    // stop.
    QStringList names;
    for (int p : targets)
        names << QStringLiteral("../") + m_document.targetOf(p).displayName;
    const MessageText text = [this](int n) { return m_program.messageText(n); };
    const QString summary
        = folderJobSummary(text, int(files.size()), extension, int(targets.size()), folder, nested);
    runJob(files, summary, names.join(QStringLiteral(", ")) + QLatin1Char('.'), folder);
}

void FolderJobController::dropCommand(int position, const QStringList &dropped)
{
    // A translation already running refuses the drop with the busy sound.
    if (m_program.translationRunning()) {
        m_program.playSoundRes(QStringLiteral("BUSY"));
        return;
    }
    // A position outside the language table is ignored silently.
    if (position < 0 || position >= m_program.languages().positionCount())
        return;
    QStringList files;
    // Only existing regular files are kept, made absolute, so folders in the drop are left out.
    for (const QString &path : dropped) {
        if (QFileInfo(path).isFile())
            files << QFileInfo(path).absoluteFilePath();
    }
    if (files.isEmpty())
        return;
    // The save question comes only after filtering, so a drop with no usable file never asks it.
    if (m_program.askSaveChanges() == 2)
        return;
    // The first path that is too long stops the whole drop, and the message names that path.
    for (const QString &file : files) {
        if (pathTooLong(file)) {
            m_program.component()->UniMsgBox(m_program.messageText(2) + kCrLf + file, 16);
            return;
        }
    }
    // While set, the override makes targetPositions return only this flag's language. It is
    // cleared once runJob returns, and fixMnuLanguages puts the target indicator back.
    m_document.setTargetOverride(position);
    const QString name = m_document.targetOf(position).displayName;
    const MessageText text = [this](int n) { return m_program.messageText(n); };
    m_status.setStatus(QString(), 0, m_program.component()->CompactPath(files.first(), 70));
    // An empty folder argument tells runJob to leave the save folder as it is.
    runJob(files, droppedJobSummary(text, int(files.size()), name), QStringLiteral("../") + name, QString());
    m_document.setTargetOverride(-1);
    m_program.fixMnuLanguages();
}

void FolderJobController::runJob(
    const QStringList &files, const QString &summary, const QString &folderList, const QString &folder)
{
    const QList<int> positions = m_document.targetPositions();
    const int fileCount = int(files.size());
    const int targetCount = int(positions.size());
    const auto text = [this](int n) { return m_program.messageText(n); };
    // The question holds the summary, the file and target counts with singular or plural words,
    // and the target list. Any answer other than 6 re-enables the menus and leaves every job state
    // untouched.
    if (!m_program.option(Settings::StartImmediately)) {
        const QString question = summary + kCrLf + kCrLf + text(60) + QLatin1Char(' ')
            + text(fileCount == 1 ? 26 : 27).toLower() + QLatin1Char(' ') + text(61) + QLatin1Char(' ')
            + text(targetCount == 1 ? 30 : 31).toLower() + QLatin1Char(':') + kCrLf + folderList + kCrLf
            + kCrLf + text(62);
        if (m_program.component()->UniMsgBox(question, 4132) != 6) {
            m_program.fixMnu(false);
            return;
        }
    }

    m_status.setStatus(text(11) + QStringLiteral("... ") + text(14), 0, QString());
    m_program.setTranslationRunning(true);
    m_program.setFolderJobRunning(true);
    m_program.fixMnu(true);
    // The counters are zeroed and filled before any file starts, because the progress line and the
    // job bar are computed from them. A width of 0 hides the job bar.
    m_status.job = JobCounters {};
    m_status.job.fileCount = fileCount;
    m_status.job.targetCount = targetCount;
    m_status.job.folderJob = true;
    m_status.setJobBar(0);
    if (!folder.isEmpty())
        m_program.setSaveFolder(folder);
    // The clock starts here, so the end report's time includes loading every file.
    m_document.setCancelled(false);
    m_document.startJobClock();

    FolderJobRequest request;
    request.files = files;
    for (int p : positions)
        request.targets << m_document.targetOf(p);
    request.sourceCode = m_document.sourceCode();
    request.textOptions = m_document.textOptions();
    // Files are read in the code page chosen for the source box.
    request.readCodePage = Text::resolveCodePage(m_program.window()->txt(1)->fileCodepage());
    request.summary = summary;
    request.writeLog = m_program.option(Settings::CreateLogFile);

    FolderJobHooks hooks;
    hooks.file = m_document.fileHooks(true);
    hooks.messageText = text;
    // Each file is loaded as the open document with the folder-job flag, which skips the busy
    // refusal and the questions. The source box's text is then returned; a failed load becomes an
    // Unreadable error.
    hooks.load = [this](const QString &path) -> Result<QString> {
        if (!m_document.loadSource(path, true))
            return makeError(Error::Unreadable, QStringLiteral("cannot read '%1'").arg(path));
        return m_program.window()->txt(1)->text();
    };
    hooks.fileStarting = [this](int n, int total, const QString &path) {
        m_status.progressPrefix = QLatin1Char('\'') + QFileInfo(path).fileName() + QStringLiteral("', ")
            + QString::number(n) + QLatin1Char('/') + QString::number(total);
        m_status.sourcePath = path;
        m_program.setTranslationRunning(true);
    };
    QString lastOutput;
    // lastOutput is captured by reference and lives until runJob returns. It keeps the last path
    // that was actually written, over all files and targets, for the end report. A cancelled file
    // sets the shared flag, which stopRequested then reports.
    hooks.fileFinished = [&](const QString &, const FileJobResult &result) {
        for (const TargetOutcome &outcome : result.outcomes) {
            m_document.showOutcome(outcome, result.sourceCode);
            if (outcome.written)
                lastOutput = outcome.outputPath;
        }
        m_status.job.doneCount += result.doneCount;
        if (!result.shareText.isEmpty())
            m_program.setShareText(result.shareText);
        if (result.cancelled)
            m_document.setCancelled(true);
    };
    // The job stops between steps on a cancel or when the program is closing.
    hooks.stopRequested = [this] { return m_document.cancelled() || m_program.closing(); };

    const FolderJobResult result = runFolderJob(request, hooks);
    // When closing, the report, the log and the resets below are all skipped.
    if (m_program.closing())
        return;
    const bool stopped = result.stopped;
    m_document.reportJobEnd(true, true, lastOutput);

    if (request.writeLog) {
        const QString stamp = logDateTime(QDateTime::currentDateTime());
        const QString log
            = result.log + jobLogEnd(m_status.line1(), stopped ? QString() : m_status.line2(), stamp);
        const QString logFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/dravik/Log files");
        QDir().mkpath(logFolder);
        // Jobs within the same minute get names of their own, so no log replaces another.
        QString logPath = logFolder + QLatin1Char('/') + jobLogFileName(stamp);
        // A name that is already taken gets a counter; for example, if the stamp's name exists, "
        // (2)" is tried, then " (3)", until one is free.
        for (int n = 2; QFileInfo::exists(logPath); ++n)
            logPath = logFolder + QLatin1Char('/') + jobLogFileName(stamp + QStringLiteral(" (%1)").arg(n));
        // The saved path is kept in m_lastLog, and the log opens in the desktop's default viewer
        // when ShowLogFile is on. A failed save shows a message with the path.
        if (const Status saved = Text::saveTextFile(logPath, log, Text::Utf8, 0, false); saved) {
            m_lastLog = logPath;
            if (m_program.option(Settings::ShowLogFile))
                QDesktopServices::openUrl(QUrl::fromLocalFile(logPath));
        } else {
            m_program.component()->UniMsgBox(text(37) + QStringLiteral(", ") + text(82) + QStringLiteral(" '")
                    + logPath + QStringLiteral("'."),
                16);
        }
    }

    // The running flags, the cancel flag and the prefix are reset, and the document is cleared so
    // the last loaded file does not stay open.
    m_program.setTranslationRunning(false);
    m_program.setFolderJobRunning(false);
    m_document.setCancelled(false);
    m_status.progressPrefix.clear();
    m_document.clearDocument();
}

} // namespace Dravik::Gui
