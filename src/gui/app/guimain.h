#pragma once

#include "services/featureset.h"

namespace Dravik::Gui {

// Starts the program with its main window and returns the exit status.
int runGui(int argc, char *argv[]);

} // namespace Dravik::Gui
