/*
 * Implements the single-instance channel with POSIX calls only. It checks that the socket's folder
 * is private to the user, makes competing starts take turns through a flock on a lock file beside
 * the socket, then either connects to a listening instance or binds a new owner-only listening
 * socket. claim runs the folder check (creating the folder) and takes the lock before it connects;
 * on a refused connection it removes a stale socket of this user and binds. send only checks the
 * folder and connects. Both hand a connected socket to deliver, which checks the peer's uid,
 * writes the framed request and waits for the confirmation text.
 */
#include "system/instancesocket.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace Dravik::System::InstanceSocket {

namespace {

// Closes its descriptor on every early return; release hands ownership out, as bindListening does
// with the socket it returns.
class FdGuard
{
public:
    explicit FdGuard(int fd)
        : m_fd(fd)
    {
    }
    ~FdGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Without a descriptor this means only that binding may go ahead; claim binds next and
// bindListening sets the real descriptor.
Outcome first(int fd = -1)
{
    Outcome out;
    out.kind = Outcome::First;
    out.listenFd = fd;
    return out;
}

Outcome failed(Failure failure, std::string message)
{
    Outcome out;
    out.kind = Outcome::Failed;
    out.failure = failure;
    out.message = std::move(message);
    return out;
}

std::string errorText(int code)
{
    return std::strerror(code);
}

// Uses the steady clock, so changes to the wall clock cannot move the deadlines.
long long nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool address(const std::string &path, sockaddr_un &out)
{
    out = {};
    out.sun_family = AF_UNIX;
    // sun_path must keep a terminating zero, so a path may use at most sizeof(sun_path) - 1 bytes;
    // the zeroed struct supplies the terminator.
    if (path.empty() || path.size() >= sizeof(out.sun_path))
        return false;
    std::memcpy(out.sun_path, path.data(), path.size());
    return true;
}

int connectSocket(const sockaddr_un &where, int &error)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    // errno is saved before close, which could overwrite it; claim and send take ECONNREFUSED and
    // ENOENT to mean that no instance listens.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&where), sizeof(where)) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

Outcome deliver(int fd, const Options &options, const std::string &request)
{
    // The uid is checked before any byte is sent, so another user's socket never receives the
    // request; an unknown peer uid counts as a mismatch.
    const std::optional<uid_t> peer = peerUid(fd);
    if (!peer || *peer != options.expectedUid)
        return failed(Failure::Unsupported,
            "The running instance at " + options.socketPath
                + " belongs to another user; the request was not sent.");
    size_t sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end this
        // process. Partial sends loop until every byte is written.
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failed(
                Failure::Network, "Could not hand the request to the running instance: " + errorText(errno));
        sent += size_t(n);
    }
    const std::string confirmation(kConfirmation);
    std::string answer;
    // One deadline covers the whole wait and each poll waits only for the time left; with the
    // default of 20000 ms the timeout message says 20 seconds.
    const long long deadline = nowMs() + options.confirmTimeoutMs;
    while (answer.size() < confirmation.size()) {
        const long long left = deadline - nowMs();
        if (left <= 0)
            return failed(Failure::Timeout,
                "The running instance did not confirm the request within "
                    + std::to_string(options.confirmTimeoutMs / 1000) + " seconds.");
        pollfd p { fd, POLLIN, 0 };
        const int ready = ::poll(&p, 1, int(left));
        // A poll that times out or is interrupted loops back to the deadline check instead of
        // failing at once.
        if (ready <= 0)
            continue;
        char buffer[16];
        // Reads at most 16 bytes at a time; extra bytes after the confirmation are kept, but only
        // its first three bytes are compared.
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failed(Failure::Network, "The running instance closed the connection without confirming.");
        answer.append(buffer, size_t(n));
    }
    if (answer.compare(0, confirmation.size(), confirmation) != 0)
        return failed(Failure::Network, "The running instance gave an unexpected answer.");
    Outcome out;
    out.kind = Outcome::HandedOver;
    return out;
}

// Runs after a refused connection, when the path exists but no one listens. lstat judges a
// symbolic link as itself and never follows it.
Outcome removeStale(const std::string &path, uid_t uid)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return first();
        return failed(Failure::Unwritable, path + ": " + errorText(errno));
    }
    // Only a socket owned by uid is removed; anything else in the way stops the start with Exists
    // and is left in place.
    if (!S_ISSOCK(info.st_mode) || info.st_uid != uid)
        return failed(Failure::Exists,
            path + " is in the way and is not a socket of this user; remove it to run the program.");
    // ENOENT here means the entry vanished after lstat, which counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return failed(Failure::Unwritable, path + ": " + errorText(errno));
    return first();
}

