#pragma once

#include "util/result.h"

#include <QString>
#include <QStringList>

namespace Dravik::System {

// Starting with the desktop session and owning the SRT file type, the way a
// current Linux desktop does both: an XDG autostart entry, and a desktop entry
// with the MIME type plus the default in mimeapps.list.

// The user's XDG folders the entries go into.
struct DesktopFolders
{
    QString configHome; // $XDG_CONFIG_HOME, else ~/.config
    QString dataHome; // $XDG_DATA_HOME, else ~/.local/share
    // The system's: $XDG_CONFIG_DIRS (else /etc/xdg) and $XDG_DATA_DIRS (else
    // /usr/local/share and /usr/share); only read.
    QStringList configDirs {};
    QStringList dataDirs {};
    // $XDG_CURRENT_DESKTOP in lower case: their own lists come first.
    QStringList desktops {};
};
DesktopFolders desktopFolders();

// The desktop entry id the program is known by.
inline constexpr char kDesktopEntryId[] = "dravik.desktop";
// The MIME type of SRT subtitle files.
inline constexpr char kSubripMimeType[] = "application/x-subrip";

// A program path as an Exec key's first word: quoted (with the entry format's
// escapes) when it holds a character that would split or expand it.
QString desktopExecWord(const QString &programPath);

// $XDG_CONFIG_HOME/autostart/dravik.desktop
QString autostartEntryPath(const DesktopFolders &folders);
// Writes the autostart entry pointing at programPath, or removes it.
Status setAutostart(bool remove, const QString &programPath, const DesktopFolders &folders);

// The MIME type the program associates with an extension ("srt", "vtt",
// "ass"); "" for others.
QString mimeTypeForExtension(const QString &extension);
// The MIME types of every subtitle format, which the program's desktop entry
// offers to open.
QStringList subtitleMimeTypes();
// $XDG_DATA_HOME/applications/dravik.desktop
QString associationEntryPath(const DesktopFolders &folders);
// $XDG_CONFIG_HOME/mimeapps.list
QString mimeAppsListPath(const DesktopFolders &folders);

// The desktop entry id that opens files of the extension, as the desktop
// finds it: the first entry of [Default Applications] in the first
// mimeapps.list that names the type (the user's, the desktop's own lists
// first, then the system's), else the first program the desktop's
// mimeinfo.cache registers for it; "" when no program is registered.
QString assocOwner(const QString &extension, const DesktopFolders &folders);
// The files assocOwner reads, in its order (existing or not).
QStringList associationSources(const DesktopFolders &folders);
// The default the user's own mimeapps.list sets, the one assocRegister
// writes and assocRemove can remove; "" when it sets none.
QString userAssocOwner(const QString &extension, const DesktopFolders &folders);

// Makes the program the default for the extension: its desktop entry (Exec
// with the program path and %f, every subtitle MIME type) and the default in
// mimeapps.list; other lines of that file stay as they are. NotFound with the
// message "Can't find EXE-File:" and the path when the program is not there;
// nothing is written then.
Status assocRegister(const QString &extension, const QString &programPath, const QString &description,
    const DesktopFolders &folders);

// The key of this program's entry that holds the user's default it replaced.
inline constexpr char kReplacedDefaultKey[] = "X-Dravik-Replaced-Default";
// The user's own default that assocRegister replaced (kept in this program's
// entry); "" when it replaced none.
QString replacedDefault(const DesktopFolders &folders);

// Removes the default and the entry, only when this program owns the
// extension, and gives back the user's default it replaced; another owner's
// association is left untouched.
Status assocRemove(const QString &extension, const DesktopFolders &folders);

// Sets (or, with an empty id, removes) key in [Default Applications] of a
// mimeapps.list text, keeping every other line; returns the new text.
QString setDefaultApplication(const QString &mimeAppsText, const QString &mimeType, const QString &desktopId);
// The list value of key in [Default Applications]; "" when absent.
QString defaultApplication(const QString &mimeAppsText, const QString &mimeType);

} // namespace Dravik::System
