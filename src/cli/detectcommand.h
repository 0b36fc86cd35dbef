#pragma once

#include "util/result.h"

#include <QString>
#include <QStringList>

namespace Dravik::Zelmar {
class ZelmarTranslator;
}

namespace Dravik::Cli {

// dravik detect [--] [FILE|-]
// Prints the ISO 639-1 code of the language of a file or of standard input.
// An unsure verdict is printed with a note on standard error. Exit status 0
// with a code, 1 when the input cannot be read or no language is recognised,
// 2 for a usage error.
int runDetect(const QStringList &args);

// Reads a text file or, for "-", standard input: the coding a byte order
// mark names, else UTF-8 when the bytes hold UTF-8, else codePage (0: the
// locale's), as the window reads files.
Result<QString> readTextInput(const QString &pathOrDash, int codePage);

// The resolved "File codepage" of the stored settings.
int readCodePageOfSettings(Zelmar::ZelmarTranslator &translator);

} // namespace Dravik::Cli
