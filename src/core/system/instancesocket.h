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
    UnsafeFolder, // the channel's folder is not private to this user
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

// The channel's own folder, private to this user:
// "$XDG_RUNTIME_DIR/<title in lower case>-<uid>" (in the temporary folder
// without a runtime folder).
std::string channelFolder(const std::string &appTitle);
// "<channel folder>/xyz123<title>xyz123".
std::string socketPath(const std::string &appTitle);
// Whether folder can hold the channel: a real folder (no symbolic link) of
// this user that no one else can enter, in a folder where no one else can
// rename or replace it. With create, a missing folder is made (0700) first.
// Failure::NotFound when it is missing, UnsafeFolder (with the reason) or
// Unwritable otherwise.
Failure checkPrivateFolder(const std::string &folder, bool create, std::string &why);
// A request on the wire: 4-byte big-endian length, the kind letter, the text (UTF-8).
std::string frame(char kind, const std::string &text);
inline constexpr char kConfirmation[] = "OK\n";

// An exclusive lock file, opened without following a symbolic link; -1 with
// failure set when it cannot be had in time.
int acquireLock(const std::string &path, int timeoutMs, Failure &failure, std::string &message);
void releaseLock(int fd);

// Checks the socket's folder (making it when missing), then under the lock:
// hands the framed request to a running instance and waits for its
// confirmation, or binds the socket (owner-only) when none runs, replacing a
// stale socket of this user. A folder that fails the check is UnsafeFolder:
// nothing in it is touched.
Outcome claim(const Options &options, const std::string &framedRequest);
// Only hands the request over; Failed with NotFound when no instance runs,
// UnsafeFolder when the socket's folder fails the check.
Outcome send(const Options &options, const std::string &framedRequest);

std::optional<uid_t> peerUid(int fd);

} // namespace Dravik::System::InstanceSocket
