/*
 * Finds the interface language's file, reads and writes the one-time start-up note kept under its
 * [Info] StartUpMsg key, and formats the note for display. Reading goes through the localisation
 * loader and language-file parser. Writing loads the raw text again, rewrites that one key with
 * the ini helper and saves the file as UTF-8 without a byte-order mark.
 */
#include "app/startupnote.h"

#include "localisation/languagefile.h"
#include "settings/ini.h"
#include "text/coding.h"
#include "text/textfile.h"
#include "translation/languagetable.h"

#include <QDir>
#include <QFileInfo>

#include <QStringList>

namespace Dravik::Gui {

namespace {

const QString kSection = QStringLiteral("[Info]");
const QString kKey = QStringLiteral("StartUpMsg");

} // namespace

QString interfaceLanguageFile(
    const QString &languageFolder, const Translation::LanguageTable &languages, int p)
{
    // A negative or too large position gives an empty path, which writeStartupNote then refuses.
    if (p < 0 || p >= languages.positionCount())
        return QString();
    return Localisation::languageFilePath(languageFolder, languages.atPosition(p).englishName);
}

QString readStartupNote(const QString &languageFile)
{
    const Result<QString> loaded = Localisation::loadLanguageFileText(languageFile);
    // A file that fails to load gives an empty note.
    return loaded ? Localisation::LanguageFile(*loaded).value(kSection, kKey) : QString();
}

QString shownStartupNote(const QString &note)
{
    const QStringList parts = note.split(QLatin1Char('|'));
    // Any other number of parts, such as "Title|Line" with two, is shown exactly as stored, bars
    // included.
    if (parts.size() != 3)
        return note;
    // For example "A|B|C" becomes "A\r\n\r\nB\r\nC".
    return parts.at(0) + QStringLiteral("\r\n\r\n") + parts.at(1) + QStringLiteral("\r\n") + parts.at(2);
}

bool writeStartupNote(const QString &languageFile, const QString &note)
{
    if (languageFile.isEmpty())
        return false;
    // A language file that is not there yet is made for the note.
    const bool exists = QFileInfo::exists(languageFile);
    const Result<Text::LoadedText> loaded = Text::loadTextFile(languageFile, 1, 0);
    // An existing file that cannot be read is left alone, so it is not overwritten with only the
    // note.
    if (exists && !loaded)
        return false;
    // The folder is made first so that saving a new file can succeed.
    QDir().mkpath(QFileInfo(languageFile).absolutePath());
    const QString text = Settings::iniWriteText(exists ? loaded->text : QString(), kSection, kKey, note);
    return bool(Text::saveTextFile(languageFile, text, Text::Utf8NoBom, 0));
}

} // namespace Dravik::Gui
