#pragma once

#include <QStringList>

namespace Dravik::Cli {

// dravik translate [OPTIONS] [--] FILE|FOLDER...: translates each file the
// way the window's Start translating does and writes the outputs beside it;
// a folder is a folder job. Options not given come from Settings.ini.
int runTranslate(const QStringList &args);

} // namespace Dravik::Cli
