#pragma once

#include <QStringList>

namespace Dravik::Cli {

// dravik convert --coding ID|NAME [--codepage N] [--read-codepage N] IN OUT
// dravik convert --info FILE...
// Reads IN, recognising its coding, and writes its text to OUT in the coding
// asked for; or prints each file's coding. Exit status 0 on success, 1 when
// a file cannot be read or written or a coding is unknown, 2 for a usage error.
int runConvert(const QStringList &args);

} // namespace Dravik::Cli
