/*
 * Wraps the POSIX single-instance socket code for Qt callers. It converts paths with
 * QFile::encodeName and decodeName, frames and parses requests, and turns InstanceSocket outcomes
 * into Result and Status values. claimInstance and sendToRunningInstance build socket Options from
 * InstanceOptions, pass the framed request and map the Outcome kind; on failure the socket layer's
 * message is kept and codeOf picks the Error code. takeInstanceRequest is the reading side of
 * encodeInstanceRequest and takes whole frames from the front of a growing buffer. InstanceLock
 * owns one lock descriptor, which it drops before each new acquire and on destruction.
 */
#include "system/instancechannel.h"

#include "system/commandline.h"
#include "system/instancesocket.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <unistd.h>

namespace Dravik::System {

namespace {

Error::Code codeOf(InstanceSocket::Failure failure)
{
    using F = InstanceSocket::Failure;
    switch (failure) {
    case F::None:
        return Error::None;
    case F::InvalidArgument:
        return Error::InvalidArgument;
    case F::Unwritable:
        return Error::Unwritable;
    case F::Exists:
        return Error::Exists;
    case F::Unsupported:
        return Error::Unsupported;
    case F::Network:
        return Error::Network;
    case F::Timeout:
        return Error::Timeout;
    case F::NotFound:
        return Error::NotFound;
    case F::UnsafeFolder:
        // Like a channel that cannot be made: the start runs on its own.
        return Error::Unwritable;
    }
    // Reached only when failure holds a value that is none of the named enumerators; such a value
    // is reported as a network failure.
    return Error::Network;
}

InstanceSocket::Options socketOptions(const InstanceOptions &options)
{
    InstanceSocket::Options out;
    out.socketPath = QFile::encodeName(options.socketPath).toStdString();
    out.confirmTimeoutMs = options.confirmTimeoutMs;
    out.lockTimeoutMs = options.lockTimeoutMs;
    // Without an explicit user, a request is handed only to an instance whose peer uid equals this
    // process's real uid (getuid).
    out.expectedUid = options.expectedUid.value_or(::getuid());
    return out;
}

std::string framed(const InstanceRequest &request)
{
    return encodeInstanceRequest(request).toStdString();
}

Error errorOf(const InstanceSocket::Outcome &outcome)
{
    return makeError(codeOf(outcome.failure), QString::fromStdString(outcome.message));
}

} // namespace

QString instanceMarker(const QString &appTitle)
{
    return QStringLiteral("xyz123") + appTitle + QStringLiteral("xyz123");
}

QString instanceSocketPath(const QString &appTitle)
{
    return QFile::decodeName(InstanceSocket::socketPath(appTitle.toStdString()).c_str());
}

QByteArray encodeInstanceRequest(const InstanceRequest &request)
{
    // Clipboard becomes 'C' and every other kind becomes 'T'. The length prefix counts the letter
    // too, so a 5-byte text gives length 6 and a 10-byte frame.
    return QByteArray::fromStdString(InstanceSocket::frame(
        request.kind == InstanceRequest::Clipboard ? 'C' : 'T', request.text.toStdString()));
}

std::optional<Result<InstanceRequest>> takeInstanceRequest(QByteArray &buffer)
{
    // With fewer than the 4 length bytes buffered, the frame is incomplete and the buffer is left
    // as it is.
    if (buffer.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // A zero length (which would leave no kind letter) or one above kMaxInstanceRequest is refused
    // before the body arrives. Nothing is removed from the buffer then, so every later call
    // returns the same error.
    if (length == 0 || length > quint32(kMaxInstanceRequest))
        return Result<InstanceRequest>(makeError(
            Error::InvalidArgument, QStringLiteral("A request of %1 bytes was refused.").arg(length)));
    if (buffer.size() < qsizetype(4 + length))
        return std::nullopt;
    const QByteArray payload = buffer.mid(4, length);
    // The frame is removed before its letter is checked, so an unknown letter still consumes its
    // frame and the next frame can be read.
    buffer.remove(0, 4 + length);
    InstanceRequest request;
    // Example: the bytes 00 00 00 03 'C' 'a' 'b' give a Clipboard request with the text "ab".
    if (payload.at(0) == 'C')
        request.kind = InstanceRequest::Clipboard;
    else if (payload.at(0) != 'T')
        return Result<InstanceRequest>(makeError(Error::InvalidArgument, QStringLiteral("Unknown request.")));
    request.text = QString::fromUtf8(payload.mid(1));
    return Result<InstanceRequest>(request);
}

QString instanceCommandText(const QString &commandLineFile, const QString &workingFolder)
{
    const QString file = cleanCommandLineFile(commandLineFile);
    // When cleaning leaves nothing, the running instance is sent "ShowMe" instead of a path.
    if (file.isEmpty())
        return QStringLiteral("ShowMe");
    // A relative path resolves against the second start's folder: "a/../b.txt" with the folder
    // /home/u gives /home/u/b.txt.
    if (QDir::isRelativePath(file))
        return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(file));
    return file;
}

InstanceLock::~InstanceLock()
{
    release();
}

Status InstanceLock::acquire(const QString &lockPath, int timeoutMs)
{
    // Any lock held before is dropped first, so one InstanceLock never holds two descriptors.
    release();
    InstanceSocket::Failure failure = InstanceSocket::Failure::None;
    std::string message;
    m_fd
        = InstanceSocket::acquireLock(QFile::encodeName(lockPath).toStdString(), timeoutMs, failure, message);
    if (m_fd < 0)
        return makeError(codeOf(failure), QString::fromStdString(message));
    return Done {};
}

void InstanceLock::release()
{
    // releaseLock does nothing for -1, so release may run when no lock is held or run twice.
    InstanceSocket::releaseLock(m_fd);
    m_fd = -1;
}

Result<InstanceClaim> claimInstance(const InstanceOptions &options, const InstanceRequest &request)
{
    // The socket layer does the whole check under its own lock file; this code only translates its
    // three outcome kinds.
    const InstanceSocket::Outcome outcome = InstanceSocket::claim(socketOptions(options), framed(request));
    if (outcome.kind == InstanceSocket::Outcome::Failed)
        return errorOf(outcome);
    if (outcome.kind == InstanceSocket::Outcome::HandedOver)
        return InstanceClaim { InstanceClaim::HandedOver, -1 };
    // The listening descriptor passes from the socket layer to the caller, who serves requests on
    // it from here.
    return InstanceClaim { InstanceClaim::First, outcome.listenFd };
}

Status sendToRunningInstance(const InstanceOptions &options, const InstanceRequest &request)
{
    // Unlike claimInstance, this takes no lock and never binds, so a missing instance stays
    // missing.
    const InstanceSocket::Outcome outcome = InstanceSocket::send(socketOptions(options), framed(request));
    if (outcome.kind == InstanceSocket::Outcome::Failed)
        return errorOf(outcome);
    return Done {};
}

// Lets the running instance check who connected before it acts on a request.
std::optional<uid_t> peerUid(int fd)
{
    return InstanceSocket::peerUid(fd);
}

} // namespace Dravik::System
