/*
 * Drives the file side of the two text boxes, box 1 (source) and box 2 (translation): opening,
 * loading, asking to save edits, saving, clearing, and starting or cancelling a translation of
 * either a loaded file or the source box's text. For each box it holds a path and a packed "kept"
 * copy of the text last loaded, saved or shown from a file job. changed(), askSaveChanges() and
 * startCommand() compare the box with that copy. RunState's busy flag gates every command except
 * Cancel and disables both boxes while a run fills them. A file translation runs through
 * translateFile with hooks that update the status, ask questions and record cancellation in
 * m_cancelled. reportJobEnd then reports the result and resets the counters.
 */
#include "document/documentcontroller.h"

#include "commands/commandtable.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"
#include "document/statusdisplay.h"
#include "engine/interaction.h"
#include "engine/zelmartranslator.h"
#include "services/desktop.h"
#include "services/programshell.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/sounds.h"
#include "services/texts.h"
#include "settings/scrolldiff.h"
#include "subtitle/formatregistry.h"
#include "system/files.h"
#include "text/codepages.h"
#include "text/textcodec.h"
#include "translation/jobstatus.h"
#include "translation/languagetable.h"
#include "translation/outputname.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace Dravik::Gui {

using Localisation::CommandId;
using namespace Translation;
namespace MsgBox = Zelmar::MsgBox;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The folder a file dialog starts in: the remembered one while it exists, else the home folder.
QString dialogFolder(const QString &remembered)
{
    return !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : QDir::homePath();
}

// The filters in "Name (patterns)" form; the subtitle patterns come from the format registry, so
// both of the first two filters list every registered format.
QStringList fileFilters(const Texts &texts)
{
    const QString subtitles = Subtitle::fileDialogPatterns();
    return { texts.message(Message::SubtitleAndTextFiles) + QStringLiteral(" (") + subtitles
            + QStringLiteral(" *.txt)"),
        texts.message(Message::SubtitleFiles) + QStringLiteral(" (") + subtitles + u')',
        texts.message(Message::TextFiles) + QStringLiteral(" (*.txt)"),
        texts.message(Message::AllFiles) + QStringLiteral(" (*)") };
}

} // namespace

DocumentController::DocumentController(
    const DocumentServices &services, DocumentView view, StatusDisplay &status, QObject *parent)
    : QObject(parent)
    , m_component(services.component)
    , m_run(services.run)
    , m_document(services.document)
    , m_settings(services.settings)
    , m_languages(services.languages)
    , m_texts(services.texts)
    , m_desktop(services.desktop)
    , m_sounds(services.sounds)
    , m_shell(services.shell)
    , m_window(services.window)
    , m_view(view)
    , m_status(status)
    , m_session(m_component)
{
    // The boxes take no typing while a translation fills them.
    connect(&m_run, &RunState::busyChanged, this, [this](bool busy) {
        for (UniText *box : { m_view.source, m_view.translation })
            box->setEnabled(!busy);
    });
}

void DocumentController::addCommands(CommandTable &commands)
{
    // Every enabled test except Cancel's requires that no run is going, so no file command can
    // start while a translation is writing into the boxes.
    commands.add({
        { CommandId::FileOpen, [this](int, bool) { openCommand(); },
            [this](int) { return !m_run.busy() && !targetPositions().isEmpty(); } },
        // Start follows "Save the source text as": something to translate, and a target.
        { CommandId::FileStart, [this](int, bool) { startCommand(); },
            [this](
                int) { return !m_run.busy() && !m_view.source->isEmpty() && !targetPositions().isEmpty(); } },
        { CommandId::FileCancel, [this](int, bool) { cancelCommand(); },
            [this](int) { return m_run.busy(); } },
        { CommandId::FileSaveSource, [this](int, bool) { saveCommand(1, false); },
            [this](int) { return !m_run.busy() && changed(1); } },
        { CommandId::FileSaveSourceAs, [this](int, bool) { saveCommand(1, true); },
            [this](int) { return !m_run.busy() && !m_view.source->isEmpty(); } },
        { CommandId::FileSaveTranslation, [this](int, bool) { saveCommand(2, false); },
            [this](int) { return !m_run.busy() && changed(2); } },
        { CommandId::FileSaveTranslationAs, [this](int, bool) { saveCommand(2, true); },
            [this](int) { return !m_run.busy() && !m_view.translation->isEmpty(); } },
        { CommandId::FileClear, [this](int, bool) { clearDocument(); },
            [this](int) { return !m_run.busy() && anything(); } },
    });
}

