/*
 * Decides at start whether this process becomes the running instance or hands its request to one
 * already running, and later serves that hand-over channel. checkSingleInstance first takes a
 * result passed down in the environment by a start-up program. Otherwise it claims the channel
 * itself through the System instance functions, sending the command-line file and the working
 * folder. The listening descriptor it returns goes to serveInstanceRequests, which dispatches each
 * request to the clipboard or the command-text callback. handClipboardToRunningInstance and
 * reportHandOverFailure cover the --clipboard start and the report of a failed hand-over.
 */
#include "system/singleinstance.h"

#include "services/featureset.h"

#include "system/commandline.h"
#include "system/instancechannel.h"
#include "system/instanceserver.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Dravik::Gui {

namespace {

const QString kAppTitle = QStringLiteral("Dravik");

System::InstanceOptions channelOptions()
{
    System::InstanceOptions options;
    // The claim and the send both build their options here from the same title, so they name the
    // same socket path.
    options.socketPath = System::instanceSocketPath(kAppTitle);
    return options;
}

// A channel that cannot be made at all (no writable runtime folder, or a
// folder that is not private to the user) leaves the program running on its
// own; every other failure is a failed hand-over.
bool channelUnavailable(Error::Code code)
{
    return code == Error::InvalidArgument || code == Error::Unwritable;
}

} // namespace

InstanceStart checkSingleInstance(int argc, char *argv[], const InstanceReport &report)
{
    // The start-up program has done the check already: it hands over the
    // channel it made, or what went wrong.
    const QByteArray inherited = qgetenv("DRAVIK_INSTANCE_FD");
    const QString failed = qEnvironmentVariable("DRAVIK_INSTANCE_FAILED");
    // Both variables are removed at once, so programs this process starts later inherit neither a
    // descriptor number nor a failure meant for this start.
    qunsetenv("DRAVIK_INSTANCE_FD");
    qunsetenv("DRAVIK_INSTANCE_FAILED");
    if (!inherited.isEmpty()) {
        bool ok = false;
        const int fd = inherited.toInt(&ok);
        struct stat info
        {
        };
        // 0 to 2 are the standard streams, and fstat with S_ISSOCK checks that the number is an
        // open socket. A value such as "abc" or "1" falls through to the checks below.
        if (ok && fd > 2 && ::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode)) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            // The socket was marked close-on-exec just above, so programs started later do not
            // hold it. No exit status means this start goes on as the running instance.
            return { std::nullopt, fd };
        }
    }
    if (!failed.isEmpty()) {
        if (report)
            report(failed);
        // The start-up program already failed to hand over, so the failure is reported and this
        // start ends with status 1.
        return { 1, -1 };
    }
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The restricted-features option is dropped first, so the command text sent to a running
    // instance never carries it.
    arguments.removeAll(QLatin1String(kRestrictedFeaturesOption));
    System::InstanceRequest request;
    // The command-line file goes with the current folder.
    request.text = System::instanceCommandText(System::commandLineFile(arguments), QDir::currentPath());

    const Result<System::InstanceClaim> claim = System::claimInstance(channelOptions(), request);
    if (!claim) {
        if (channelUnavailable(claim.errorCode())) {
            std::fprintf(stderr,
                "dravik: no running instance to hand over to; this start runs on its own: %s\n",
                qPrintable(claim.errorMessage()));
            // The default value means no exit status and fd -1, so the program runs on without a
            // channel.
            return {};
        }
        if (report)
            report(claim.errorMessage());
        return { 1, -1 };
    }
    // HandedOver means the running instance confirmed, so this start exits with 0. Otherwise this
    // start owns the channel and keeps its listening descriptor.
    if (claim->outcome == System::InstanceClaim::HandedOver)
        return { 0, -1 };
    return { std::nullopt, claim->listenFd };
}

std::optional<int> handClipboardToRunningInstance(const InstanceReport &report)
{
    const Status sent
        = System::sendToRunningInstance(channelOptions(), { System::InstanceRequest::Clipboard, QString() });
    if (sent)
        return 0;
    // NotFound (nobody listening) and an unavailable channel both mean the command translates
    // locally. Any other error is a failed hand-over and gives exit status 1.
    if (sent.errorCode() == Error::NotFound || channelUnavailable(sent.errorCode()))
        return std::nullopt;
    if (report)
        report(sent.errorMessage());
    return 1;
}

void reportHandOverFailure(int argc, char *argv[], const QString &message)
{
    const QString text
        = QStringLiteral("The running %1 could not take the request.\n\n%2").arg(kAppTitle, message);
    std::fprintf(stderr, "dravik: %s\n", qPrintable(text));
    // Without X11 or Wayland display variables no message box is tried, and the report stays on
    // standard error.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    // This application object exists only for the message box and is destroyed on return.
    QApplication app(argc, argv);
    QMessageBox::critical(nullptr, kAppTitle, text);
}

InstanceServer *serveInstanceRequests(
    int listenFd, std::function<void(const QString &)> commandText, std::function<void()> clipboard)
{
    // checkSingleInstance gives -1 when the channel could not be made, so no server is created.
    if (listenFd < 0)
        return nullptr;
    // Each request goes to exactly one callback, chosen by its kind. A null callback drops the
    // request.
    auto *server
        = new InstanceServer([commandText = std::move(commandText), clipboard = std::move(clipboard)](
                                 const System::InstanceRequest &request) {
              if (request.kind == System::InstanceRequest::Clipboard) {
                  if (clipboard)
                      clipboard();
              } else if (commandText) {
                  commandText(request.text);
              }
          });
    // If listen fails, the descriptor is closed and the server deleted here, so the caller gets
    // null and owns nothing. On success the caller owns the returned server.
    if (!server->listen(listenFd)) {
        ::close(listenFd);
        delete server;
        return nullptr;
    }
    return server;
}

} // namespace Dravik::Gui
