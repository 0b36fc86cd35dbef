#pragma once

#include <QStringList>

namespace Dravik::Cli {

// dravik translate-text --to CODE [--from CODE|auto] [--engine NAME]
//                       [--no-cache] [--srt] [TEXT|-]
// Translates TEXT (or standard input for "-" or no TEXT) and prints the
// translation; --srt reads the text as subtitles numbered from 1. Notes go
// to standard error. Exit status 0 on success, 1 with the error text when
// the translation fails or is cancelled, 2 for a usage error.
int runTranslateText(const QStringList &args);

} // namespace Dravik::Cli
