#pragma once

#include <QStringList>

namespace Dravik::Cli {

// dravik translate [--to CODE]... [--from CODE|auto] [--coding ID|NAME]
//   [--manual-edit] [--no-cache] [--engine NAME] [--overwrite] FILE...
// Translates each file the way the window's Start translating does and
// writes the outputs beside it. Options not given come from Settings.ini.
int runTranslate(const QStringList &args);

} // namespace Dravik::Cli