QString DocumentController::compact(const QString &path, int length) const
{
    return m_component.CompactPath(path, length);
}

// A box without a file never counts as changed, so plain Save is enabled only for a box that has a
// path; Save As has its own test.
bool DocumentController::changed(int box) const
{
    if (m_document.path(box).isEmpty())
        return false;
    // This runs on every change of the text: most changes alter the length,
    // which costs nothing to compare; only a text of the same length is read.
    // Refreshes ask again without any change between: the answer stands
    // until the text or the kept text changes.
    const UniText *text = m_view.box(box);
    const Text::PackedText &kept = m_document.kept[box];
    // Two cached answers: slot 1 for the translation box, slot 0 for any other box number.
    ChangedAnswer &known = m_changedAnswers[box == 2 ? 1 : 0];
    if (known.revision == text->revision() && known.kept == kept.identity() && known.keptSize == kept.size())
        return known.changed;
    // The length is compared first, so holdsText, which reads the text, runs only when both
    // lengths are equal.
    known = { text->revision(), kept.identity(), kept.size(),
        text->length() != kept.size() || !text->holdsText(kept) };
    return known.changed;
}

// Enables Clear: text in either box, or a path, is enough.
bool DocumentController::anything() const
{
    return !m_view.source->isEmpty() || !m_view.translation->isEmpty() || !sourcePath().isEmpty()
        || !outputPath().isEmpty();
}

void DocumentController::showPath(int box, const QString &path)
{
    m_document.path(box) = path;
    // An empty path also empties the label; any other path is shortened for a 45-character label.
    m_view.pathLabel(box)->setText(path.isEmpty() ? QString() : compact(path, 45));
}

// An override of 0 or more replaces the chosen targets entirely. Otherwise, positions outside the
// language table are dropped: with 10 positions, a choice of {3, 12, -1} gives {3}.
QList<int> DocumentController::targetPositions() const
{
    if (m_targetOverride >= 0)
        return { m_targetOverride };
    QList<int> positions;
    for (int p : chosenTargets(m_settings.state())) {
        if (p >= 0 && p < m_languages.positionCount())
            positions << p;
    }
    return positions;
}

TargetLanguage DocumentController::targetOf(int position) const
{
    const LanguageRecord &record = m_languages.atPosition(position);
    return TargetLanguage { record.code, record.displayName, record.altName };
}

// An empty code when auto-detection is on or the chosen position lies outside the table, so no
// source language is passed on.
QString DocumentController::sourceCode() const
{
    const int source = m_settings.state().sourceLanguage;
    if (m_settings.state().autoDetect || source < 0 || source >= m_languages.positionCount())
        return QString();
    return m_languages.atPosition(source).code;
}

int DocumentController::readCodePage() const
{
    return Text::resolveCodePage(m_view.source->fileCodepage());
}

TranslateTextOptions DocumentController::textOptions()
{
    TranslateTextOptions options;
    options.manualEdit = m_settings.option(Settings::ManualEditSection);
    options.noCache = m_settings.option(Settings::NoCachedData);
    options.notice = m_session.noticeContext();
    return options;
}

// Only the first call of a job sets the start; reportJobEnd makes it invalid again, so the next
// job starts its own clock.
void DocumentController::startJobClock()
{
    if (!m_jobStart.isValid())
        m_jobStart = QDateTime::currentDateTime();
}

void DocumentController::setRunning(bool running)
{
    m_run.setBusy(running);
    // While a folder job runs, its status is not replaced by the idle line between files.
    if (!running && !m_run.app().folderJobRunning)
        m_status.showIdle();
}

// ---- opening and loading -------------------------------------------------

