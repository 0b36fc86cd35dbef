/*
 * Loads, saves and translates a document held in two text boxes: box 1 holds the source and box 2
 * the translation, labels 7 and 8 show their shortened paths, and labels 11 and 12 keep their full
 * paths. startCommand picks one of two paths. When a source file is loaded, translateDocument
 * sends a FileJobRequest through translateFile, using the session's hooks as wrapped by fileHooks,
 * and then reportJobEnd ends the job. When no file is loaded, translateBox translates the box text
 * directly. Both paths share the program's translation-running flag, its share text (which carries
 * the job's error text) and the job counters in m_status. fixMnuBusy switches the menus and the
 * busy cursor on and off around a job.
 */
#include "translation/documentcontroller.h"

#include "app/mainmenus.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"
#include "engine/zelmartranslator.h"
#include "settings/options.h"
#include "settings/scrolldiff.h"
#include "system/files.h"
#include "text/codepages.h"
#include "translation/jobstatus.h"
#include "translation/outputname.h"
#include "translation/statusdisplay.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace Dravik::Gui {

using Localisation::Menu;
using Localisation::MenuItemRef;
using namespace Translation;

namespace {

// Used to break lines in message box and status texts.
const QString kCrLf = QStringLiteral("\r\n");

// Items whose enabled state follows the busy flag; Exit, the shutdown option
// and Help item 0 stay usable during a job.
QList<MenuItemRef> busyItems(const MainMenus &menus)
{
    QList<MenuItemRef> items;
    // Covers every File item except the last one.
    for (int i = 0; i < menus.count(Menu::F) - 1; ++i)
        items << MenuItemRef { Menu::F, i };
    // Covers Edit items 0 to 8 only, and never more items than the menu holds.
    for (int i = 0; i <= 8 && i < menus.count(Menu::E); ++i)
        items << MenuItemRef { Menu::E, i };
    // Each of these menus is listed as one entry with index -1 rather than item by item.
    for (Menu single : { Menu::TagHTML, Menu::Proglanguage, Menu::LngFile, Menu::SChkLng, Menu::Source,
             Menu::SAutoLng, Menu::MultipleDel, Menu::MultipleT, Menu::Translated, Menu::CodeP, Menu::Codes })
        items << MenuItemRef { single, -1 };
    for (int i = 0; i < menus.count(Menu::O) - 1; ++i)
        items << MenuItemRef { Menu::O, i };
    for (int i = 1; i < menus.count(Menu::H); ++i)
        items << MenuItemRef { Menu::H, i };
    return items;
}

} // namespace

// The session is bound to the component here, so the program must already have a component when
// the controller is built.
DocumentController::DocumentController(Program &program, StatusDisplay &status, QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_status(status)
    , m_session(*program.component())
{
}

QString DocumentController::compact(const QString &path, int length) const
{
    return m_program.component()->CompactPath(path, length);
}

QString DocumentController::menuCaption(const MenuItemRef &item) const
{
    QAction *action = m_program.window()->menus()->item(item);
    // Keeps the caption before the tab that separates it from the shortcut text, and drops '&'
    // mnemonic markers. For example, "&Open...\tCtrl+O" becomes "Open...". A missing action gives
    // an empty caption.
    return action ? action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) : QString();
}

QString DocumentController::sourcePath() const
{
    // An empty label means no file is loaded. startCommand and fixMnuBusy decide on this.
    return m_program.window()->lbl(11)->text();
}

QString DocumentController::outputPath() const
{
    return m_program.window()->lbl(12)->text();
}

QString DocumentController::fileFilter() const
{
    const QChar nul(0);
    const auto text = [this](int n) { return m_program.messageText(n); };
    // Builds four description and pattern pairs, all joined by NUL characters: .srt and .txt
    // together, .srt alone, .txt alone, and all files. Texts 100 to 103 supply the descriptions.
    return text(100) + QStringLiteral(" (*.srt;*.txt)") + nul + QStringLiteral("*.srt;*.txt") + nul
        + text(101) + QStringLiteral(" (*.srt)") + nul + QStringLiteral("*.srt") + nul + text(102)
        + QStringLiteral(" (*.txt)") + nul + QStringLiteral("*.txt") + nul + text(103)
        + QStringLiteral(" (*.*)") + nul + QStringLiteral("*.*");
}

