#pragma once

#include <QString>
#include <QStringList>

namespace Dravik::System {

// The file named on the command line: every argument after the program,
// joined by spaces and trimmed, so an unquoted path with spaces arrives whole.
// "" without arguments. arguments is QCoreApplication::arguments() (the
// program first).
QString commandLineFile(const QStringList &arguments);

// The same from a whole command line as one text: a program path in double
// quotes ends at the first quote followed by a space, an unquoted one at the
// first space; the rest is trimmed.
QString commandLineFileFromText(const QString &commandLine);

// The command-line file as the program opens it: every apostrophe and double
// quote removed, unless a file or folder of the name as given exists.
QString cleanCommandLineFile(const QString &file);

} // namespace Dravik::System