void DocumentController::openCommand()
{
    // The save question comes before the dialog; Cancel leaves the current document as it is.
    if (askSaveChanges() == MsgBox::IdCancel)
        return;
    const QString path = m_component.ShowOpen(m_window, fileFilters(m_texts),
        m_texts.caption(CommandId::FileOpen), dialogFolder(m_settings.state().openFolder), QString());
    if (path.isEmpty())
        return;
    // Remembered for the default extension of Save As; a file without a suffix leaves the previous
    // one.
    if (!QFileInfo(path).suffix().isEmpty())
        m_openExtension = QFileInfo(path).suffix();
    // Cleared here, so the save question inside loadSource finds both boxes empty and asks
    // nothing.
    clearDocument();
    if (!loadSource(path))
        return;

    // An earlier translation into the first target is shown at once.
    const QList<int> targets = targetPositions();
    if (targets.isEmpty())
        return;
    // Only the first target is looked for, under the name a file job would give its output; the
    // file is loaded only if it exists.
    const QString earlier = documentOutputPath(path, targetOf(targets.first()).displayName);
    if (QFileInfo(earlier).isFile() && m_view.translation->loadFile(earlier)) {
        showPath(2, earlier);
        // Moving the kept copy makes the loaded translation count as unchanged.
        m_document.kept[2] = m_view.translation->packedText();
        emit documentStarted();
        emit resynchronise(path);
        m_run.refresh();
    }
}

bool DocumentController::loadSource(const QString &rawPath, bool fromFolderJob)
{
    const QString path = rawPath.trimmed();
    // Only a folder job may load while a run is going; any other attempt only sounds the busy
    // signal.
    if (m_run.busy() && !fromFolderJob) {
        m_sounds.play(QStringLiteral("BUSY"));
        return false;
    }
    if (!QFileInfo(path).isFile())
        return false;
    // Interactive loads bring the window forward and may ask to save; a folder job does neither.
    if (!fromFolderJob) {
        m_shell.showMainWindow();
        if (askSaveChanges() == MsgBox::IdCancel)
            return false;
    }
    clearDocument();
    UniText *source = m_view.source;
    // On failure the message is shown only when no run is going, so a folder job continues without
    // a dialog. The source box is left empty.
    if (!source->loadFile(path)) {
        if (!m_run.busy()) {
            QString prompt = m_texts.message(Message::ErrorOccurred) + QStringLiteral(", ")
                + m_texts.message(Message::CouldNotRead) + QLatin1Char(':') + kCrLf + QLatin1Char('\'') + path
                + QStringLiteral("'.");
            if (!source->lastError().message.isEmpty())
                prompt += kCrLf + source->lastError().message;
            m_component.UniMsgBox(prompt, MsgBox::Stop);
        }
        source->setText(QString());
        return false;
    }
    m_status.setLine2(compact(path, 70));
    showPath(1, path);
    // Taken right after loading, while the box still shows the file, so packedText gives the
    // file's packed text.
    m_document.kept[1] = source->packedText();
    emit documentStarted();
    // A folder job stops here. Folder memory, window, status and auto-start belong to the
    // interactive path only.
    if (fromFolderJob)
        return true;
    // The next Open dialog starts where this file came from, however it was opened.
    m_settings.state().openFolder = System::rememberedFolder(path);
    m_shell.showMainWindow();
    m_status.showIdle();
    m_run.refresh();
    // With this option, a load starts the translation at once, as if Start had been chosen.
    if (m_settings.option(Settings::StartImmediately)) {
        m_status.setStatus(QString(), 0, QStringLiteral("|"));
        startCommand();
    }
    return true;
}

void DocumentController::clearDocument()
{
    // Afterwards both boxes hold empty text, an empty Tag, no undo, no kept copy and no path, so
    // changed() is false and askSaveChanges asks nothing.
    for (int box = 1; box <= 2; ++box) {
        m_view.box(box)->setText(QString());
        m_view.box(box)->setProperty("Tag", QString());
        m_view.box(box)->clearUndo();
        m_document.kept[box] = {};
        showPath(box, QString());
    }
    emit documentStarted();
    m_status.showIdle();
    m_run.refresh();
    if (m_view.source->isEnabled() && m_view.source->isVisible())
        m_view.source->setFocus();
}

