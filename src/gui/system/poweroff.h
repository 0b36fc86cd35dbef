#pragma once

#include "util/result.h"

#include <QString>

#include <functional>

namespace Dravik::Gui {

// What turns the computer off after a finished job. The program is given one
// at start; tests always give a stand-in that only records the call.
class PowerSwitch
{
public:
    virtual ~PowerSwitch() = default;
    virtual Status powerOff() = 0;
};

// The system's own switch. The [Settings] key PowerOffCommand, when set, is
// the command run instead. Otherwise logind is asked for a normal power-off
// (interactive authorisation allowed), and when it refuses, "systemctl
// poweroff" runs. Either way other programs may delay or refuse it
// (inhibitors), so their unsaved work is never thrown away.
//
// Under the test environment (kTestEnvironmentVariable set) it refuses and
// runs nothing at all, so no test can turn off the machine it runs on.
class SystemPowerSwitch : public PowerSwitch
{
public:
    explicit SystemPowerSwitch(std::function<QString()> settingsFile);
    Status powerOff() override;

private:
    std::function<QString()> m_settingsFile;
};

// Runs a power-off command line and tells whether it succeeded.
Status runPowerOffCommand(const QString &commandLine);

// The settings key of the replacement command.
inline constexpr char kPowerOffCommandKey[] = "PowerOffCommand";
// Set (to anything non-empty) by the test harness; the real switch refuses while it is.
inline constexpr char kTestEnvironmentVariable[] = "DRAVIK_TEST_ENVIRONMENT";

} // namespace Dravik::Gui
