#pragma once

#include <optional>

namespace Dravik::Cli {

// Runs the headless command named by argv[1] (convert, translate, ...), or
// --version. Returns its exit status, or nothing when argv names no command
// and the window should start.
std::optional<int> runIfCommand(int argc, char *argv[]);

} // namespace Dravik::Cli
