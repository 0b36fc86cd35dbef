#pragma once

#include "util/result.h"

#include <QStringList>

namespace Dravik::System {

// The system-information programs tried in order.
QStringList sysInfoPrograms();

// The first of programs found on PATH; NotFound naming them all otherwise.
Result<QString> findSysInfoProgram(const QStringList &programs = sysInfoPrograms());

// Starts the first system-information program found, detached; the error
// tells why none could be started.
Status startSysInfo(const QStringList &programs = sysInfoPrograms());

} // namespace Dravik::System