Outcome bindListening(const sockaddr_un &where, const std::string &path)
{
    FdGuard fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        return failed(Failure::Unwritable, "No socket: " + errorText(errno));
    // Owner-only from the moment the file exists: no other user can connect.
    const mode_t previous = ::umask(077);
    const int bound = ::bind(fd.get(), reinterpret_cast<const sockaddr *>(&where), sizeof(where));
    // errno is saved before umask is restored, so the message reports the bind error itself.
    const int bindError = errno;
    ::umask(previous);
    if (bound != 0)
        return failed(Failure::Unwritable, path + ": " + errorText(bindError));
    ::chmod(path.c_str(), 0600);
    // Up to 64 second starts may wait in the queue before the instance accepts them.
    if (::listen(fd.get(), 64) != 0)
        return failed(Failure::Unwritable, path + ": " + errorText(errno));
    Outcome out;
    out.kind = Outcome::First;
    out.listenFd = fd.release();
    return out;
}

// The folder part of a path ("/" for a name at the root, "." for a bare name).
std::string parentOf(std::string path)
{
    // Trailing slashes are dropped before the cut: "/tmp/app-5/s" gives "/tmp/app-5", "/a/b//"
    // gives "/a", "/x" gives "/" and "x" gives ".".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string octal(mode_t mode)
{
    char text[8];
    // Keeps only the permission bits as four octal digits: a mode of 040755 gives "0755".
    std::snprintf(text, sizeof(text), "%04o", unsigned(mode & 07777));
    return text;
}

// Why a folder's own entry is unfit for the channel; "" when it is fit.
std::string folderFault(const struct stat &info, uid_t me)
{
    // The caller passes lstat data, so a link in the folder's place is reported as a link and
    // never followed.
    if (S_ISLNK(info.st_mode))
        return "is a symbolic link";
    if (!S_ISDIR(info.st_mode))
        return "is not a folder";
    if (info.st_uid != me)
        return "belongs to user " + std::to_string(info.st_uid);
    // Any group or other bit, even read only, makes the folder unfit: 0700 passes and 0710 fails.
    if (info.st_mode & 077)
        return "can be entered by other users (mode " + octal(info.st_mode) + ")";
    return {};
}

// Why the folder holding the channel's folder lets others rename or replace
// it; "" when it does not: it belongs to this user or to root, and others
// cannot write to it, or only with the sticky bit (as in /tmp).
std::string parentFault(const struct stat &info, uid_t me)
{
    // Root-owned parents are accepted, as with /run/user or /tmp.
    if (info.st_uid != me && info.st_uid != 0)
        return "belongs to user " + std::to_string(info.st_uid);
    // Group or other write is allowed only with the sticky bit: 1777 passes, 0777 fails and 0755
    // passes.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) && !(info.st_mode & S_ISVTX))
        return "can be written by other users without the sticky bit (mode " + octal(info.st_mode) + ")";
    return {};
}

} // namespace

