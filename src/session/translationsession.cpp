/*
 * Connects the program's translation work to the component: it builds the language table from the
 * component's resource texts and wraps the component's Translate in a function that counts bytes.
 * It also loads each target's find/replace list from its language file, builds the notice texts
 * and the file operations of a file job, and writes the statistics. Two connections keep
 * m_lastByteCount at the latest positive byte count the component reports. The translate function
 * resets that count before each call and adds it to m_textBytes. recordTranslation then writes the
 * total into the settings file and clears it.
 */
#include "translationsession.h"

#include "engine/zelmartranslator.h"
#include "localisation/languagefile.h"
#include "settings/ini.h"
#include "settings/settingkeys.h"
#include "system/files.h"
#include "text/coding.h"
#include "text/textfile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

namespace Dravik::Session {

using namespace Translation;

TranslationSession::TranslationSession(Zelmar::ZelmarTranslator &translator, QObject *parent)
    : QObject(parent)
    , m_translator(translator)
{
    // The table is built from the component's resource texts, requested by id through LoadResText.
    m_languages = LanguageTable::fromResourceTexts([&](int id) { return m_translator.LoadResText(id); });
    connect(&m_translator, &Zelmar::ZelmarTranslator::TranslateProgress, this,
        [this](int, const QString &, qint64 bytes, const QString &, const QString &) {
            // Reports of zero bytes never overwrite a count already received for the call.
            if (bytes > 0)
                m_lastByteCount = bytes;
        });
    connect(&m_translator, &Zelmar::ZelmarTranslator::TranslateStatus, this,
        [this](const QString &, qint64 bytes) {
            if (bytes > 0)
                m_lastByteCount = bytes;
        });
}

TranslateFunction TranslationSession::translateFunction()
{
    // Piece 0 starts a new text, and later pieces add to it. Pieces reporting 400 and then 250
    // bytes leave m_textBytes at 650, and the last call.bytes at 250.
    return [this](TranslateCall &call) {
        // A text translated in pieces counts once, with the bytes of all its pieces.
        if (call.piece == 0)
            m_textBytes = 0;
        // Reset per call, so a call the component reports no bytes for adds 0 instead of the
        // previous call's count.
        m_lastByteCount = 0;
        const QString translated = m_translator.Translate(call.text, call.targetCode, call.sourceCode,
            call.noCache, QString(), call.errorText, call.infoText, call.cancelled, call.lastTimeLine,
            call.nextNumber, call.format);
        m_textBytes += m_lastByteCount;
        call.bytes = m_lastByteCount;
        return translated;
    };
}

// Each step that finds nothing gives an empty list: an unknown code, no language file, or a file
// that cannot be loaded.
FindReplaceList TranslationSession::findReplaceFor(const QString &targetCode) const
{
    const std::optional<int> position = m_languages.positionOfCode(targetCode);
    if (!position)
        return {};
    const QString path = Localisation::languageFilePath(
        m_translator.LngFolder(), m_languages.atPosition(*position).englishName);
    if (!QFileInfo::exists(path))
        return {};
    const Result<Text::LoadedText> loaded = Text::loadTextFile(path, 1, 0);
    if (!loaded)
        return {};
    return findReplaceList(loaded->text);
}

QString TranslationSession::homePage() const
{
    const QString stored
        = Settings::iniRead(QDir(m_translator.SettingsFolder()).filePath(Settings::SettingsFileName),
            Settings::SettingsSection, Settings::Keys::HomePage.key);
    // A missing or empty HomePage key falls back to the built-in home page.
    return stored.isEmpty() ? QString::fromLatin1(kDefaultHomePage) : stored;
}

NoticeContext TranslationSession::noticeContext() const
{
    NoticeContext context;
    context.title = QString::fromLatin1(kAppTitle);
    context.version = QStringLiteral(DRAVIK_VERSION);
    context.date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    context.userName = m_translator.CurrentUserName();
    const QUrl url = QUrl::fromUserInput(homePage());
    // The host of the home page names it in notices; when no host can be parsed, the whole stored
    // text is used.
    context.homeHost = url.host().isEmpty() ? homePage() : url.host();
    return context;
}

FileJobHooks TranslationSession::fileHooks(int coding, int codePage)
{
    FileJobHooks hooks;
    hooks.translate = translateFunction();
    hooks.findReplace = [this](const QString &code) { return findReplaceFor(code); };
    // A symbolic link at a name takes the name, also when it leads nowhere.
    hooks.exists = [](const QString &path) { return System::pathExists(path); };
    hooks.makeFolder = [](const QString &folder) { return System::makePath(folder); };
    hooks.openOutput = textFileOutputs(coding, codePage);
    return hooks;
}

TargetLanguage TranslationSession::targetAt(int position) const
{
    const LanguageRecord &record = m_languages.atPosition(position);
    return TargetLanguage { record.code, record.displayName, record.altName };
}

void TranslationSession::recordTranslation(const QString &settingsPath, qint64 bytes)
{
    // The given size replaces whatever the translate function had accumulated.
    m_textBytes = bytes;
    recordTranslation(settingsPath);
}

void TranslationSession::recordTranslation(const QString &settingsPath)
{
    // Only into an existing settings file: a headless run before the window's
    // first start must not create one, or that start would skip its defaults.
    const qint64 bytes = m_textBytes;
    // Both counts are reset even when nothing is written, so the next text starts from zero. The
    // byte total is clamped to INT32_MAX, and NTranslated grows by one per call.
    m_textBytes = 0;
    m_lastByteCount = 0;
    if (!QFileInfo::exists(settingsPath))
        return;
    Settings::iniAddValue(
        settingsPath, Settings::Keys::BTranslated.key, qint32(qMin<qint64>(bytes, INT32_MAX)));
    Settings::iniAddValue(settingsPath, Settings::Keys::NTranslated.key, 1);
}

} // namespace Dravik::Session
