#pragma once

#include "util/result.h"

#include <QString>

#include <functional>

namespace Dravik::Gui {

// The system's own message box that start-up shows when a step failed:
// returns 4 (Retry) or 2 (Cancel).
using StartupFailureBox = std::function<int(const QString &prompt, const QString &title)>;

// Tells that start-up step `name` failed and asks whether to go on; true for
// Retry, which goes on with the next step. A null box shows a QMessageBox.
bool retryAfterStartupFailure(
    const Status &failure, const QString &name, const QString &title, const StartupFailureBox &box);

} // namespace Dravik::Gui
