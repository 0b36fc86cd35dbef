#pragma once

#include "system/poweroff.h"

#include <functional>

namespace Dravik::Test {

// The power switch every window test gives the program: it counts the calls
// and runs what the test asks at that moment, and never turns anything off.
class RecordingPowerSwitch : public Gui::PowerSwitch
{
public:
    int calls = 0;
    std::function<void()> onPowerOff;

    Status powerOff() override
    {
        ++calls;
        if (onPowerOff)
            onPowerOff();
        return Done {};
    }
};

} // namespace Dravik::Test
