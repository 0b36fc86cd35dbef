#pragma once

#include "app/maincontroller.h"
#include "recordingpowerswitch.h"
#include "ui/scriptedinteraction.h"

#include <QtGlobal>

namespace Dravik::Test {

// The main program's set-up for window tests: every question is answered by
// the script, the feature set is the one asked for, a failed start-up step is
// a warning rather than a box, and the power switch is a recording stand-in.
inline Gui::MainController::Setup scriptedSetup(Zelmar::ScriptedInteraction &scripted, bool restricted)
{
    Gui::MainController::Setup setup;
    setup.interaction = &scripted;
    setup.featuresRestricted = restricted;
    setup.startupFailureBox = [](const QString &prompt, const QString &) {
        qWarning("start-up step failed: %s", qPrintable(prompt));
        return 2;
    };
    setup.powerSwitch = std::make_shared<RecordingPowerSwitch>();
    return setup;
}

} // namespace Dravik::Test