QList<int> DocumentController::targetPositions() const
{
    // A set override replaces the menu choice with that single position.
    if (m_targetOverride >= 0)
        return { m_targetOverride };
    QList<int> positions;
    const MainMenus *menus = m_program.window()->menus();
    // Otherwise every checked item of the T menu counts, in position order.
    for (int p = 0; p < m_program.languages().positionCount(); ++p) {
        if (menus->checked(Menu::T, p))
            positions << p;
    }
    return positions;
}

TargetLanguage DocumentController::targetOf(int position) const
{
    const LanguageRecord &record = m_program.languages().atPosition(position);
    return TargetLanguage { record.code, record.displayName, record.altName };
}

QString DocumentController::sourceCode() const
{
    const MainMenus *menus = m_program.window()->menus();
    const int source = menus->firstChecked(Menu::S);
    // Returns an empty code when automatic detection is checked or no valid source item is
    // checked.
    if (menus->checked(Menu::SAutoLng) || source < 0 || source >= m_program.languages().positionCount())
        return QString();
    return m_program.languages().atPosition(source).code;
}

TranslateTextOptions DocumentController::textOptions()
{
    TranslateTextOptions options;
    // The options are read fresh from the settings on each call, so a change takes effect at the
    // next job.
    options.manualEdit = m_program.option(Settings::ManualEditSection);
    options.noCache = m_program.option(Settings::NoCachedData);
    options.notice = m_session.noticeContext();
    return options;
}

void DocumentController::startJobClock()
{
    // Only the first start of a job sets the clock, so a folder job is timed from its first file.
    // reportJobEnd makes the clock invalid again.
    if (!m_jobStart.isValid())
        m_jobStart = QDateTime::currentDateTime();
}

// ---- opening and loading -------------------------------------------------

void DocumentController::openCommand()
{
    // A reply of 2 from the save question abandons the command.
    if (m_program.askSaveChanges() == 2)
        return;
    const QString path = m_program.component()->ShowOpen(
        m_program.window(), fileFilter(), menuCaption({ Menu::F, 0 }), m_program.openFolder(), QString());
    if (path.isEmpty())
        return;
    // Remembers the extension as the default for a later Save As. A file without an extension
    // keeps the one remembered before.
    if (!QFileInfo(path).suffix().isEmpty())
        m_openExtension = QFileInfo(path).suffix();
    clearDocument();
    if (!loadSource(path))
        return;
    // The open folder is remembered only after a successful load.
    m_program.setOpenFolder(System::rememberedFolder(path));

    // An earlier translation into the first target is shown at once.
    const QList<int> targets = targetPositions();
    if (targets.isEmpty())
        return;
    // Looks for a file at the path where a translation into the first checked target would be
    // written. If it exists and loads, box 2 shows it and the loaded text becomes box 2's saved
    // baseline.
    const QString earlier = documentOutputPath(path, targetOf(targets.first()).displayName);
    UniText *translated = m_program.window()->txt(2);
    if (QFileInfo(earlier).isFile() && translated->loadFile(earlier)) {
        m_program.window()->lbl(12)->setText(earlier);
        m_program.window()->lbl(8)->setText(compact(earlier, 45));
        m_program.setKeptText(2, translated->text());
        m_program.fixMnuEdit();
    }
}

bool DocumentController::loadSource(const QString &rawPath, bool fromFolderJob)
{
    // Whitespace around the path is removed before any check.
    const QString path = rawPath.trimmed();
    // A running job refuses a new load unless the load comes from the folder job itself. The BUSY
    // sound tells the user.
    if (m_program.translationRunning() && !fromFolderJob) {
        m_program.playSoundRes(QStringLiteral("BUSY"));
        return false;
    }
    if (!QFileInfo(path).isFile())
        return false;
    // A folder job skips showing the window and asking about unsaved changes.
    if (!fromFolderJob) {
        if (m_program.window()->isHidden())
            m_program.showMainWindow();
        if (m_program.askSaveChanges() == 2)
            return false;
    }
    clearDocument();
    MainWindow *window = m_program.window();
    UniText *source = window->txt(1);
    if (!source->loadFile(path)) {
        // The error box appears only when no translation is running, so a failing file in a
        // running job stays silent. Box 1 is emptied either way.
        if (!m_program.translationRunning()) {
            QString prompt = m_program.messageText(37) + QStringLiteral(", ") + m_program.messageText(83)
                + QLatin1Char(':') + kCrLf + QLatin1Char('\'') + path + QStringLiteral("'.");
            if (!source->lastError().message.isEmpty())
                prompt += kCrLf + source->lastError().message;
            m_program.component()->UniMsgBox(prompt, 16);
        }
        source->setText(QString());
        return false;
    }
    m_status.setLine2(compact(path, 70));
    window->lbl(7)->setText(compact(path, 45));
    window->lbl(11)->setText(path);
    // The loaded text becomes the baseline that startCommand and the close question compare
    // against.
    m_program.setKeptText(1, source->text());
    // A folder job returns here, before the menus are refreshed and before any automatic start.
    if (fromFolderJob)
        return true;
    m_program.showMainWindow();
    m_program.fixMnu(false);
    if (m_program.option(Settings::StartImmediately)) {
        m_status.setStatus(QString(), 0, QStringLiteral("|"));
        startCommand();
    }
    return true;
}

