#pragma once

// The single-instance channel's socket work in plain C++ and POSIX, without
// Qt, so that the small start-up program can run it before any library of
// the window is loaded. instancechannel.h is the Qt face of the same code.

#include <optional>
#include <string>
#include <sys/types.h>

namespace Dravik::System::InstanceSocket {

enum class Failure {
    None,
    InvalidArgument, // the socket path does not fit
    Unwritable, // the socket or lock cannot be made
    Exists, // something that is no socket of this user is in the way
    Unsupported, // the running instance belongs to another user
    Network, // the connection broke or the answer was wrong
    Timeout, // no confirmation (or lock) in time
    NotFound, // no instance runs
};

struct Outcome
{
    enum Kind { HandedOver, First, Failed };
    Kind kind = Failed;
    int listenFd = -1; // First: the listening socket
    Failure failure = Failure::None;
    std::string message;
};

struct Options
{
    std::string socketPath;
    int confirmTimeoutMs = 20000;
    int lockTimeoutMs = 5000;
    uid_t expectedUid = 0;
};

// "$XDG_RUNTIME_DIR/xyz123<title>xyz123-<uid>" (the temporary folder without a runtime folder).
std::string socketPath(const std::string &appTitle);
// A request on the wire: 4-byte big-endian length, the kind letter, the text (UTF-8).
std::string frame(char kind, const std::string &text);
inline constexpr char kConfirmation[] = "OK\n";

// An exclusive lock file; -1 with failure set when it cannot be had in time.
int acquireLock(const std::string &path, int timeoutMs, Failure &failure, std::string &message);
void releaseLock(int fd);

// Under the lock: hands the framed request to a running instance and waits
// for its confirmation, or binds the socket (owner-only) when none runs,
// replacing a stale socket of this user.
Outcome claim(const Options &options, const std::string &framedRequest);
// Only hands the request over; Failed with NotFound when no instance runs.
Outcome send(const Options &options, const std::string &framedRequest);

std::optional<uid_t> peerUid(int fd);

} // namespace Dravik::System::InstanceSocket
