#pragma once

#include "util/result.h"

#include <QString>

#include <optional>

namespace Dravik::Settings {

// The lengths of the entries a translation added to a subtitle file, kept
// per file in the [SRT_ScrollDiff] section so that row synchronisation can
// skip them when the pair is opened again.
struct ScrollDiff
{
    qint16 headerLength = 0; // notice entry in front of the translated text
    qint16 trailerLength = 0; // download notice entry at its end
    qint16 manualLength = 0; // manual edit entry after the notice

    bool operator==(const ScrollDiff &) const = default;
};

// The key of a file: its name after the last "/" with every blank as "_".
QString scrollDiffKey(const QString &path);

// "212;190;0".
QString scrollDiffValue(const ScrollDiff &lengths);

// The three lengths of a stored value; nullopt unless it has exactly three
// parts separated by ";" that each fit a 16-bit integer.
std::optional<ScrollDiff> parseScrollDiff(const QString &value);

// Reads / writes the lengths of a file (path or key) in a settings file.
std::optional<ScrollDiff> readScrollDiff(const QString &settingsPath, const QString &fileOrKey);
Status writeScrollDiff(const QString &settingsPath, const QString &fileOrKey, const ScrollDiff &lengths);

} // namespace Dravik::Settings