void DocumentController::clearDocument()
{
    MainWindow *window = m_program.window();
    // Empties both boxes, their language Tag and undo history, and their baselines, so an empty
    // document counts as saved.
    for (int box = 1; box <= 2; ++box) {
        window->txt(box)->setText(QString());
        window->txt(box)->setProperty("Tag", QString());
        window->txt(box)->clearUndo();
        m_program.setKeptText(box, QString());
    }
    for (int k : { 7, 8, 11, 12 })
        window->lbl(k)->clear();
    // A folder job clears the document between its files and stays busy.
    fixMnuBusy(m_busy);
    m_program.fixMnuEdit();
    // Focus is set only when the box can take it.
    if (window->txt(1)->isEnabled() && window->isVisible())
        window->txt(1)->setFocus();
}

// ---- saving ----------------------------------------------------------------

bool DocumentController::saveCommand(int box, bool saveAs)
{
    MainWindow *window = m_program.window();
    UniText *text = window->txt(box);
    // Box 1 is saved to the source path and box 2 to the output path.
    QString path = box == 1 ? sourcePath() : outputPath();
    if (saveAs) {
        const QString known = box == 1 ? sourcePath() : outputPath();
        // Takes the last three characters of the known path as the extension, so "film.srt" gives
        // "srt". Otherwise the opened file's extension is used, and "srt" when there is none.
        QString extension = known.isEmpty() ? QString() : known.right(3);
        if (extension.isEmpty())
            extension = m_openExtension.isEmpty() ? QStringLiteral("srt") : m_openExtension;
        // The title comes from File item 6 for box 1 or item 8 for box 2.
        const QString title = menuCaption({ Menu::F, box == 1 ? 6 : 8 }) + QStringLiteral("... ");
        path = m_program.component()->ShowSave(
            window, fileFilter(), title, m_program.saveFolder(), QStringLiteral("My Subtitle.") + extension);
        if (path.isEmpty())
            return false;
        // A name typed without a suffix gets the chosen extension.
        if (QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + extension;
        m_program.setSaveFolder(System::rememberedFolder(path));
    }
    // A plain save with no known path writes nothing and reports failure.
    if (path.isEmpty())
        return false;
    // The baseline moves only with a successful write, so a failed save still
    // counts as unsaved and the close question asks again: nothing is lost.
    if (!text->saveFile(path, m_program.saveCodePage())) {
        m_program.component()->UniMsgBox(m_program.messageText(37) + QStringLiteral(", ")
                + m_program.messageText(82) + QStringLiteral(" '") + path + QStringLiteral("'."),
            16);
        m_program.fixMnuEdit();
        return false;
    }
    m_program.setKeptText(box, text->text());
    // Reloads the saved source so that its labels and baseline follow the new file. loadSource
    // clears both boxes before loading.
    if (box == 1 && saveAs)
        loadSource(path);
    m_program.setSaveFolder(System::rememberedFolder(path));
    window->lbl(box == 1 ? 7 : 8)->setText(compact(path, 45));
    window->lbl(box == 1 ? 11 : 12)->setText(path);
    m_program.fixMnuEdit();
    return true;
}

// ---- translating -----------------------------------------------------------

void DocumentController::cancelCommand()
{
    // The running job sees the cancel through the cancelled flag in its result.
    m_program.component()->CancelTranslate();
}

void DocumentController::startCommand()
{
    // A second start while a job runs is ignored.
    if (m_program.translationRunning())
        return;
    MainWindow *window = m_program.window();
    const bool fileLoaded = !sourcePath().isEmpty();
    // If box 1 was edited since loading, the user is asked. Reply 2 stops the command, and reply 6
    // makes the edited text the baseline. With any other reply the document job translates the
    // earlier baseline, because it reads keptText(1) rather than the box.
    if (fileLoaded && window->txt(1)->text() != m_program.keptText(1)) {
        const int answer = m_program.component()->UniMsgBox(
            m_program.messageText(65) + kCrLf + kCrLf + m_program.messageText(66), 35);
        if (answer == 2)
            return;
        if (answer == 6)
            m_program.setKeptText(1, window->txt(1)->text());
    }
    // With no target checked, nothing starts and the running flag stays off.
    if (targetPositions().isEmpty())
        return;
    // The flag is set before either path runs. translateBox clears it itself, and the document
    // path clears it after returning unless the program is closing.
    m_program.setTranslationRunning(true);
    if (fileLoaded) {
        translateDocument();
        if (m_program.closing())
            return;
        m_program.setTranslationRunning(false);
    } else {
        translateBox();
    }
}

FileJobHooks DocumentController::fileHooks(bool folderJob)
{
    // Writing uses the save code page. The code page of box 2's file is resolved separately and
    // passed along with it.
    const int coding = m_program.saveCodePage();
    const int codePage = Text::resolveCodePage(m_program.window()->txt(2)->fileCodepage());
    FileJobHooks hooks = m_session.fileHooks(coding, codePage);
    const TranslateFunction translate = hooks.translate;
    const QString settingsFile = m_program.settingsFile();
    // Wraps each translate call so that its byte count is added to the job counter and the
    // translation is recorded in the settings file.
    hooks.translate = [this, translate, settingsFile](TranslateCall &call) {
        const QString result = translate(call);
        m_status.job.bytes += m_session.lastByteCount();
        m_session.recordTranslation(settingsFile);
        return result;
    };
    const auto save = hooks.save;
    // Shows each text in box 2 before it is written, so the box holds the last saved target.
    hooks.save = [this, save](const QString &path, const QString &text, bool replace) {
        m_program.window()->txt(2)->setText(text);
        return save(path, text, replace);
    };
    hooks.targetStarting = [this, folderJob](int number, const TargetLanguage &target, const QString &) {
        // Only the first target of a single-file job clears the share text and sets the working
        // status.
        if (number == 1 && !folderJob) {
            m_program.setShareText(QString());
            m_status.setStatus(m_program.messageText(11) + QStringLiteral("... ") + m_program.messageText(14),
                0, QStringLiteral("|"));
        }
        m_status.job.currentTarget = number;
        m_status.currentAltName = target.altName;
    };
    // Only single-file jobs ask before replacing a file and report a new name. A folder job keeps
    // the hooks the session gave.
    if (!folderJob) {
        hooks.askReplace = [this](const QString &path) {
            const int answer
                = m_program.component()->UniMsgBox(m_program.messageText(91) + kCrLf + kCrLf + path, 307);
            // Reply 6 becomes Yes and reply 2 becomes Cancel, which also clears the share text.
            // Any other reply becomes No.
            if (answer == 6)
                return Answer::Yes;
            if (answer == 2) {
                m_program.setShareText(QString());
                return Answer::Cancel;
            }
            return Answer::No;
        };
        hooks.tellNewName = [this](const QString &path) {
            m_program.component()->UniMsgBox(m_program.messageText(99) + QLatin1Char(':') + kCrLf
                    + QStringLiteral("' ") + path + QStringLiteral("'."),
                64);
        };
    }
    hooks.askStopAfterCancel
        = [this] { return m_program.component()->UniMsgBox(m_program.messageText(23), 276) != 7; };
    return hooks;
}

void DocumentController::showOutcome(const TargetOutcome &outcome, const QString &sourceCode)
{
    MainWindow *window = m_program.window();
    UniText *translated = window->txt(2);
    // An outcome without an output path changes nothing in the window.
    if (outcome.outputPath.isEmpty())
        return;
    // Written outcomes are already in box 2 through the save hook. Only unwritten ones are placed
    // there here.
    if (!outcome.written)
        translated->setText(outcome.translated.text);
    // The Tag properties record the source and target language codes of what the boxes hold.
    window->txt(1)->setProperty("Tag", sourceCode);
    translated->setProperty("Tag", outcome.target.code);
    if (!outcome.translated.text.isEmpty()) {
        translated->setRightToLeft(m_program.component()->IsRightToLeft(outcome.target.code));
        writeScrollDiff(outcome.translated);
    }
    m_program.setKeptText(2, translated->text());
    // The output labels move only to files that were actually written.
    if (outcome.written) {
        window->lbl(8)->setText(compact(outcome.outputPath, 45));
        window->lbl(12)->setText(outcome.outputPath);
    }
}

void DocumentController::writeScrollDiff(const TranslatedText &translated)
{
    // Lengths are stored only for a subtitle source or when a header, trailer or manual part
    // exists.
    if (translated.headerLength == 0 && translated.trailerLength == 0 && translated.manualLength == 0
        && !isSubtitlePath(sourcePath()))
        return;
    const QString label = m_program.window()->lbl(7)->text();
    // The key comes from the shortened path in label 7. When that label is empty, the key from the
    // previous write is used.
    if (!label.isEmpty())
        m_scrollKey = scrollDiffKey(label);
    if (m_scrollKey.isEmpty())
        return;
    // The lengths are narrowed to 16 bits for storage.
    const Settings::ScrollDiff lengths { qint16(translated.headerLength), qint16(translated.trailerLength),
        qint16(translated.manualLength) };
    const Status written = Settings::writeScrollDiff(m_program.settingsFile(), m_scrollKey, lengths);
    Q_UNUSED(written); // the lengths only help row synchronisation; a failed write loses nothing else
}

void DocumentController::translateDocument()
{
    m_program.fixMnu(true);
    const QList<int> positions = targetPositions();
    FileJobRequest request;
    request.sourcePath = sourcePath();
    request.sourceText = m_program.keptText(1);
    request.sourceCode = sourceCode();
    for (int p : positions)
        request.targets << targetOf(p);
    request.textOptions = textOptions();

    m_status.job.targetCount = int(request.targets.size());
    m_status.job.folderJob = false;
    // Keeps a file count set earlier and defaults it to 1 otherwise.
    if (m_status.job.fileCount == 0)
        m_status.job.fileCount = 1;
    m_status.sourcePath = request.sourcePath;
    m_status.progressPrefix.clear();
    startJobClock();
    m_cancelled = false;
    m_infoText.clear();

    // The call runs the whole job through the hooks. Returning when the program is closing leaves
    // the running flag and counters as they are.
    const FileJobResult result = translateFile(request, fileHooks(false));
    if (m_program.closing())
        return;
    QString lastOutput;
    for (const TargetOutcome &outcome : result.outcomes) {
        showOutcome(outcome, result.sourceCode);
        // When several targets carry info text, the last one wins.
        if (!outcome.translated.infoText.isEmpty())
            m_infoText = outcome.translated.infoText;
        if (outcome.written)
            lastOutput = outcome.outputPath;
    }
    m_status.job.doneCount += result.doneCount;
    m_cancelled = result.cancelled;
    m_program.setShareText(result.shareText);
    // The save folder is remembered only when a file was written, there is no error text and the
    // job was not cancelled.
    if (!lastOutput.isEmpty() && result.shareText.isEmpty() && !result.cancelled)
        m_program.setSaveFolder(System::rememberedFolder(lastOutput));
    // Opens the source file's folder, not the output folder.
    if (m_program.option(Settings::OpenOutputFolder) && !sourcePath().isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(sourcePath()).absolutePath()));
    reportJobEnd(false, false, lastOutput);
}

