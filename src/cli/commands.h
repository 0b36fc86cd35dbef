#pragma once

#include <optional>

namespace Dravik::Cli {

// Everything on the command line that needs no display: a headless command
// named by argv[1] (convert, translate, ...), the program's --help and
// --version, and a file for the window that does not exist. Returns the exit
// status, or nothing when the window (or the clipboard command) should start
// with argv unchanged.
std::optional<int> runIfCommand(int argc, char *argv[]);

} // namespace Dravik::Cli
