#pragma once

#include <QString>

// Display helpers of the component: short paths, sizes and durations.
namespace Dravik::Zelmar::TextFormat {

// Shortens a path to at most maxLength characters by putting "..." in place
// of middle folders, keeping the file name whole where it fits.
QString compactPath(const QString &path, int maxLength);

// "512 bytes", "1.5 KB", "3.2 MB", "1.1 GB"; with longUnits the byte count
// below a kilobyte reads "bytes", else "B".
QString formatBytes(qint64 bytes, bool longUnits);

// A duration in milliseconds as "hh:mm:ss", "hh:mm", "mm:ss" or "ss".
QString formatDuration(qint64 ms, bool showHours, bool showSeconds);

// The Unicode code point of a text's first character, -1 for "".
int charCode(const QString &text);

} // namespace Dravik::Zelmar::TextFormat
