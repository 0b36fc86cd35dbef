#pragma once

#include "localisation/captioncatalog.h"
#include "localisation/interfacetexts.h"
#include "util/result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>

namespace Dravik::Localisation {

inline constexpr int LanguageNameCount = 107; // [Languages] 0..106, one per language record
inline constexpr int FindReplacePairs = 10; // empty [Find]/[Replace] pairs of a new file
inline constexpr int UiTextKeyBase = 500; // [Text] keys of the component's own texts
inline constexpr int SpeechTextKeyBase = 900; // [Text] keys of the speech texts
// A machine translation with fewer result lines than this is rejected.
inline constexpr int MinimumTranslatedLines = 323;
// The component's resource text that opens every language file.
inline constexpr int LanguageFileHeaderResource = 5000;

// The [Info] values that mean "not filled in by a person".
inline constexpr const char *UneditedName = "Your name";
inline constexpr const char *UneditedMail = "Your e-Mail address";
inline constexpr const char *UneditedComment = "Your Comment";

// The [Info] block of a language file.
struct LanguageFileInfo
{
    QString translation; // program, version and date that made the file
    QString language; // English name of the file's language
    QString editedBy = QString::fromLatin1(UneditedName);
    QString editedTime;
    QString email = QString::fromLatin1(UneditedMail);
    QString comment = QString::fromLatin1(UneditedComment);
    QString startUpMsg;
    // How many texts a machine translation took from the desktop's message
    // catalogs; written (as "FromCatalogs") only when not empty.
    QString fromCatalogs;
};

// The [Info] block the program writes into a new file: "Translation" is the
// title, " Ver: ", the version, two blanks and today's date in the locale's
// short form; "YourEditedTime" is the same date.
LanguageFileInfo newLanguageFileInfo(const QString &title, const QString &version, const QString &language,
    const QDate &today, const QLocale &locale);

// Every text of one interface language, in the order a language file and a
// machine translation hold them. uiTexts and speechTexts may be empty (the
// English reference file has neither).
struct LanguageTexts
{
    std::array<QString, MenuTextCount> menus;
    std::array<QString, MessageTextCount> text;
    QStringList uiTexts;
    QStringList speechTexts;
    std::array<QString, TipCount> tip;
    QStringList languages; // record order, LanguageNameCount names

    // Number of single texts, which is the number of lines a machine
    // translation sends.
    int lineCount() const;
};

// The English texts of the interface with the component's texts and the
// language records' English names.
LanguageTexts englishLanguageTexts(const EnglishTexts &english, const QStringList &uiTexts,
    const QStringList &speechTexts, const QStringList &languageNames);

// One key of a section: the English text goes on the entry line ("N~text"),
// the value on the value line ("N=value").
struct LanguageFileEntry
{
    int key = 0;
    QString english;
    QString value;
};

struct LanguageFileSection
{
    QString name; // without brackets: "Menus"
    QList<LanguageFileEntry> entries;
};

// The sections [Menus], [Text] (with the 500 and 900 keys when the texts
// carry component and speech texts), [Tip] and [Languages] of a file whose
// values are translated and whose entry lines hold english.
QList<LanguageFileSection> languageFileSections(
    const LanguageTexts &english, const LanguageTexts &translated);

// The text of the sections: header line, an entry line before each value
// line, an empty line between sections, CR LF after every line including the
// last. Keys are plain decimal numbers.
QString languageFileBody(const QList<LanguageFileSection> &sections);

// A whole file: the header, CR LF, an empty line, [Info] with its seven keys,
// ten empty [Find] and [Replace] keys, then body (which starts with "[Menus]").
QString languageFileText(const QString &header, const LanguageFileInfo &info, const QString &body);

// The language file NAME.lng in folder (with or without a closing "/"); the
// one place that names a language file.
QString languageFilePath(const QString &folder, const QString &name);

// Writes a new language file in UTF-8 with signature. The file is replaced
// only once the new text is completely written, so a failed write leaves the
// old file as it was. An empty text is refused (InvalidArgument).
Status writeLanguageFile(const QString &path, const QString &text);

// The largest language file that is read (a complete one holds some 60 KB)
// and the longest value taken from it; a longer value is a line the reader
// cannot use, so a crafted file never puts megabytes into a menu caption.
inline constexpr qint64 MaxLanguageFileBytes = 4 * 1024 * 1024;
inline constexpr int MaxLanguageValueLength = 8192;
// At most this many unusable lines are kept for the warning.
inline constexpr int MaxLanguageFileProblems = 50;

// A line of a language file that the reader could not use.
struct LanguageFileProblem
{
    int line = 0; // 1-based
    QString section; // with brackets, "" before the first section
    QString key; // as written (cut to 40 characters)
    QString reason;
};

// Reads a language file's text from disk: only a regular file of at most
// MaxLanguageFileBytes, in its own coding (UTF-8 test first). The error names
// the file and the reason (a folder, a FIFO or device, too large, unreadable).
Result<QString> loadLanguageFileText(const QString &path);

// A loaded language file: its text and the values read from it. The text is
// read line by line: lines before the first "[Section]" line are the header;
// in a section, "key=value" lines give values (blanks around the key do not
// count, so "5 = x" is key 5 with value "x"), "N~text" lines carry the English
// text and are skipped, empty lines and lines starting with ";" are skipped.
// Keys match whole: key 5 is never found in "15=". The first line of a key
// wins. Every other line is an unusable line, kept with its line number.
class LanguageFile
{
public:
    LanguageFile() = default;
    explicit LanguageFile(QString text);

    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    // The value of key in section (given with brackets, "[Info]"); "" when
    // missing.
    QString value(const QString &section, const QString &key) const;
    QString value(const QString &section, int key) const { return value(section, QString::number(key)); }

