#pragma once

#include "settings/profilefile.h"
#include "settings/settingsstate.h"
#include "util/result.h"

#include <QList>
#include <QString>

namespace Dravik::Settings {

// The folder of Settings.ini and the translation cache:
// $XDG_CONFIG_HOME/dravik/, ending in "/".
QString settingsFolder();
// settingsFolder() + "Settings.ini".
QString settingsFilePath();

// What reading needs to know about the menus it restores.
struct ReadContext
{
    int targetItemCount = 57; // items of the "Translate to" menu
};

// The multiple-target part of the settings (Multiple, MultipleLngs).
struct MultipleTargets
{
    bool multiple = false;
    QList<int> items; // the items to check, ascending, no repeats
    bool rewritten = false; // MultipleLngs was written again without broken parts
};

// Reads Multiple and MultipleLngs: each part of MultipleLngs (split at
// splitChar) names a target item by its numeric value ("x" is item 0); parts
// that name no item are dropped and, when any was dropped but some worked,
// MultipleLngs is written back into the file from the parts that worked.
MultipleTargets readMultipleTargets(
    ProfileFile &file, const QString &splitChar, const ReadContext &context = {});

// Reads an existing settings file into a state, in start-up order, with the
// reading rules: WinState outside -1..1 is 0, Code above 7 is item 2, CodeP
// above 44 item 0, an empty Font is Tahoma, FntSz is kept within 6..30, an
// empty ChrSplit becomes "|" and is written back into the file. A number that
// does not fit its key's range is an overflow (Error::Damaged).
// The file may change (ChrSplit, MultipleLngs); compare its text to know.
Result<SettingsState> readSettings(ProfileFile &file, const ReadContext &context = {});

// Writes the first-run defaults into the file, in their order: Font, FntSz,
// mnuO_0 .. mnuO_20, Code, CodeP, LngS, LngT, LngP.
void writeFirstRunDefaults(ProfileFile &file);

// The state of a first start: the defaults, with the save dialogs starting
// in documentsFolder and the open dialogs in programFolder.
SettingsState firstRunState(const QString &documentsFolder, const QString &programFolder);

// Writes the state into the file the way the exit does, in its order:
// Multiple; MultipleLngs (multiple on) or LngT (off); mnuO_0 .. mnuO_19;
// mnuTTS5 .. mnuTTS8; AutoDetect; Top, Left; DirO, DirS (when not empty);
// LngP, LngS; FntSz, Font; Code, CodeP (8 / 45 when none is checked);
// the non-zero DefColor_k; WinState (-1 while startHidden).
void saveSettings(ProfileFile &file, const SettingsState &state);

// saveSettings on the text of a settings file: the text it becomes.
QString saveSettingsText(const QString &fileText, const SettingsState &state);

// saveSettings on a file on disk, replaced atomically. A settings file that
// exists but cannot be read is not overwritten.
Status saveSettingsFile(const QString &path, const SettingsState &state);

// The start-up of the settings: the outcome of reading or creating the file.
struct SettingsStart
{
    SettingsState state;
    bool firstRun = false; // no settings file existed (or it was moved aside)
    QString backupPath; // where a damaged or overflowing file went; "" when none
    Error backupError; // why moving it aside failed (code None when it did not)
    Error writeError; // why the file could not be written (code None when it was)
};

// Start-up: without a settings file the first-run defaults are written and
// the first-run state returned; otherwise the file is read. A file that
// cannot be read as settings (a number that overflows, NUL bytes, unreadable)
// is moved aside with backupRename and the defaults are written afresh.
SettingsStart startSettings(const QString &path, const QString &documentsFolder, const QString &programFolder,
    const ReadContext &context = {});

} // namespace Dravik::Settings