std::string channelFolder(const std::string &appTitle)
{
    std::string folder;
    // The runtime folder is used only when it is set, non-empty and an existing directory;
    // otherwise TMPDIR, else /tmp.
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR")) {
        struct stat info
        {
        };
        if (*runtime && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
            folder = runtime;
    }
    if (folder.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        folder = tmp && *tmp ? tmp : "/tmp";
    }
    // Trailing slashes are dropped so the join adds exactly one slash; a root folder "/" becomes
    // "" before "/" is added.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string name;
    // Only ASCII capitals are lowered: "Dravik" under /run/user/1000 for uid 1000 gives
    // "/run/user/1000/dravik-1000".
    for (const char c : appTitle)
        name += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return (folder == "/" ? "" : folder) + "/" + name + "-" + std::to_string(::getuid());
}

std::string socketPath(const std::string &appTitle)
{
    return channelFolder(appTitle) + "/xyz123" + appTitle + "xyz123";
}

Failure checkPrivateFolder(const std::string &path, bool create, std::string &why)
{
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // The effective uid is the owner both checks compare against.
    const uid_t me = ::geteuid();
    const auto unsafe = [&why, &folder](const std::string &fault) {
        why = folder + " " + fault
            + ", so it is not private to this user; no running instance is looked for there.";
        return Failure::UnsafeFolder;
    };
    // The folder above first: nothing is made where others could replace it.
    const std::string parent = parentOf(folder);
    struct stat above
    {
    };
    // stat follows links here, so the parent is judged by the folder it finally names.
    if (::stat(parent.c_str(), &above) != 0) {
        const int error = errno;
        why = parent + ": " + errorText(error);
        // A missing parent counts as NotFound only without create; with create the folder could
        // not be made there, so it is Unwritable.
        return error == ENOENT && !create ? Failure::NotFound : Failure::Unwritable;
    }
    if (const std::string fault = parentFault(above, me); !fault.empty())
        return unsafe("is in " + parent + ", which " + fault);
    if (create) {
        // umask 077 makes mkdir give 0700 whatever the process umask is. EEXIST is accepted
        // because an existing folder is checked next like any other.
        const mode_t previous = ::umask(077);
        const int made = ::mkdir(folder.c_str(), 0700);
        const int error = errno;
        ::umask(previous);
        if (made != 0 && error != EEXIST) {
            why = folder + ": " + errorText(error);
            return Failure::Unwritable;
        }
    }
    struct stat info
    {
    };
    // lstat keeps a symbolic link in the folder's place from passing as the folder it points to.
    if (::lstat(folder.c_str(), &info) != 0) {
        const int error = errno;
        why = folder + ": " + errorText(error);
        return error == ENOENT ? Failure::NotFound : Failure::Unwritable;
    }
    if (const std::string fault = folderFault(info, me); !fault.empty())
        return unsafe(fault);
    return Failure::None;
}

std::string frame(char kind, const std::string &text)
{
    // The length counts the kind letter: the text "abc" with kind 'T' gives 00 00 00 04 'T' 'a'
    // 'b' 'c'.
    const size_t length = text.size() + 1;
    std::string out;
    out += char((length >> 24) & 0xff);
    out += char((length >> 16) & 0xff);
    out += char((length >> 8) & 0xff);
    out += char(length & 0xff);
    out += kind;
    out += text;
    return out;
}

int acquireLock(const std::string &path, int timeoutMs, Failure &failure, std::string &message)
{
    // umask 077 keeps a newly created lock file owner-only whatever the process umask is.
    const mode_t previous = ::umask(077);
    // A symbolic link in the lock's place is never followed: it could make
    // this start create or lock a file elsewhere.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    const int openError = errno;
    ::umask(previous);
    if (fd < 0) {
        // ELOOP comes from O_NOFOLLOW when the last part of the path is a symbolic link.
        failure = openError == ELOOP ? Failure::Exists : Failure::Unwritable;
        message = path + ": "
            + (openError == ELOOP ? std::string("a symbolic link is in the way of the lock file")
                                  : errorText(openError));
        return -1;
    }
    struct stat info
    {
    };
    // fstat on the open descriptor checks the very file that will be locked, not whatever the path
    // names later.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        failure = Failure::Exists;
        message = path + ": something that is not a plain file is in the way of the lock file";
        return -1;
    }
    const long long deadline = nowMs() + timeoutMs;
    // The non-blocking flock is retried every 2 ms until the deadline, so the wait stays bounded;
    // EINTR is retried like EWOULDBLOCK.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            failure = Failure::Unwritable;
            message = path + ": " + errorText(errno);
            ::close(fd);
            return -1;
        }
        if (nowMs() >= deadline) {
            failure = Failure::Timeout;
            message = "Another start holds " + path + ".";
            ::close(fd);
            return -1;
        }
        ::usleep(2000);
    }
    return fd;
}

