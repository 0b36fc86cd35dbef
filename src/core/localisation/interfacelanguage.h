#pragma once

#include "localisation/languagefile.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

namespace Dravik::Localisation {

// Display positions of the "User interface" menu: 0..56 the offered
// languages, English at 14, the user's own language file at 57.
inline constexpr int EnglishPosition = 14;
inline constexpr int UserLanguagePosition = 57;
inline constexpr const char *UserLanguageName = "User";

// The stored "LngP" as a position: anything outside 0..57 is English.
int interfaceLanguageFromSetting(int stored);

// Names of the user's locale, in English and in the locale's own language.
struct LocaleNames
{
    QString englishLanguage;
    QString nativeLanguage;
    QString englishCountry;
    QString nativeCountry;
};
LocaleNames localeNames(const QLocale &locale);

// The account name of the user running the program; "" when it cannot be
// read or is longer than 200 characters.
QString userLogonName();

// The first-start greeting that opens the question of the language to use.
QString welcomeText(const QString &userName, const LocaleNames &names, const QString &title);

// The language of the first start: the position (0..56) whose English name
// equals the locale's English language name (without case), or -1 when the
// chosen one already is that language or none is offered.
int firstStartLanguage(int chosen, const QStringList &positionEnglishNames, const QString &localeLanguage);

// Message text n of the current interface language.
using MessageText = std::function<QString(int n)>;

// The question when a language has no file: [welcome + " "], message text 9,
// " '", the language's name, "'.", an empty line and message text 7.
QString missingFileQuestion(const MessageText &m, const QString &welcome, const QString &displayName);

// The question when a language file was incomplete. backupPath is where it
// went; "" when the rename failed (fileGone: there was no file to move).
QString incompleteFileQuestion(
    const MessageText &m, const QString &oldPath, const QString &backupPath, bool fileGone);

// What "Info about it" shows, and whether a person edited the file.
struct LanguageFileInfoText
{
    bool edited = false;
    QString title; // "Language" + " " + "Translation"
    QString text; // the information, or message text 17 for an unedited file
    QString name;
    QString mail;
    QString comment;
};
LanguageFileInfoText languageFileInfoText(const MessageText &m, const LanguageFileInfo &info);

// Status line, completion text and question of a machine translation.
QString machineTranslationStatus(const MessageText &m, const QString &title, const QString &displayName);
QString machineTranslationDone(const MessageText &m, const QString &title, const QString &displayName);
QString machineTranslationQuestion(const MessageText &m);

// The mail body of "Send current language file by mail".
QString languageFileMailBody(const QString &path);

} // namespace Dravik::Localisation
