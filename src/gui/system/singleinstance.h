#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace Dravik::Gui {

class InstanceServer;

// What the single-instance check at start decided.
struct InstanceStart
{
    // Set when this start ends here with that status: 0 when the running
    // instance took the request, 1 when the hand-over failed (reported).
    std::optional<int> exitStatus;
    // The channel's listening socket when this start is the running
    // instance; -1 when the channel could not be made (the program then
    // runs without it).
    int listenFd = -1;
};

// Reports a failed hand-over to the user.
using InstanceReport = std::function<void(const QString &message)>;

// The check of a window start, run before the application object exists so
// that a second start loads no GUI: hands the command-line file (quotes and
// apostrophes removed, made absolute) or "ShowMe" to a running instance and
// waits for its confirmation, or makes this start the running instance.
InstanceStart checkSingleInstance(int argc, char *argv[], const InstanceReport &report);

// "dravik --clipboard": hands the request to a running instance. The exit
// status when the command ends here (0 taken, 1 failed and reported);
// nullopt when no instance runs and the command translates by itself.
std::optional<int> handClipboardToRunningInstance(const InstanceReport &report);

// The report of a failed hand-over: on standard error, and in a message box
// when a display is there (made for the purpose: no application object exists yet).
void reportHandOverFailure(int argc, char *argv[], const QString &message);

// Serves the channel for the running instance: commandText receives a path
// or "ShowMe" as the command box does, clipboard runs the clipboard
// translation. Null when listenFd is -1.
InstanceServer *serveInstanceRequests(
    int listenFd, std::function<void(const QString &)> commandText, std::function<void()> clipboard);

} // namespace Dravik::Gui