void releaseLock(int fd)
{
    if (fd >= 0) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }
}

Outcome claim(const Options &options, const std::string &framedRequest)
{
    sockaddr_un where {};
    // The path length is checked before any folder is made or any lock taken.
    if (!address(options.socketPath, where))
        return failed(Failure::InvalidArgument, "The socket path is too long: " + options.socketPath);
    std::string why;
    // The folder is created if missing, so NotFound here means it could not be made and is
    // reported as Unwritable.
    const Failure folder = checkPrivateFolder(parentOf(options.socketPath), true, why);
    if (folder != Failure::None)
        return failed(folder == Failure::NotFound ? Failure::Unwritable : folder, why);

    Failure lockFailure = Failure::None;
    std::string lockMessage;
    // The lock file sits in the checked private folder beside the socket.
    int lock = acquireLock(options.socketPath + ".lock", options.lockTimeoutMs, lockFailure, lockMessage);
    if (lock < 0)
        return failed(lockFailure, lockMessage);

    int error = 0;
    const int fd = connectSocket(where, error);
    if (fd >= 0) {
        // An instance listens: it takes the request; the lock is not needed
        // while waiting for its confirmation.
        releaseLock(lock);
        FdGuard guard(fd);
        return deliver(fd, options, framedRequest);
    }
    Outcome out;
    // EACCES is reported as Unsupported and any other unexpected connect error as Network; in both
    // cases nothing is bound.
    if (error != ECONNREFUSED && error != ENOENT) {
        out = failed(error == EACCES ? Failure::Unsupported : Failure::Network,
            "Cannot reach the running instance at " + options.socketPath + ": " + errorText(error));
    } else {
        // ENOENT means no socket file exists, so binding follows directly; ECONNREFUSED means a
        // socket file without a listener, which is removed first.
        out = error == ECONNREFUSED ? removeStale(options.socketPath, options.expectedUid) : first();
        if (out.kind == Outcome::First)
            out = bindListening(where, options.socketPath);
    }
    // The lock is held through bind and listen, so a start waiting on it finds a listening socket
    // once it gets the lock.
    releaseLock(lock);
    return out;
}

Outcome send(const Options &options, const std::string &framedRequest)
{
    sockaddr_un where {};
    if (!address(options.socketPath, where))
        return failed(Failure::InvalidArgument, "The socket path is too long: " + options.socketPath);
    std::string why;
    // Without create a missing folder means nothing was ever bound there, so it becomes NotFound
    // with a plain message.
    const Failure folder = checkPrivateFolder(parentOf(options.socketPath), false, why);
    if (folder == Failure::NotFound)
        return failed(Failure::NotFound, "No running instance.");
    if (folder != Failure::None)
        return failed(folder, why);
    int error = 0;
    const int fd = connectSocket(where, error);
    if (fd < 0) {
        if (error == ECONNREFUSED || error == ENOENT)
            return failed(Failure::NotFound, "No running instance.");
        return failed(Failure::Network,
            "Cannot reach the running instance at " + options.socketPath + ": " + errorText(error));
    }
    FdGuard guard(fd);
    return deliver(fd, options, framedRequest);
}

// SO_PEERCRED gives the credentials of the peer; a reply of the wrong size is treated as unknown.
std::optional<uid_t> peerUid(int fd)
{
    ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof(credentials))
        return std::nullopt;
    return credentials.uid;
}

} // namespace Dravik::System::InstanceSocket
