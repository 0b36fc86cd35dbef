#pragma once

#include <QStringList>

namespace Dravik::Cli {

// dravik languages [--engine NAME]
// Lists the offered languages, one a line: display position, English name,
// code, and "yes" or "no" for whether the current engine can translate into
// it from English (directly or through one intermediate language). Exit
// status 0; 1 when the engine cannot be asked (the list is still printed,
// with "?"); 2 for a usage error.
int runLanguages(const QStringList &args);

} // namespace Dravik::Cli
