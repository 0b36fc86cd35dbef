#pragma once

#include "util/result.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace Dravik::System {

// The channel between a second start and the running instance: a Unix socket
// named from the marker text, in a folder of its own that is private to the
// user (made 0700 in the user's runtime folder and checked at every start).
// The running instance listens on it; a second start connects, sends its
// request and waits for the confirmation that it was handled.

// "xyz123" + title + "xyz123": the marker that names the running instance.
QString instanceMarker(const QString &appTitle);

// The socket's path: $XDG_RUNTIME_DIR (else the temporary folder) /
// <title in lower case>-<uid> / marker.
QString instanceSocketPath(const QString &appTitle);

// What a second start asks of the running instance.
struct InstanceRequest
{
    enum Kind {
        // Text for the command box: a file path or "ShowMe".
        CommandText,
        // Translate the clipboard text (dravik --clipboard).
        Clipboard,
    };
    Kind kind = CommandText;
    QString text;

    bool operator==(const InstanceRequest &) const = default;
};

// The request on the wire: a 4-byte big-endian length, then the kind's
// letter ('T' or 'C') and the text in UTF-8.
QByteArray encodeInstanceRequest(const InstanceRequest &request);
// Takes one whole request from the front of buffer; nullopt while it is
// incomplete. A malformed request yields an error.
std::optional<Result<InstanceRequest>> takeInstanceRequest(QByteArray &buffer);
// The running instance's answer once it has handled a request.
inline constexpr char kInstanceConfirmation[] = "OK\n";
// Longest request accepted (a path is at most 4096 bytes).
inline constexpr int kMaxInstanceRequest = 64 * 1024;

// The command-line file as a second start hands it over: quotes and
// apostrophes removed, a relative path made absolute against the folder the
// second start ran in (the running instance has another working folder), and
// "ShowMe" when nothing is left.
QString instanceCommandText(const QString &commandLineFile, const QString &workingFolder);

// An exclusive lock on a file beside the socket, held while a start decides
// whether it is the first, so that two starts at the same moment cannot both
// become the running instance.
class InstanceLock
{
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;
    ~InstanceLock();

    // Waits at most timeoutMs for the lock.
    Status acquire(const QString &lockPath, int timeoutMs);
    void release();

private:
    int m_fd = -1;
};

// The outcome of a start's check.
struct InstanceClaim
{
    enum Outcome {
        // Another instance ran and confirmed the request: this start ends.
        HandedOver,
        // This start is the running instance now: listenFd is a listening
        // socket (owner-only) to serve requests on.
        First,
    };
    Outcome outcome = First;
    int listenFd = -1;
};

struct InstanceOptions
{
    QString socketPath;
    // How long a second start waits for the confirmation.
    int confirmTimeoutMs = 20000;
    int lockTimeoutMs = 5000;
    // The user whose instance may be talked to; the caller's by default.
    std::optional<uid_t> expectedUid;
};

// The single-instance check of a start: under the lock, connects to a running
// instance and hands it the request, or (no instance, or a stale socket left
// by one that died) binds the socket itself. An error means the hand-over
// failed: the instance of another user, no confirmation in time, or a socket
// that cannot be made. A socket folder that is not private to the user (it
// belongs to someone else, others can enter it, or others can replace it) is
// Error::Unwritable with the reason, as a channel that cannot be made.
Result<InstanceClaim> claimInstance(const InstanceOptions &options, const InstanceRequest &request);

// Only hands a request over: NotFound when no instance runs (nothing is bound).
Status sendToRunningInstance(const InstanceOptions &options, const InstanceRequest &request);

// The user id at the other end of a connected Unix socket; nullopt when the
// system does not tell.
std::optional<uid_t> peerUid(int fd);

} // namespace Dravik::System
