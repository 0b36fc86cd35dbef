#pragma once

#include "util/result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Dravik::System {

// File names are bytes on Linux, not always UTF-8. decodeName turns them into
// text: valid UTF-8 as its characters, every byte of an invalid sequence as
// the lone surrogate U+DC80 + byte (which no valid text holds), so that
// encodeName gives the very same bytes back and every file that a listing
// shows can be opened again. Names that are valid UTF-8 read as Qt reads them.
QString decodeName(const QByteArray &bytes);
QByteArray encodeName(const QString &name);

// True when anything stands at path: a file, a folder, or a symbolic link,
// also one that leads nowhere.
bool pathExists(const QString &path);

// The platform's limits on paths, in bytes of the file-system encoding (UTF-8).
inline constexpr int MaxPathBytes = 4096;
inline constexpr int MaxNameBytes = 255;

// InvalidArgument when the path or one of its names is longer than the
// platform allows; checked before a file is written so the user gets a clear
// message instead of a failed write.
Status checkPathLimits(const QString &path);

// True for an existing file (a folder is not a file); never fails.
bool fileExists(const QString &path);
// True for an existing folder; never fails.
bool folderExists(const QString &path);
// Size of a file in bytes, -1 when it does not exist or is not a file.
qint64 fileSize(const QString &path);

// The most a file read whole may hold: files of 2 GiB and more are refused.
inline constexpr qint64 MaxReadBytes = qint64(0x7FFFFFFF);

// Reads a whole regular file (a symbolic link is followed), holding at most
// maxBytes in memory. Anything else (a FIFO, a device such as /dev/zero, a
// socket) is refused without reading, and opening never waits for a writer.
// The size limit is checked while reading, so a file that grows or reports a
// wrong size cannot exhaust memory. Errors: NotFound, Unreadable (with the
// system's reason, "not a regular file" or "too large").
Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes = MaxReadBytes);

// Opens a regular file for reading as readRegularFile does (a FIFO or a device
// is refused, and opening never waits); the caller owns the descriptor.
Result<int> openRegularFile(const QString &path);

// The most read from standard input: text piped in for one translation or
// detection, so that an endless stream (/dev/zero) ends with an error soon.
inline constexpr qint64 MaxStreamBytes = 64 * 1024 * 1024;

// Reads an open descriptor (standard input) to its end, holding at most
// maxBytes; name is used in the messages. Errors: Unreadable.
Result<QByteArray> readStream(int fd, const QString &name, qint64 maxBytes = MaxStreamBytes);

// Progress and cancel of a folder listing, kept by the batch job.
struct FolderScan
{
    int counter = 0; // files taken so far, across folders
    // Asked before each file is taken and before a folder is entered; true
    // ends the listing with what was collected so far.
    std::function<bool()> cancelled;
    // After each file, taken or not: the counter, the extension and the folder.
    std::function<void(int counter, const QString &extension, const QString &folder)> progress;
};

// Full paths of the files in folder whose names end in extension (compared in
// lower case; callers give it in lower case without a dot; "" takes every
// file): the folder's own files by name first, then with recurse each
// subfolder by name in the same way. "x.srt" and "xSRT" match "srt",
// "x.srt.txt" does not. Subfolders that are symbolic links are not entered, so
// a link loop cannot make the listing endless. Files for which skipFile (when
// given) returns true are left out. Names keep their bytes (decodeName).
QStringList folderFiles(const QString &folder, const QString &extension, bool recurse,
    FolderScan *scan = nullptr, const std::function<bool(const QString &file)> &skipFile = {});

// The names in a folder (no "." and ".."), as decodeName gives them; empty
// when the folder cannot be read.
QStringList folderEntries(const QString &folder);

// Creates a folder with every missing parent (mkdir -p). Success when it
// exists as a folder afterwards; otherwise the system's error text.
Status makePath(const QString &path);

// Creates one folder (its parent must exist). Success when it was created or
// already exists; otherwise the system's error text.
Status makeFolder(const QString &path);

// The working folder, its name's bytes kept (decodeName).
QString currentFolder();

// Removes the folder only when it is empty; false otherwise.
bool removeEmptyFolder(const QString &path);

// A user attribute ("user." name) of a file, kept by the file system beside
// the file. Best effort: false where the file system keeps none.
bool setFileAttribute(const QString &path, const char *name, const QByteArray &value);
bool hasFileAttribute(const QString &path, const char *name);

// The name a damaged file is moved to: path + " [Backup n].txt" with the
// first n from 1 whose name is not an existing file.
QString backupName(const QString &path);

// Moves a damaged file aside to backupName(path) and returns the new name.
// On failure the error message holds the system's reason and attemptedName
// (when given) the name that was tried, for the caller's message.
Result<QString> backupRename(const QString &path, QString *attemptedName = nullptr);

// The folder part of a path, up to and including its last "/"; "" for "" or a
// path without "/". The open / save dialogs start in the folder remembered
// this way.
QString rememberedFolder(const QString &path);

// RememberFolder: folder becomes the folder part of path; it stays as it was
// for "" or a path without "/".
void rememberFolder(const QString &path, QString &folder);

} // namespace Dravik::System
