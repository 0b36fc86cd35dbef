/*
 * Drives the interface language: it makes sure the English reference file exists, loads a chosen
 * language file into the shared interface texts and language table, and falls back to English on
 * every failure. Start-up runs initLanguage, which may pick the locale's language on a first
 * start; later choices come through chooseLanguage and languageFileCommand, which both end in
 * loadLanguage. A missing or incomplete file can be replaced by machineTranslate, which translates
 * the English texts through the window, writes a new file and applies it. m_currentFile names the
 * file in use, while m_file and m_filePath hold the last text read or written, and currentFile
 * reconciles the two.
 */
#include "localisation/languagecontroller.h"

#include "engine/interaction.h"
#include "engine/speech/speech.h"
#include "engine/zelmartranslator.h"
#include "localisation/menupresenter.h"
#include "services/desktop.h"
#include "services/desktoppages.h"
#include "services/programshell.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "settings/ini.h"
#include "system/files.h"
#include "system/loadtextretry.h"
#include "text/coding.h"
#include "text/textfile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace Dravik::Gui {

using namespace Localisation;
namespace MsgBox = Zelmar::MsgBox;

namespace {

// Section of a language file that holds its header values; initLanguage reads the user file's
// Language from it, and the start-up message is kept there.
const QString kInfo = QStringLiteral("[Info]");

// Reads a language file's text for currentFile; when loadLanguageFileText fails, its error is
// dropped and an empty string comes back instead.
QString loadText(const QString &path)
{
    const Result<QString> loaded = loadLanguageFileText(path);
    return loaded ? *loaded : QString();
}

} // namespace

