#pragma once

#include "translation/filetranslation.h"
#include "translation/languagetable.h"
#include "translation/translatetext.h"

#include <QObject>
#include <QString>

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Session {

inline constexpr const char *kAppTitle = "Dravik";
// The program's home page; the [Settings] key HomePage overrides it.
inline constexpr const char *kDefaultHomePage = "https://dravik.example/";

// The program's side of a translation: the language table, TranslateText on
// the component, each target language's find/replace list, the notice texts,
// the file operations of a file job and the statistics. The window and the
// headless commands both translate through it, so they write the same files.
class TranslationSession : public QObject
{
    Q_OBJECT

public:
    explicit TranslationSession(Zelmar::ZelmarTranslator &translator, QObject *parent = nullptr);

    Zelmar::ZelmarTranslator &translator() { return m_translator; }
    const Translation::LanguageTable &languages() const { return m_languages; }
    Translation::LanguageTable &languages() { return m_languages; }

    // Runs the component's Translate for TranslateText.
    Translation::TranslateFunction translateFunction();

    // Find/Replace pairs of the target's language file (in the component's
    // language folder); none when there is no record or no file.
    Translation::FindReplaceList findReplaceFor(const QString &targetCode) const;

    Translation::NoticeContext noticeContext() const;
    QString homePage() const;

    // The file side of a file job: existence, folders, and saving in the
    // coding chosen (a new name is never allowed to replace a file that
    // appeared meanwhile). Questions are left to the caller.
    Translation::FileJobHooks fileHooks(int coding, int codePage);

    Translation::TargetLanguage targetAt(int position) const;

    // The byte count of the running or last call of the component, as it reported it.
    qint64 lastByteCount() const { return m_lastByteCount; }
    // Adds the last text translated (all its pieces) to the statistics in
    // Settings.ini and resets the count.
    void recordTranslation(const QString &settingsPath);
    // Adds one translation of the given size to the statistics.
    void recordTranslation(const QString &settingsPath, qint64 bytes);

private:
    Zelmar::ZelmarTranslator &m_translator;
    Translation::LanguageTable m_languages;
    qint64 m_lastByteCount = 0;
    qint64 m_textBytes = 0; // the pieces of the text being translated
};

} // namespace Dravik::Session
