#pragma once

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

// folder (ending in "/") + name + ".lng".
QString languageFilePath(const QString &folder, const QString &name);

// Writes a new language file in UTF-8 with signature. The file is replaced
// only once the new text is completely written, so a failed write leaves the
// old file as it was. An empty text is refused (InvalidArgument).
Status writeLanguageFile(const QString &path, const QString &text);

// A loaded language file: its text and the values read from it the way the
// program reads them (after the last "//", section, then the first "key="
// after it, to the end of the line).
class LanguageFile
{
public:
    LanguageFile() = default;
    explicit LanguageFile(QString text);

    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    // The value of key in section (given with brackets, "[Info]"); "" when
    // missing or not ended by a line break.
    QString value(const QString &section, const QString &key) const;
    QString value(const QString &section, int key) const { return value(section, QString::number(key)); }
    // value(section, key) for every key 0..maxKey at once, in one pass over
    // the section's part of the file; keys that value() would not find are
    // left out.
    QHash<int, QString> numberedValues(const QString &section, int maxKey) const;

    // Changes one value as the program's language-file write does.
    void setValue(const QString &section, const QString &key, const QString &value);

    LanguageFileInfo info() const;

private:
    QString m_text;
    qsizetype m_searchStart = 0;
};

// The outcome of reading every text the loader asks for.
struct LanguageRead
{
    LanguageTexts texts; // what was read before the first empty value
    bool complete = false;
    QString missingSection; // "[Menus]", ... of the first empty value
    int missingKey = -1;
};

// Reads, in order, [Menus] 0..154, [Text] 0..107, [Text] 500.. (uiTextCount
// keys), [Text] 900.. (speechTextCount keys), [Tip] 0..5 and [Languages]
// 0..106, and stops at the first empty value: the file is then incomplete.
LanguageRead readLanguageTexts(const LanguageFile &file, int uiTextCount, int speechTextCount);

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