void DocumentController::translateBox()
{
    MainWindow *window = m_program.window();
    const QList<int> positions = targetPositions();
    QString code = sourceCode();
    const QString text = window->txt(1)->text();
    TranslateTextOptions options = textOptions();
    options.isSubtitle = false;
    QList<TargetBlock> blocks;
    bool cancelled = false;
    QString shareText;
    QString languageText;
    m_program.fixMnu(true);
    // A box job starts from zeroed counters, unlike the document path.
    m_status.job = JobCounters {};
    m_status.job.fileCount = 1;
    m_status.job.targetCount = int(positions.size());
    m_status.sourcePath.clear();
    m_status.progressPrefix.clear();
    for (int i = 0; i < positions.size(); ++i) {
        const TargetLanguage target = targetOf(positions.at(i));
        m_status.job.currentTarget = i + 1;
        m_status.currentAltName = target.altName;
        // Find-and-replace rules are chosen per target code.
        options.findReplace = m_session.findReplaceFor(target.code);
        const TranslatedText done
            = translateText(m_session.translateFunction(), text, target.code, code, options);
        if (m_program.closing())
            return;
        // The source code returned by each target is passed to the next one, so a detected
        // language is reused.
        code = done.sourceCode;
        cancelled = cancelled || done.cancelled;
        if (!done.errorText.isEmpty())
            shareText = done.errorText;
        if (!done.text.isEmpty()) {
            window->txt(2)->setRightToLeft(m_program.component()->IsRightToLeft(target.code));
            window->txt(2)->setProperty("Tag", target.code);
        }
        blocks << TargetBlock { target.displayName, done.text };
        languageText = m_status.lastLanguageText;
    }
    window->txt(1)->setProperty("Tag", code);
    // A single target is shown as plain text. Several targets are joined as labelled blocks.
    const QString result = blocks.size() == 1 ? blocks.first().text : joinTargetBlocks(blocks);
    window->txt(2)->setText(result);
    m_program.setTranslationRunning(false);
    m_program.fixMnu(false);

    // Success needs no cancel, a non-empty last block, and a result that differs from message 10.
    const bool success = !cancelled && !blocks.isEmpty() && !blocks.last().text.isEmpty()
        && result != m_program.messageText(10);
    if (success) {
        m_program.playSoundRes(QStringLiteral("DONEOK"));
        QString line = m_program.messageText(49) + QStringLiteral("! ") + m_program.messageText(63)
            + QLatin1Char(' ') + m_program.messageText(39) + QLatin1Char(' ');
        if (!languageText.isEmpty())
            line += m_program.messageText(93) + QLatin1Char(' ') + languageText + QLatin1Char(' ');
        line += m_program.messageText(13) + QLatin1Char(' ');
        if (positions.size() == 1)
            line += targetOf(positions.first()).displayName;
        else
            line
                += QString::number(positions.size()) + QLatin1Char(' ') + m_program.messageText(25).toLower();
        // The share text lasts only for this status update and is cleared at the end, together
        // with the cancel flag and counters.
        m_program.setShareText(shareText);
        m_status.setStatus(line + QLatin1Char('.'), 0, shareText);
    } else {
        m_program.setShareText(cancelled ? QString() : shareText);
        m_status.setStatus(cancelled ? m_program.messageText(3) : shareText, 0, QString());
        m_program.playSoundRes(QStringLiteral("DONEERR"));
    }
    m_program.setShareText(QString());
    m_cancelled = false;
    m_status.job = JobCounters {};
}

