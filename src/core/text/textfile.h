#pragma once

#include "util/result.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace Dravik::Text {

struct LoadedText
{
    QString text;
    // The coding found; empty for an empty file, whose coding the caller keeps.
    std::optional<int> coding;
};

// Reads a whole text file and recognises its coding (see decodeText).
// codePage 0 stands for the locale's code page. Errors: NotFound when there
// is no such file, Unreadable (with the system's reason) when it cannot be
// opened or read, is not a regular file (a FIFO, a device), or is 2 GiB or
// larger; UnknownCoding for a code page
// without converter.
Result<LoadedText> loadTextFile(const QString &path, int ifNoByteOrderMark, int codePage);

// Writes a text in a coding, signature first (see encodeText). The bytes go
// into a hidden temporary beside the target (".NAME.XXXXXX.dravik-part"),
// which is renamed to the name only once complete, so a failed save never
// leaves a truncated or half-written file and an existing file stays as it
// was; temporaries of the same name left by a killed save are removed first.
// With overwriteExisting the name itself is replaced: a symbolic link there
// becomes the new file and its target is left alone; a replaced regular file
// keeps its permissions. Without it the save fails with Exists when the name
// is taken (a dangling link included), also when another program creates it
// in the meantime. lostCharacters (when given) receives the number of
// characters the coding could not hold, written as "?".
// Errors: InvalidArgument for an empty path or an empty text (nothing is
// touched), UnknownCoding, Exists, Unwritable with the system's reason
// ("Cannot write 'PATH': No space left on device").
Status saveTextFile(const QString &path, QStringView text, int coding, int codePage,
    bool overwriteExisting = true, int *lostCharacters = nullptr);

// The fixed end of the temporaries' names, and the age after which one left
// behind counts as stale.
inline constexpr const char *TemporarySuffix = ".dravik-part";
inline constexpr int StaleTemporarySeconds = 60;

// The temporary name pattern of a save to path (QTemporaryFile's XXXXXX in it).
QString temporaryName(const QString &path);

// Removes our own temporaries of path (see saveTextFile) last changed more
// than olderThanSeconds ago; returns how many went.
int removeStaleTemporaries(const QString &path, int olderThanSeconds);

} // namespace Dravik::Text