    // Changes one value as the program's language-file write does.
    void setValue(const QString &section, const QString &key, const QString &value);

    LanguageFileInfo info() const;

    // The lines the reader could not use (at most MaxLanguageFileProblems)
    // and how many there were in all.
    const QList<LanguageFileProblem> &problems() const { return m_problems; }
    int problemCount() const { return m_problemCount; }

private:
    void parse();
    void addProblem(int line, const QString &section, QStringView key, const QString &reason);

    QString m_text;
    QHash<QString, QHash<QString, QString>> m_values;
    QList<LanguageFileProblem> m_problems;
    int m_problemCount = 0;
};

// A key the loader needed and did not find (or found empty).
struct LanguageKey
{
    QString section;
    int key = -1;
};

// The outcome of reading every text the loader asks for.
struct LanguageRead
{
    LanguageTexts texts; // the values found; missing ones stay empty
    bool complete = false;
    QString missingSection; // "[Menus]", ... of the first empty value
    int missingKey = -1;
    QList<LanguageKey> missing; // every missing or empty value, in reading order
};

// Reads [Menus] 0..154, [Text] 0..107, [Text] 500.. (uiTextCount keys),
// [Text] 900.. (speechTextCount keys), [Tip] 0..5 and [Languages] 0..106.
// The file is complete when none of them is missing or empty.
LanguageRead readLanguageTexts(const LanguageFile &file, int uiTextCount, int speechTextCount);

// What is wrong with a language file, for the user: the keys that are missing
// or empty (up to maxKeys named, then how many more) and the lines that could
// not be used, each with the file's name, its line number and key. "" when
// nothing is wrong.
QString languageFileReport(
    const QString &path, const LanguageFile &file, const LanguageRead &read, int maxKeys = 20);

// How many texts of a machine translation came from the message catalogs.
struct CatalogUse
{
    int menus = 0; // menu captions
    int texts = 0; // every text, menu captions included
};

// Puts the catalog's translation in place of the engine's for every menu
// caption, message text, component text and speech text whose English text
// the catalog holds (tips and language names are left to the engine).
CatalogUse applyCaptionCatalog(
    const LanguageTexts &english, LanguageTexts &translated, const CaptionCatalog &catalog);

// True when the text holds a character above code 256, which the menus of the
// old single-byte mode could not show.
bool needsUnicodeMenus(const QString &caption);

// The text sent to machine translation: every English text of english on a
// line of its own, each line ended by CR LF, in LanguageTexts order.
QString machineTranslationSource(const LanguageTexts &english);

// The texts of a machine-translated language from the translator's answer
// (split at line breaks; line k belongs to the k-th text sent). A line
// that is empty or missing takes the English text; the others lose their
// leading and trailing blanks, so a line of blanks becomes an empty value.
// Fewer than MinimumTranslatedLines lines are refused (Damaged).
Result<LanguageTexts> machineTranslatedTexts(const LanguageTexts &english, const QString &answer);

} // namespace Dravik::Localisation