void DocumentController::reportJobEnd(bool isLast, bool folderJob, const QString &lastOutput)
{
    JobCounters &job = m_status.job;
    // With a single target, a folder job remembers the folder of its last output.
    if (job.targetCount == 1 && folderJob && !lastOutput.isEmpty())
        m_program.setSaveFolder(System::rememberedFolder(lastOutput));
    // The output is opened only after an error-free, uncancelled job with exactly one target.
    if (m_program.option(Settings::OpenWithAssociatedProgram) && m_program.shareText().isEmpty()
        && job.targetCount == 1 && !m_cancelled && !lastOutput.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(lastOutput));
    m_status.setJobBar(0);
    m_program.setTranslationRunning(false);
    m_program.fixMnu(false);

    const qint64 elapsedMs = m_jobStart.isValid() ? m_jobStart.msecsTo(QDateTime::currentDateTime()) : 0;
    // The time is rounded down to whole seconds, never below 1. For example, 400 ms becomes 1 and
    // 2500 ms becomes 2. Without a started clock the elapsed time is 0.
    const qint64 seconds = qMax<qint64>(1, elapsedMs / 1000);
    const MessageText text = [this](int n) { return m_program.messageText(n); };
    const QString line2 = jobEndLine(text, job.doneCount, formatElapsed(elapsedMs));
    // A single-file job always reports one file.
    if (!folderJob)
        job.fileCount = 1;
    const QString summary
        = jobSummary(text, job, m_program.component()->FormatBytes(job.bytes, true), seconds);
    m_status.setStatus(summary, 0, line2);
    m_jobStart = QDateTime();

    // A folder job fails only by cancel. A single-file job also fails on any error text, and a
    // cancel replaces that text with message 3.
    const bool failed = folderJob ? m_cancelled : (!m_program.shareText().isEmpty() || m_cancelled);
    QString message;
    int style = 64;
    if (failed) {
        if (m_cancelled)
            m_program.setShareText(m_program.messageText(3));
        m_status.setStatus(m_program.shareText(), 0, compact(m_status.sourcePath, 70));
        message = m_program.shareText();
        m_program.playSoundRes(QStringLiteral("DONEERR"));
        style = 16;
    } else {
        message = summary + kCrLf + line2;
        m_program.playSoundRes(QStringLiteral("DONEOK"));
    }
    QString info = m_infoText;
    // Info text is shown only when at most one file is done, on a new line after the message.
    if (job.doneCount > 1)
        info.clear();
    else if (!info.isEmpty())
        info.prepend(kCrLf);
    // Either option suppresses the closing message box.
    if (!m_program.option(Settings::FewerMessages) && !m_program.option(Settings::ShutDownWhenDone))
        m_program.component()->UniMsgBox(message + info, style);
    if (isLast)
        m_program.setFolderJobRunning(false);
    job = JobCounters {};
    m_infoText.clear();
    m_program.setShareText(QString());
    if (!folderJob)
        m_cancelled = false;
    // During a folder job the countdown waits until the last file has cleared the folder flag.
    if (m_program.option(Settings::ShutDownWhenDone) && !m_program.folderJobRunning())
        m_status.startShutdownCountdown();
}

