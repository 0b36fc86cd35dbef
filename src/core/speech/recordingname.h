#pragma once

#include <QString>

namespace Dravik::Speaking {

// The folder recordings go to: the music folder when it exists, else the
// documents folder (both as the XDG user folders name them), else the music
// folder's path, which the caller creates. Ends in "/".
QString recordingFolder(const QString &musicFolder, const QString &documentsFolder);

// A path in folder for a new recording that overwrites nothing: named after
// the source file (its name without extension; "Speech" without one) and the
// language code in brackets, "Movie [de]". When that name is taken as a WAV
// or an MP3 file (either may be written from one recording), " (2)", " (3)",
// ... are added. Characters a file name cannot hold are replaced and the name
// is kept within the 255-byte limit. Returns the path without extension.
// Parts after the first of a recording too long for one file say so: "Movie [de] (part 2)".
QString recordingBasePath(
    const QString &folder, const QString &sourceFile, const QString &languageCode, int part = 1);

} // namespace Dravik::Speaking
