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

// Writes a text in a coding, signature first (see encodeText). The file is
// written beside its target and renamed over it only once complete, so a
// failed save never leaves a truncated or half-written file and an existing
// file stays as it was. With overwriteExisting false the save fails with
// Exists when the name is taken, also when another program creates it in
// the meantime. Errors: InvalidArgument for an empty path or an empty text
// (nothing is touched), UnknownCoding, Exists, Unwritable with the reason.
Status saveTextFile(
    const QString &path, QStringView text, int coding, int codePage, bool overwriteExisting = true);

} // namespace Dravik::Text
