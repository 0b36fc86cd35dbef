#pragma once

#include <QString>

namespace Dravik::Translation {
class LanguageTable;
}

namespace Dravik::Gui {

// The file of the interface language at position p in the language folder
// (which may not exist yet), "" for no language.
QString interfaceLanguageFile(
    const QString &languageFolder, const Translation::LanguageTable &languages, int p);

// The message the next start shows once ([Info] StartUpMsg of the interface
// language's file): what was done before the computer was powered off. Parts
// split by "|" are shown as title, a blank line, and two lines.
QString readStartupNote(const QString &languageFile);
// How the note is shown.
QString shownStartupNote(const QString &note);
// Writes the note ("" removes it); the file keeps its other lines as they are,
// and is made when it is not there.
bool writeStartupNote(const QString &languageFile, const QString &note);

} // namespace Dravik::Gui
