#pragma once

#include <QString>

namespace Dravik::System {

// The system's text for an error number (strerror); code 0 means the error of
// the most recent system call (errno), and "" when that is 0 too.
QString sysErrorText(int code = 0);

} // namespace Dravik::System