// Returns 0 without asking while a translation or folder job runs. Otherwise it returns the last
// answer given, or 0 if no box needed a question; Cancel ends the round at once.
int DocumentController::askSaveChanges()
{
    if (m_run.app().translationRunning || m_run.app().folderJobRunning)
        return 0;
    int answer = 0;
    int box = 1;
    while (box <= 2) {
        UniText *text = m_view.box(box);
        const bool hasFile = !m_document.path(box).isEmpty();
        // An empty box is never asked about, even one that had a file, because it holds nothing to
        // save.
        if (text->holdsText(m_document.kept[box]) || text->isEmpty()) {
            ++box;
            continue;
        }
        QString question = m_texts.message(Message::UnsavedChangesIn) + QLatin1Char(' ')
            + m_texts.boxName(box).toUpper() + QLatin1Char('.');
        if (hasFile)
            question += kCrLf + m_texts.message(Message::File) + QStringLiteral(": '") + m_document.path(box)
                + QStringLiteral("'.");
        question += kCrLf + kCrLf + m_texts.message(Message::SaveChanges);
        m_shell.showMainWindow();
        answer = m_component.UniMsgBox(question, MsgBox::YesNoCancel | MsgBox::Question);
        if (answer == MsgBox::IdCancel)
            return answer;
        if (answer == MsgBox::IdYes) {
            // Saved or not, the same box is looked at again.
            saveCommand(box, !hasFile);
            continue;
        }
        ++box;
    }
    return answer;
}

// ---- saving ----------------------------------------------------------------