// ---- menus -------------------------------------------------------------------

void DocumentController::fixMnuBusy(bool busy)
{
    MainWindow *window = m_program.window();
    MainMenus *menus = window->menus();
    const bool running = m_program.translationRunning();
    // When fully idle, the job bar and status lines are reset.
    if (!busy && !m_program.folderJobRunning() && !running) {
        m_status.setJobBar(0);
        m_status.setStatus(m_status.line1(), 0, QStringLiteral("|"));
        m_status.setLine2(m_program.messageText(22));
    }
    // Items keep the state they had before the job, so that a command left
    // disabled for another reason is not switched on by the job's end.
    if (busy && !m_busy) {
        // Records each busy item's state before disabling it. The map is filled only on the
        // idle-to-busy change, so repeated busy calls do not overwrite it.
        m_enabledBeforeBusy.clear();
        for (const MenuItemRef &item : busyItems(*menus)) {
            m_enabledBeforeBusy.insert(item, menus->enabled(item.menu, item.index));
            menus->setEnabled(item.menu, item.index, false);
        }
    } else if (!busy && m_busy) {
        for (auto it = m_enabledBeforeBusy.cbegin(); it != m_enabledBeforeBusy.cend(); ++it)
            menus->setEnabled(it.key().menu, it.key().index, it.value());
        m_enabledBeforeBusy.clear();
    }
    m_busy = busy;
    for (int box = 1; box <= 2; ++box)
        window->txt(box)->setEnabled(!running);
    const bool hasSource = !window->txt(1)->isEmpty() || !sourcePath().isEmpty();
    // File item 3 needs a source, an idle state and at least one target. Item 4 is enabled only
    // while busy or running.
    menus->setEnabled(Menu::F, 3, hasSource && !busy && !running && !targetPositions().isEmpty());
    menus->setEnabled(Menu::F, 4, busy || running);
    if (!busy && !running) {
        if (!sourcePath().isEmpty()) {
            m_status.setStatus(m_program.messageText(5), 0, compact(sourcePath(), 70));
        } else if (m_program.shareText().isEmpty()) {
            m_status.setStatus(m_program.messageText(6), 0, m_program.messageText(22));
        }
    }
    // Qt override cursors stack, so m_cursorBusy makes sure each push is matched by exactly one
    // restore.
    if (busy && !m_cursorBusy) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_cursorBusy = true;
    } else if (!busy && m_cursorBusy) {
        QApplication::restoreOverrideCursor();
        m_cursorBusy = false;
    }
}

} // namespace Dravik::Gui
