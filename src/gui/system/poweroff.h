#pragma once

#include "util/result.h"

#include <QString>

namespace Dravik::Gui {

// Turns the computer off after a finished job. The [Settings] key
// PowerOffCommand, when set, is the command run instead (tests set a harmless
// one). Otherwise logind is asked for a normal power-off (interactive
// authorisation allowed), and when it refuses, "systemctl poweroff" runs.
// Either way other programs may delay or refuse it (inhibitors), so their
// unsaved work is never thrown away.
Status powerOff(const QString &settingsFile);

// The settings key of the replacement command.
inline constexpr char kPowerOffCommandKey[] = "PowerOffCommand";

} // namespace Dravik::Gui