bool DocumentController::saveCommand(int box, bool saveAs)
{
    UniText *text = m_view.box(box);
    QString path = m_document.path(box);
    if (saveAs) {
        // The default extension is taken in this order: the box's own file, then the last opened
        // file, then "srt". No path and a last opened "x.txt" give "txt".
        QString extension = path.isEmpty() ? QString() : QFileInfo(path).suffix();
        if (extension.isEmpty())
            extension = m_openExtension.isEmpty() ? QStringLiteral("srt") : m_openExtension;
        const QString title
            = m_texts.caption(box == 1 ? CommandId::FileSaveSourceAs : CommandId::FileSaveTranslationAs)
            + QStringLiteral("... ");
        path = m_component.ShowSave(m_window, fileFilters(m_texts), title,
            dialogFolder(m_settings.state().saveFolder), QStringLiteral("My Subtitle.") + extension);
        if (path.isEmpty())
            return false;
        // A name typed without a suffix gets the default extension.
        if (QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + extension;
        m_settings.state().saveFolder = System::rememberedFolder(path);
    }
    // Plain Save on a box without a file writes nothing.
    if (path.isEmpty())
        return false;
    // A code page that cannot hold some characters writes "?" for them: the
    // user hears of it before the file is written, and may keep it unwritten.
    int lost = 0;
    // A trial encoding only to count the characters the coding cannot hold; its encoded output is
    // discarded.
    Text::encodeText(text->text(), Settings::saveCodePage(m_document.coding), text->fileCodepage(), &lost);
    if (lost > 0) {
        const int answer = m_component.UniMsgBox(
            QStringLiteral("'%1': %2 character(s) cannot be written in the chosen coding and would become "
                           "\"?\".")
                    .arg(path)
                    .arg(lost)
                + kCrLf + kCrLf + QStringLiteral("Save anyway?"),
            MsgBox::OkCancel | MsgBox::Exclamation | MsgBox::DefaultButton2);
        if (answer != MsgBox::IdOk)
            return false;
    }
    // The baseline moves only with a successful write, so a failed save still
    // counts as unsaved and the close question asks again: nothing is lost.
    if (!text->saveFile(path, Settings::saveCodePage(m_document.coding))) {
        m_component.UniMsgBox(m_texts.message(Message::ErrorOccurred) + QStringLiteral(", ")
                + m_texts.message(Message::CouldNotSave) + QStringLiteral(" '") + path + QStringLiteral("'."),
            MsgBox::Stop);
        m_run.refresh();
        return false;
    }
    // The kept copy follows the text as written; packedText now returns the saved file's text.
    m_document.kept[box] = text->packedText();
    // A source saved under a new name is loaded again through loadSource, so path, status line and
    // kept copy follow the new file. This also clears the translation box.
    if (box == 1 && saveAs)
        loadSource(path);
    // Plain Save also remembers the folder for the next save dialog.
    m_settings.state().saveFolder = System::rememberedFolder(path);
    showPath(box, path);
    m_run.refresh();
    return true;
}

// ---- translating -----------------------------------------------------------

void DocumentController::cancelCommand()
{
    m_component.CancelTranslate();
    // A folder job on several engines polls this and stops them all.
    if (m_run.app().folderJobRunning)
        m_cancelled = true;
}

void DocumentController::startCommand()
{
    if (m_run.busy())
        return;
    const bool fileLoaded = !sourcePath().isEmpty();
    // The source box differs from the file as loaded. Yes makes the edited text the kept copy, and
    // translateDocument translates the kept copy, so the edits are translated. No keeps the kept
    // copy, so the file as loaded is translated.
    if (fileLoaded && !m_view.source->holdsText(m_document.kept[1])) {
        const int answer = m_component.UniMsgBox(m_texts.message(Message::SourceEdited) + kCrLf + kCrLf
                + m_texts.message(Message::TranslateEdited),
            MsgBox::YesNoCancel | MsgBox::Question);
        if (answer == MsgBox::IdCancel)
            return;
        if (answer == MsgBox::IdYes)
            m_document.kept[1] = m_view.source->packedText();
    }
    if (targetPositions().isEmpty())
        return;
    // A loaded file goes through a file job that writes outputs; otherwise only the box's text is
    // translated into the translation box.
    if (fileLoaded)
        translateDocument();
    else
        translateBox();
    // If the program started closing during the run, translationEnded is not emitted.
    if (m_run.app().closing)
        return;
    emit translationEnded();
}

// The session's hooks with only the translate function replaced; unlike fileHooks, it adds no
// status, question or cancellation handling.
FileJobHooks DocumentController::threadFileHooks(const TranslateFunction &translate)
{
    FileJobHooks hooks = m_session.fileHooks(
        Settings::saveCodePage(m_document.coding), Text::resolveCodePage(m_view.translation->fileCodepage()));
    hooks.translate = translate;
    return hooks;
}

FileJobHooks DocumentController::fileHooks(bool folderJob)
{
    const int coding = Settings::saveCodePage(m_document.coding);
    const int codePage = Text::resolveCodePage(m_view.translation->fileCodepage());
    FileJobHooks hooks = m_session.fileHooks(coding, codePage);
    const TranslateFunction translate = hooks.translate;
    const QString settingsFile = m_settings.file();
    // Wraps the session's translate function. After each call it records a cancellation, adds the
    // bytes to the job count and, on a file's last piece, records the translation in the settings
    // file named when the hooks were made.
    hooks.translate = [this, translate, settingsFile](TranslateCall &call) {
        const QString result = translate(call);
        // Cancelled from here on: the texts the boxes get now are no edits.
        if (call.cancelled)
            m_cancelled = true;
        m_status.job.bytes += m_session.lastByteCount();
        if (call.lastPiece)
            m_session.recordTranslation(settingsFile);
        return result;
    };
    // For the first target of a single-file job, the previous error is cleared and the wait status
    // is shown. Every target updates the current target number and name.
    hooks.targetStarting = [this, folderJob](int number, const TargetLanguage &target, const QString &) {
        if (number == 1 && !folderJob) {
            m_run.app().jobError.clear();
            m_status.setStatus(m_texts.message(Message::PleaseWait) + QStringLiteral("... ")
                    + m_texts.message(Message::Translating),
                0, QStringLiteral("|"));
        }
        m_status.job.currentTarget = number;
        m_status.currentAltName = target.altName;
    };
    if (!folderJob) {
        // Yes replaces the file and Cancel clears the error and cancels the job; any other answer,
        // including No, counts as No. The second button (No) is the default.
        hooks.askReplace = [this](const QString &path) {
            const int answer
                = m_component.UniMsgBox(m_texts.message(Message::FileExists) + kCrLf + kCrLf + path,
                    MsgBox::YesNoCancel | MsgBox::Exclamation | MsgBox::DefaultButton2);
            if (answer == MsgBox::IdYes)
                return Answer::Yes;
            if (answer == MsgBox::IdCancel) {
                m_run.app().jobError.clear();
                return Answer::Cancel;
            }
            return Answer::No;
        };
        hooks.tellNewName = [this](const QString &path) {
            m_component.UniMsgBox(m_texts.message(Message::SavedUnderNewName) + QLatin1Char(':') + kCrLf
                    + QStringLiteral("' ") + path + QStringLiteral("'."),
                MsgBox::Information);
        };
    }
    // Any answer but No stops the remaining targets; No is the default button.
    hooks.askStopAfterCancel = [this] {
        const bool stop = m_component.UniMsgBox(m_texts.message(Message::StopRemainingLanguages),
                              MsgBox::YesNo | MsgBox::Stop | MsgBox::DefaultButton2)
            != MsgBox::IdNo;
        // Going on with the next target ends the cancelled state.
        if (!stop)
            m_cancelled = false;
        return stop;
    };
    return hooks;
}

void DocumentController::showOutcome(const TargetOutcome &outcome, const QString &sourceCode)
{
    UniText *translated = m_view.translation;
    // An outcome without an output path leaves the boxes untouched.
    if (outcome.outputPath.isEmpty())
        return;
    translated->setText(outcome.translated.text);
    m_view.source->setProperty("Tag", sourceCode);
    // The Tag properties hold the language codes of the shown texts: the source language as the
    // job reported it, and the target.
    translated->setProperty("Tag", outcome.target.code);
    bool stored = false;
    // The text direction is set only for a non-empty translation; an empty one keeps the previous
    // direction.
    if (!outcome.translated.text.isEmpty()) {
        translated->setRightToLeft(m_component.IsRightToLeft(outcome.target.code));
        stored = writeScrollDiff(outcome.translated);
    }
    // The shown translation becomes the kept copy, so it counts as unchanged even when it was not
    // written to a file.
    m_document.kept[2] = translated->packedText();
    // The scroll key is passed on only when the lengths were stored under it.
    emit translationShown(stored ? m_scrollKey : QString());
    if (outcome.written)
        showPath(2, outcome.outputPath);
}

bool DocumentController::writeScrollDiff(const TranslatedText &translated)
{
    // Nothing is stored for a non-subtitle file whose translation has no header, trailer or manual
    // part.
    if (translated.headerLength == 0 && translated.trailerLength == 0 && translated.manualLength == 0
        && !Subtitle::isSubtitlePath(sourcePath()))
        return false;
    // The key is made from the shortened path shown in the source label. An empty label keeps the
    // key from the previous write.
    const QString label = m_view.sourcePath->text();
    if (!label.isEmpty())
        m_scrollKey = scrollDiffKey(label);
    if (m_scrollKey.isEmpty())
        return false;
    const Settings::ScrollDiff lengths { qint16(translated.headerLength), qint16(translated.trailerLength),
        qint16(translated.manualLength) };
    const Status written = Settings::writeScrollDiff(m_settings.file(), m_scrollKey, lengths);
    // The lengths only help row synchronisation; a failed write loses nothing else.
    return bool(written);
}

void DocumentController::translateDocument()
{
    setRunning(true);
    const QList<int> positions = targetPositions();
    FileJobRequest request;
    request.sourcePath = sourcePath();
    // The kept copy is translated, not the box: after startCommand, it is either the file as
    // loaded or the edits the user accepted.
    request.sourceText = m_document.kept[1].toString();
    request.sourceCode = sourceCode();
    for (int p : positions)
        request.targets << targetOf(p);
    request.textOptions = textOptions();

    m_status.job.targetCount = int(request.targets.size());
    m_status.job.folderJob = false;
    // A count set earlier is kept; 0 becomes 1 so the summary counts this file.
    if (m_status.job.fileCount == 0)
        m_status.job.fileCount = 1;
    m_status.sourcePath = request.sourcePath;
    m_status.progressPrefix.clear();
    startJobClock();
    m_cancelled = false;
    m_infoText.clear();

    const FileJobResult result = translateFile(request, fileHooks(false));
    if (m_run.app().closing)
        return;
    QString lastOutput;
    // Every outcome is shown in order, so the box ends with the last one. The info text is taken
    // from the last outcome that has one, and lastOutput is the last file written.
    for (const TargetOutcome &outcome : result.outcomes) {
        showOutcome(outcome, result.sourceCode);
        if (!outcome.translated.infoText.isEmpty())
            m_infoText = outcome.translated.infoText;
        if (outcome.written)
            lastOutput = outcome.outputPath;
    }
    m_status.job.doneCount += result.doneCount;
    m_cancelled = result.cancelled;
    m_run.app().jobError = result.shareText;
    // The output folder is remembered only when the job ended without error or cancellation.
    if (!lastOutput.isEmpty() && result.shareText.isEmpty() && !result.cancelled)
        m_settings.state().saveFolder = System::rememberedFolder(lastOutput);
    if (m_settings.option(Settings::OpenOutputFolder) && !sourcePath().isEmpty())
        m_desktop.open(QUrl::fromLocalFile(QFileInfo(sourcePath()).absolutePath()));
    // Not a folder job, and not the last of one.
    reportJobEnd(false, false, lastOutput);
}

void DocumentController::translateBox()
{
    const QList<int> positions = targetPositions();
    QString code = sourceCode();
    const QString text = m_view.source->text();
    TranslateTextOptions options = textOptions();
    options.format = Subtitle::Format::PlainText;
    QList<TargetBlock> blocks;
    bool cancelled = false;
    QString error;
    QString languageText;
    setRunning(true);
    m_cancelled = false;
    // Counters start from zero: one file, one entry per target.
    m_status.job = JobCounters {};
    m_status.job.fileCount = 1;
    m_status.job.targetCount = int(positions.size());
    m_status.sourcePath.clear();
    m_status.progressPrefix.clear();
    for (int i = 0; i < positions.size(); ++i) {
        const TargetLanguage target = targetOf(positions.at(i));
        m_status.job.currentTarget = i + 1;
        m_status.currentAltName = target.altName;
        // Each target gets its own find-and-replace list.
        options.findReplace = m_session.findReplaceFor(target.code);
        const TranslatedText done
            = translateText(m_session.translateFunction(), text, target.code, code, options);
        // If the program is closing, the method returns before the boxes or the status are
        // touched.
        if (m_run.app().closing)
            return;
        // The source language each result reports is passed to the next target.
        code = done.sourceCode;
        cancelled = cancelled || done.cancelled;
        if (done.cancelled)
            m_cancelled = true;
        if (!done.errorText.isEmpty())
            error = done.errorText;
        if (!done.text.isEmpty()) {
            m_view.translation->setRightToLeft(m_component.IsRightToLeft(target.code));
            m_view.translation->setProperty("Tag", target.code);
        }
        blocks << TargetBlock { target.displayName, done.text };
        languageText = m_status.lastLanguageText;
    }
    m_view.source->setProperty("Tag", code);
    // A single target shows its text alone; several are joined, each under its language's name.
    const QString result = blocks.size() == 1 ? blocks.first().text : joinTargetBlocks(blocks);
    m_view.translation->setText(result);
    emit translationShown(QString());
    setRunning(false);

    // Success requires no cancellation, a non-empty last translation, and a result that is not the
    // "service unreachable" message.
    const bool success = !cancelled && !blocks.isEmpty() && !blocks.last().text.isEmpty()
        && result != m_texts.message(Message::ServiceUnreachable);
    if (success) {
        m_sounds.play(QStringLiteral("DONEOK"));
        QString line = m_texts.message(Message::Done) + QStringLiteral("! ")
            + m_texts.message(Message::SourceText) + QLatin1Char(' ')
            + m_texts.message(Message::TranslatedWord) + QLatin1Char(' ');
        if (!languageText.isEmpty())
            line += m_texts.message(Message::FromWord) + QLatin1Char(' ') + languageText + QLatin1Char(' ');
        line += m_texts.message(Message::Into) + QLatin1Char(' ');
        // The summary names the one target, or gives the count: three targets give "3 languages".
        if (positions.size() == 1)
            line += targetOf(positions.first()).displayName;
        else
            line += QString::number(positions.size()) + QLatin1Char(' ')
                + m_texts.message(Message::Languages).toLower();
        m_run.app().jobError = error;
        m_status.setStatus(line + QLatin1Char('.'), 0, error);
    } else {
        m_run.app().jobError = cancelled ? QString() : error;
        m_status.setStatus(cancelled ? m_texts.message(Message::Cancelled) : error, 0, QString());
        m_sounds.play(QStringLiteral("DONEERR"));
    }
    m_run.app().jobError.clear();
    m_cancelled = false;
    // The job counters and cancellation are reset here, because this path does not go through
    // reportJobEnd.
    m_status.job = JobCounters {};
}

void DocumentController::reportJobEnd(bool isLast, bool folderJob, const QString &lastOutput)
{
    JobCounters &job = m_status.job;
    // A folder job with a single target remembers the folder of its last output.
    if (job.targetCount == 1 && folderJob && !lastOutput.isEmpty())
        m_settings.state().saveFolder = System::rememberedFolder(lastOutput);
    // The output is opened with its associated program only for a single target that ended without
    // error or cancellation.
    if (m_settings.option(Settings::OpenWithAssociatedProgram) && m_run.app().jobError.isEmpty()
        && job.targetCount == 1 && !m_cancelled && !lastOutput.isEmpty())
        m_desktop.open(QUrl::fromLocalFile(lastOutput));
    m_status.setJobBar(0);
    setRunning(false);

    const qint64 elapsedMs = m_jobStart.isValid() ? m_jobStart.msecsTo(QDateTime::currentDateTime()) : 0;
    // At least one second, so the summary never works with zero seconds: 400 ms counts as 1.
    const qint64 seconds = qMax<qint64>(1, elapsedMs / 1000);
    const MessageText text = m_texts.byNumber();
    const QString line2 = jobEndLine(text, job.doneCount, formatElapsed(elapsedMs));
    if (!folderJob)
        job.fileCount = 1;
    const QString summary = jobSummary(text, job, m_component.FormatBytes(job.bytes, true), seconds);
    m_status.setStatus(summary, 0, line2);
    m_jobStart = QDateTime();

    QString &error = m_run.app().jobError;
    // A folder job counts as failed only when cancelled, because its errors are reported per file.
    // A single file also fails on any error text.
    const bool failed = folderJob ? m_cancelled : (!error.isEmpty() || m_cancelled);
    QString message;
    int style = MsgBox::Information;
    if (failed) {
        if (m_cancelled)
            error = m_texts.message(Message::Cancelled);
        m_status.setStatus(error, 0, compact(m_status.sourcePath, 70));
        message = error;
        m_sounds.play(QStringLiteral("DONEERR"));
        style = MsgBox::Stop;
    } else {
        message = summary + kCrLf + line2;
        m_sounds.play(QStringLiteral("DONEOK"));
    }
    QString info = m_infoText;
    // The info text is shown only when at most one target was done, and on a line of its own after
    // the message.
    if (job.doneCount > 1)
        info.clear();
    else if (!info.isEmpty())
        info.prepend(kCrLf);
    // FewerMessages or ShutDownWhenDone suppresses the closing message box.
    if (!m_settings.option(Settings::FewerMessages) && !m_settings.option(Settings::ShutDownWhenDone))
        m_component.UniMsgBox(message + info, style);
    if (isLast)
        m_run.app().folderJobRunning = false;
    job = JobCounters {};
    m_infoText.clear();
    error.clear();
    // A folder job keeps m_cancelled, so the files still to come see the cancellation.
    if (!folderJob)
        m_cancelled = false;
    // The shutdown countdown waits until no folder job is running.
    if (m_settings.option(Settings::ShutDownWhenDone) && !m_run.app().folderJobRunning)
        m_status.startShutdownCountdown();
}

} // namespace Dravik::Gui
