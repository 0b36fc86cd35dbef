/*
 * Turns an error number into the system's message text, falling back to errno for 0.
 */
#include "system/syserror.h"

#include <cerrno>
#include <cstring>

namespace Dravik::System {

QString sysErrorText(int code)
{
    if (code == 0)
        code = errno;
    if (code == 0)
        return QString();
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace Dravik::System
