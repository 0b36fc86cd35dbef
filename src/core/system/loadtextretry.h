#pragma once

#include "util/result.h"

#include <QString>

#include <functional>
#include <optional>

namespace Dravik::System {

// Loads a text file into a text buffer and returns the text; the loader
// (normally the text box's LoadFile) is called up to MaxLoadAttempts times
// while the result stays empty. A loader's error (a folder, a FIFO, a file
// too large) does not go away by waiting: it ends the attempts at once.
inline constexpr int MaxLoadAttempts = 11;

// The outcome when every attempt came back empty.
struct LoadTextFailure
{
    QString errorText; // message text 37, ", ", message text 83, " ", message text 26 in lower case
    QString
        boxText; // errorText, ":", two line breaks, "'" path "'.", then the reason and where the file went
    QString reason; // the loader's error message; "" when it only came back empty
    QString backupPath; // where the file was moved aside; "" when the move failed
    QString attemptedBackup;
};

struct LoadTextResult
{
    QString text; // empty on failure
    int attempts = 0;
    std::optional<LoadTextFailure> failure;
};

// messageText(n) gives message text n of the current interface language.
// An empty file is moved aside with backupRename, as a damaged one.
LoadTextResult loadTextRetry(const QString &path,
    const std::function<Result<QString>(const QString &path)> &load,
    const std::function<QString(int n)> &messageText);

} // namespace Dravik::System