// The services, texts and language table are held by reference, so each must outlive the
// controller; the setup is moved in.
LanguageController::LanguageController(LanguageSetup setup, const LanguageServices &services,
    InterfaceTexts &texts, Translation::LanguageTable &languages, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_component(services.component)
    , m_run(services.run)
    , m_settings(services.settings)
    , m_desktop(services.desktop)
    , m_shell(services.shell)
    , m_window(services.window)
    , m_texts(texts)
    , m_languages(languages)
{
}

// Accepts the user language's position or any index of the language table; with 5 positions, 0 to
// 4 pass and 5 fails.
bool LanguageController::validPosition(int position) const
{
    return position == UserLanguagePosition || (position >= 0 && position < m_languages.positionCount());
}

// The user language has a fixed name rather than a table entry; positions outside the table get an
// empty name.
QString LanguageController::englishName(int position) const
{
    if (position == UserLanguagePosition)
        return QString::fromLatin1(UserLanguageName);
    return position >= 0 && position < m_languages.positionCount()
        ? m_languages.atPosition(position).englishName
        : QString();
}

// The user language shows m_userCaption, built in initLanguage; table positions use the display
// name that applyTexts and revertToEnglish rewrite.
QString LanguageController::displayName(int position) const
{
    if (position == UserLanguagePosition)
        return m_userCaption;
    return position >= 0 && position < m_languages.positionCount()
        ? m_languages.atPosition(position).displayName
        : QString();
}

// Only positions inside the table have a code; any other position gives an empty string.
QString LanguageController::code(int position) const
{
    return position >= 0 && position < m_languages.positionCount() ? m_languages.atPosition(position).code
                                                                   : QString();
}

QString LanguageController::languageFilePath(int position) const
{
    return Localisation::languageFilePath(m_setup.languageFolder, englishName(position));
}

// The user language always counts as reachable; for table positions the window gives the reason,
// or an empty string when the engine can translate into it.
QString LanguageController::unreachableReason(int position) const
{
    if (position == UserLanguagePosition)
        return QString();
    return m_window.unreachableReason(position);
}

// Every message box of the controller goes through the window, so answers are MsgBox values such
// as IdYes.
int LanguageController::ask(const QString &prompt, int style) const
{
    return m_window.ask(prompt, style);
}

// The language names are padded with empty strings, then cut, to exactly LanguageNameCount: with 3
// records and a count of 5, two empty names follow. Component UI and speech texts are added only
// on request, which machineTranslate makes and the first-start English file does not.
LanguageTexts LanguageController::englishTexts(bool withComponentTexts) const
{
    QStringList names;
    for (const Translation::LanguageRecord &record : m_languages.records())
        names << record.englishName;
    while (names.size() < LanguageNameCount)
        names << QString();
    QStringList ui, speech;
    if (withComponentTexts) {
        ui = m_component.UiTexts();
        speech = Zelmar::Speech::defaultSpeechTexts();
    }
    return englishLanguageTexts(m_texts.english(), ui, speech, names.mid(0, LanguageNameCount));
}

// m_currentFile is set to path whether or not the write succeeded; on failure a stop box shows the
// path and the error, and false comes back.
bool LanguageController::writeFile(const QString &path, const QString &text)
{
    const Status written = writeLanguageFile(path, text);
    m_currentFile = path;
    if (written.ok())
        return true;
    ask(messageText(37) + QStringLiteral(", ") + messageText(82) + QStringLiteral(" '") + path
            + QStringLiteral("'.\n\n") + written.errorMessage(),
        MsgBox::Stop);
    return false;
}

// Only records the checked item of "User interface"; the menus show it on the next
// refreshInterface.
void LanguageController::checkLanguage(int position)
{
    m_checkedLanguage = position;
}

// A repeated state is ignored, so the run state's busy flag changes only on a real transition.
void LanguageController::setTranslating(bool on)
{
    if (m_translating == on)
        return;
    m_translating = on;
    m_run.setBusy(on);
}

void LanguageController::initLanguage(
    int storedLanguage, bool firstRun, bool featuresRestricted, bool developerMode)
{
    m_firstRun = firstRun;
    m_developerMode = developerMode;
    // With restricted features outside developer mode nothing is loaded and no English file is
    // made.
    if (featuresRestricted && !developerMode)
        return;

    m_englishFile = languageFilePath(EnglishPosition);
    m_chosenLanguage = EnglishPosition;
    // A missing English reference file marks the first start; the file is then written from the
    // built-in English texts, which serve as both source and translation of each section.
    const bool firstStart = !QFileInfo::exists(m_englishFile);
    if (firstStart) {
        const LanguageTexts english = englishTexts(false);
        const QString header = m_component.LoadResText(LanguageFileHeaderResource);
        const LanguageFileInfo info = newLanguageFileInfo(m_setup.title, m_setup.version,
            englishName(EnglishPosition), QDate::currentDate(), m_setup.locale);
        // The language folder may not exist yet on a first start.
        QDir().mkpath(m_setup.languageFolder);
        writeFile(m_englishFile,
            languageFileText(header, info, languageFileBody(languageFileSections(english, english))));
    }

    // The stored setting decides the chosen and checked language before any first-start override.
    m_chosenLanguage = interfaceLanguageFromSetting(storedLanguage);
    m_checkedLanguage = m_chosenLanguage;

    // The user's own language file.
    const QString userFile = languageFilePath(UserLanguagePosition);
    QString prefix;
    m_userLanguageAvailable = QFileInfo::exists(userFile);
    // Only when the user's file exists does the caption get its [Info] Language as a prefix, and a
    // picture is taken from a .bmp named after the user language in the program folder.
    if (m_userLanguageAvailable) {
        prefix = Settings::iniRead(userFile, kInfo, QStringLiteral("Language")) + QStringLiteral(" - ");
        const QString bmp
            = m_setup.programFolder + QString::fromLatin1(UserLanguageName) + QStringLiteral(".bmp");
        if (QFileInfo::exists(bmp))
            m_userPicture = QPixmap(bmp);
    }
    m_userCaption = prefix + messageText(81);

    // On a first start the locale's language may replace the chosen one; only a non-negative
    // result of firstStartLanguage is used.
    if (firstStart) {
        QStringList names;
        for (int p = 0; p < m_languages.positionCount(); ++p)
            names << m_languages.atPosition(p).englishName;
        const LocaleNames locale = localeNames(m_setup.locale);
        const int wanted = firstStartLanguage(m_chosenLanguage, names, locale.englishLanguage);
        if (wanted >= 0) {
            m_chosenLanguage = wanted;
            // The welcome text becomes part of the missing-file question that loadLanguage may
            // ask, and is cleared right after so that later loads do not show it.
            m_welcome = welcomeText(userLogonName(), locale, m_setup.title);
            // Automatic source detection, and English as the target.
            Settings::SettingsState &settings = m_settings.state();
            settings.autoDetect = true;
            settings.targetLanguage = EnglishPosition;
            if (settings.multiple)
                settings.multipleTargets = { EnglishPosition };
            loadLanguage(m_chosenLanguage);
            m_welcome.clear();
            // Setting the flag makes the block below skip a second load of the same language.
            m_firstRun = true;
        }
    }
    // When firstRun was passed, or a first start loaded the locale's language above, the flag is
    // cleared and nothing more is loaded here.
    if (m_firstRun) {
        m_firstRun = false;
        return;
    }
    loadLanguage(m_chosenLanguage);
}

void LanguageController::loadLanguage(int position)
{
    // -1 stands for the checked item of "User interface", as the reload command of
    // languageFileCommand passes it.
    if (position == -1)
        position = m_checkedLanguage;
    if (!validPosition(position)) {
        revertToEnglish();
        return;
    }
    // The current file and language are set before anything is read, so the failure paths below
    // reset m_currentFile as they revert.
    m_currentFile = languageFilePath(position);
    m_currentLanguage = position;

    if (!QFileInfo::exists(m_currentFile)) {
        // A missing English file cannot be rebuilt by translating from English.
        if (position == EnglishPosition) {
            revertToEnglish();
            return;
        }
        const QString question
            = missingFileQuestion([this](int n) { return messageText(n); }, m_welcome, displayName(position));
        // No machine translation is offered that the engine cannot make.
        const QString unreachable = unreachableReason(position);
        if (!unreachable.isEmpty()) {
            // The question is cut before its last blank-line paragraph and the reason takes its
            // place, shown as information with no choice.
            ask(question.left(question.lastIndexOf(QStringLiteral("\r\n\r\n"))) + QStringLiteral("\n\n")
                    + unreachable,
                MsgBox::Information);
            m_currentFile.clear();
            revertToEnglish();
            return;
        }
        const int answer = ask(question, MsgBox::YesNo | MsgBox::Question);
        if (answer != MsgBox::IdYes) {
            m_currentFile.clear();
            revertToEnglish();
            return;
        }
        machineTranslate(position);
        return;
    }

    // loadTextRetry may let the user retry; a failure it reports ends in English with the English
    // file as current.
    const System::LoadTextResult loaded = System::loadTextRetry(
        m_currentFile, loadLanguageFileText, [this](int n) { return messageText(n); });
    if (loaded.failure) {
        ask(loaded.failure->boxText, MsgBox::Stop);
        m_currentFile = m_englishFile;
        revertToEnglish();
        return;
    }
    // The text read is recorded even when the checks below reject it, which is why currentFile
    // compares m_filePath with m_currentFile.
    m_file = LanguageFile(loaded.text);
    m_filePath = m_currentFile;
    const QStringList ui = m_component.UiTexts();
    const QStringList speech = Zelmar::Speech::defaultSpeechTexts();
    const LanguageRead read = readLanguageTexts(m_file, int(ui.size()), int(speech.size()));
    // What the reader could not use is told, with the file, line and key.
    const QString report = languageFileReport(m_currentFile, m_file, read);
    // A complete file is applied even when the report lists unusable lines; the report is only
    // shown.
    if (read.complete) {
        if (!report.isEmpty())
            ask(report, MsgBox::Exclamation);
        applyTexts(read.texts);
        // The first menu caption decides whether the menus need Unicode drawing.
        if (needsUnicodeMenus(read.texts.menus[0]))
            m_settings.state().options[Settings::UnicodeMenus] = true;
        refreshInterface(false);
        return;
    }

    // An incomplete file: no part of it stays in use.
    if (m_checkedLanguage == UserLanguagePosition) {
        // An incomplete user file is not offered a machine translation; its report is shown and
        // English takes over.
        ask(report, MsgBox::Exclamation);
        revertToEnglish();
        return;
    }
    // An incomplete English file cannot be rebuilt by translating from English.
    if (position == EnglishPosition) {
        m_currentFile = m_englishFile;
        revertToEnglish();
        return;
    }
    const QString oldPath = m_currentFile;
    QString backupPath;
    // The incomplete file is renamed to a backup before a new one may be written; when the rename
    // fails the user sees the attempted name and backupPath stays empty.
    const bool exists = QFileInfo::exists(oldPath);
    if (exists) {
        QString attempted;
        const Result<QString> moved = System::backupRename(oldPath, &attempted);
        if (moved)
            backupPath = *moved;
        else
            ask(messageText(104) + QStringLiteral("\n\n") + oldPath + u'\n' + attempted, MsgBox::Stop);
    }
    // The missing keys are named before the user is offered a machine
    // translation in place of the file's (possibly hand-edited) texts; none
    // is offered that the engine cannot make.
    const QString question
        = incompleteFileQuestion([this](int n) { return messageText(n); }, oldPath, backupPath, !exists);
    const QString unreachable = unreachableReason(position);
    if (!unreachable.isEmpty()) {
        // As for a missing file, the question's last paragraph gives way to the reason, after the
        // report.
        ask(report + QStringLiteral("\n\n") + question.left(question.lastIndexOf(QStringLiteral("\n\n")))
                + QStringLiteral("\n\n") + unreachable,
            MsgBox::Exclamation);
        m_currentFile = m_englishFile;
        revertToEnglish();
        return;
    }
    // Report and question share one box; any answer but Yes ends in English.
    const int answer = ask(report + QStringLiteral("\n\n") + question, MsgBox::YesNo | MsgBox::Exclamation);
    if (answer != MsgBox::IdYes) {
        m_currentFile = m_englishFile;
        revertToEnglish();
        return;
    }
    machineTranslate(position);
}

// The menu loop stops at the smaller of MenuTextCount and the table's size, updating each item's
// caption as it goes. Display names are replaced by position for as many names as the texts hold,
// and the changed copy of the records is written back by building a new table.
void LanguageController::applyTexts(const LanguageTexts &texts)
{
    MenuTextTable &menus = m_texts.menus();
    for (int n = 0; n < MenuTextCount && n < menus.size(); ++n) {
        MenuText &entry = menus.entry(n);
        entry.caption = texts.menus[std::size_t(n)];
        menus.setItemCaption(entry.item, entry.caption);
    }
    for (int n = 0; n < MessageTextCount; ++n)
        m_texts.setMessage(n, texts.text[std::size_t(n)]);
    for (int n = 0; n < TipCount; ++n)
        m_texts.setTip(n, texts.tip[std::size_t(n)]);
    QList<Translation::LanguageRecord> records = m_languages.records();
    for (int n = 0; n < records.size() && n < texts.languages.size(); ++n)
        records[n].displayName = texts.languages.at(n);
    m_languages = Translation::LanguageTable(records);
    // The reading's status texts follow the interface (a file without the 900 keys is never applied).
    if (!texts.speechTexts.isEmpty())
        m_component.speech().SetSpeechTexts(texts.speechTexts);
}

// Restores every English text and display name and gives the component its own UI texts with the
// English names, headed by an empty entry. It also checks English, drops the welcome, ends a
// translation's busy state and refreshes, so each failure path can end here.
void LanguageController::revertToEnglish()
{
    m_texts.revertToEnglish();
    QList<Translation::LanguageRecord> records = m_languages.records();
    QStringList names { QString() };
    for (Translation::LanguageRecord &record : records) {
        record.displayName = record.englishName;
        names << record.englishName;
    }
    m_languages = Translation::LanguageTable(records);
    m_component.SetUiTexts(m_component.UiTexts(), names, QStringLiteral("en"));
    emit componentTextsSet(QStringLiteral("en"));
    m_component.speech().SetSpeechTexts(Zelmar::Speech::defaultSpeechTexts());
    checkLanguage(EnglishPosition);
    m_welcome.clear();
    m_chosenLanguage = EnglishPosition;
    setTranslating(false);
    refreshInterface(false);
}

// Before setStarted(true) only the window is refreshed and forceUnicode is ignored. Afterwards the
// presenter, held by QPointer and so null once deleted, gets captions, language names, flags and
// the user item; owner drawing is chosen when Unicode menus are off.
void LanguageController::refreshInterface(bool forceUnicode)
{
    if (m_started) {
        if (forceUnicode)
            m_settings.state().options[Settings::UnicodeMenus] = true;
        const bool ownerDrawn = !m_settings.option(Settings::UnicodeMenus);
        if (m_presenter) {
            MenuPresenter::Content content;
            content.table = &m_texts.menus();
            content.english = &m_texts.english();
            for (int p = 0; p < m_languages.positionCount(); ++p) {
                content.languageNames << m_languages.atPosition(p).displayName;
                content.flagPictures << m_languages.atPosition(p).flagPictureId;
            }
            content.userCaption = m_userCaption;
            content.userPicture = m_userPicture;
            content.checkedLanguage = m_checkedLanguage;
            m_presenter->apply(content, ownerDrawn);
        }
    }
    m_window.refreshWindow();
    emit interfaceRefreshed();
}

// Busy state covers the whole run, from the status line to the written file; fail and a failed
// write both end in English.
void LanguageController::machineTranslate(int position)
{
    checkLanguage(position);
    setTranslating(true);
    const auto m = [this](int n) { return messageText(n); };
    m_window.setStatus(machineTranslationStatus(m, m_setup.title, displayName(position)));

    const LanguageTexts english = englishTexts(true);
    Translation::TranslatedText result;
    result = Translation::translateText(
        [this](Translation::TranslateCall &call) { return m_window.translate(call); },
        machineTranslationSource(english), code(position), QStringLiteral("en"),
        Translation::TranslateTextOptions {});
    // A failure goes back to English and then shows the engine's reason (a
    // missing language pair names the pair) as a failed translation does, so
    // that the refresh does not put the idle text over it.
    const auto fail = [this](const QString &reason) {
        m_currentFile = m_englishFile;
        revertToEnglish();
        const QString shown = reason.isEmpty() ? messageText(37) : reason;
        m_window.showError(shown);
    };
    if (result.text.isEmpty()) {
        fail(result.errorText);
        return;
    }
    // When machineTranslatedTexts cannot turn the engine's output back into interface texts, its
    // error message is what fail shows.
    Result<LanguageTexts> translated = machineTranslatedTexts(english, result.text);
    if (!translated) {
        fail(translated.errorMessage());
        return;
    }
    // Captions the desktop's catalogs translate (menu commands such as "File"
    // or "Paste", which an engine takes for ordinary words) come from there.
    const CaptionCatalog catalog = m_window.captionCatalog(code(position));
    // The catalog step runs before applyTexts, and its counts go into the file's header only when
    // at least one text came from a catalog.
    const CatalogUse fromCatalogs = applyCaptionCatalog(english, translated.value(), catalog);
    applyTexts(*translated);

    const QString path = languageFilePath(position);
    const QString header = m_component.LoadResText(LanguageFileHeaderResource);
    LanguageFileInfo info = newLanguageFileInfo(
        m_setup.title, m_setup.version, englishName(position), QDate::currentDate(), m_setup.locale);
    if (fromCatalogs.texts > 0)
        info.fromCatalogs = QStringLiteral("%1 texts (%2 menu captions) from the desktop's message catalogs")
                                .arg(fromCatalogs.texts)
                                .arg(fromCatalogs.menus);
    const QString text
        = languageFileText(header, info, languageFileBody(languageFileSections(english, *translated)));
    QDir().mkpath(m_setup.languageFolder);
    // The failed write has already shown its error box.
    if (!writeFile(path, text)) {
        revertToEnglish();
        return;
    }
    // The written text becomes the loaded file, so currentFile returns it without reading the
    // disk.
    m_file = LanguageFile(text);
    m_filePath = path;

    checkLanguage(position);
    // The language translated into becomes the one target.
    Settings::SettingsState &settings = m_settings.state();
    // With several targets enabled, the list is cut to this one language as well.
    settings.targetLanguage = position;
    if (settings.multiple)
        settings.multipleTargets = { position };
    if (needsUnicodeMenus(translated->menus[0]))
        settings.options[Settings::UnicodeMenus] = true;
    setTranslating(false);
    refreshInterface(false);
    m_shell.showMainWindow();

    const QString done = machineTranslationDone(m, m_setup.title, displayName(position));
    m_window.setStatus(done);
    m_window.speak(done, code(position));
    // The user may open the new file to correct the engine's wording.
    if (ask(machineTranslationQuestion(m), MsgBox::YesNo | MsgBox::Question) == MsgBox::IdYes)
        openLanguageFile();
    // Start-up counts as finished from here, so later refreshes reach the menus.
    m_started = true;
    m_window.refreshWindow();
    // The refresh shows the idle lines; the completion text stays on line 1.
    m_window.setStatus(done);
    // Only on a first run does the engine's settings dialog follow.
    if (m_firstRun)
        m_window.showTranslationSettings();
}

void LanguageController::chooseLanguage(int position)
{
    // Ignored while a translation runs and for a position neither in the table nor the user's.
    if (m_translating || !validPosition(position))
        return;
    checkLanguage(position);
    loadLanguage(position);
}

void LanguageController::languageFileCommand(int item)
{
    // Commands are ignored until start-up has finished and while a translation runs.
    if (!m_started || m_translating)
        return;
    switch (item) {
    case 0:
        // Item 0 opens the languages page below the home page address.
        m_desktop.open(QUrl(homePageAddress(m_settings.file()) + QStringLiteral("languages/")));
        break;
    case 1:
        openLanguageFile();
        break;
    case 2:
        // Item 2 reloads the checked language; outside developer mode the window is sized again
        // afterwards.
        loadLanguage(-1);
        if (!m_developerMode)
            m_shell.sizeWindow();
        break;
    case 3:
        // The body names the file so that the sender can attach it.
        m_window.contact(m_setup.mailAddress, languageFileMailBody(m_currentFile), m_currentFile);
        ask(messageText(21), MsgBox::Information);
        break;
    case 4:
        languageFileInfo(false);
        break;
    default:
        break;
    }
}

LanguageFileInfoText LanguageController::languageFileInfo(bool quiet)
{
    const LanguageFileInfoText shown
        = languageFileInfoText([this](int n) { return messageText(n); }, m_file.info());
    if (quiet)
        return shown;
    // An edited file gets an information box; an unedited one gets a Yes/No question, and Yes
    // opens the file.
    const int style = shown.edited ? int(MsgBox::Information) : MsgBox::YesNo | MsgBox::Question;
    if (ask(shown.title + QStringLiteral("\n\n") + shown.text, style) == MsgBox::IdYes)
        openLanguageFile();
    return shown;
}

void LanguageController::openLanguageFile(const QString &path)
{
    // An empty path with no current file, as after a declined translation, opens nothing.
    const QString file = path.isEmpty() ? m_currentFile : path;
    if (!file.isEmpty())
        m_desktop.openFile(file);
}

LanguageFile LanguageController::currentFile() const
{
    // The loaded text may belong to another file than the current one (an
    // incomplete file left for English); then the current file is read.
    if (m_filePath == m_currentFile)
        return m_file;
    // With no current file an empty LanguageFile comes back without any read.
    return LanguageFile(m_currentFile.isEmpty() ? QString() : loadText(m_currentFile));
}

Status LanguageController::setFileValue(const QString &section, const QString &key, const QString &value)
{
    // The copy comes from currentFile, so the value lands in the current file's own text, and
    // m_file changes only after the save succeeded.
    LanguageFile changed = currentFile();
    if (changed.isEmpty())
        return makeError(Error::NotFound, QStringLiteral("No language file is in use"));
    changed.setValue(section, key, value);
    const Status saved = Text::saveTextFile(m_currentFile, changed.text(), Text::Utf8NoBom, 0);
    if (saved.ok()) {
        m_file = changed;
        m_filePath = m_currentFile;
    }
    return saved;
}

QString LanguageController::startUpMessage() const
{
    // This may read the disk when the loaded text belongs to another file than the current one.
    return currentFile().value(kInfo, QStringLiteral("StartUpMsg"));
}

Status LanguageController::setStartUpMessage(const QString &message)
{
    return setFileValue(kInfo, QStringLiteral("StartUpMsg"), message);
}

} // namespace Dravik::Gui
