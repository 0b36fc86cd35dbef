#pragma once

#include <QStringList>

namespace Dravik::Cli {

// dravik languages [--engine NAME] [--from CODE] [--matrix]
// Lists the offered languages, one a line: display position, English name,
// code, and how the engine reaches it from the --from language (English when
// not given): "source", "direct", "via Spanish", "no". --matrix prints the
// table of every offered language to every other instead. Exit status 0; 1
// when the engine cannot be asked (the list is still printed, with "?"); 2
// for a usage error.
int runLanguages(const QStringList &args);

} // namespace Dravik::Cli
