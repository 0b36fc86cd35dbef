#pragma once

#include "app/maincontroller.h"
#include "ui/scriptedinteraction.h"

#include <QtGlobal>

namespace Dravik::Test {

// The main program's set-up for window tests: every question is answered by
// the script, the feature set is the one asked for, and a failed start-up
// step is a warning rather than a box.
inline Gui::MainController::Setup scriptedSetup(Zelmar::ScriptedInteraction &scripted, bool restricted)
{
    Gui::MainController::Setup setup;
    setup.interaction = &scripted;
    setup.featuresRestricted = restricted;
    setup.startupFailureBox = [](const QString &prompt, const QString &) {
        qWarning("start-up step failed: %s", qPrintable(prompt));
        return 2;
    };
    return setup;
}

} // namespace Dravik::Test
