// The program's start: a small executable without Qt. A window start with a
// file (or with nothing) first asks a running window to take it, so that a
// second start ends before any library of the window is loaded; everything
// else, and a first start, runs the program itself (dravik-app), which
// receives the channel's listening socket in DRAVIK_INSTANCE_FD.

#include "system/instancesocket.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace Dravik::System;

// The program file beside this one (build folder) or in lib/dravik (installed).
std::string programFile()
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string folder = n > 0 ? std::string(self, size_t(n)) : std::string();
    folder = folder.substr(0, folder.rfind('/') + 1);
    for (const char *candidate : { "dravik-app", "../lib/dravik/dravik-app" }) {
        const std::string path = folder + candidate;
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return folder + "dravik-app";
}

[[noreturn]] void runProgram(char *argv[])
{
    const std::string program = programFile();
    argv[0] = const_cast<char *>(program.c_str());
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "dravik: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    std::exit(127);
}

// The command-line file as the window opens it: the arguments joined by
// spaces and trimmed, every double quote and apostrophe removed.
std::string commandLineFile(int argc, char *argv[])
{
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            joined += ' ';
        joined += argv[i];
    }
    std::string out;
    for (char c : joined) {
        if (c != '"' && c != '\'')
            out += c;
    }
    const size_t first = out.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
}

// An absolute path with "." and ".." folded (symbolic links are kept).
std::string absolutePath(const std::string &path)
{
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof(cwd)))
            return path;
        full = std::string(cwd) + "/" + full;
    }
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= full.size()) {
        const size_t next = full.find('/', at);
        const std::string part = full.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (next == std::string::npos)
            break;
        at = next + 1;
    }
    std::string out;
    for (const std::string &part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

} // namespace

int main(int argc, char *argv[])
{
    // Only a window start with an existing file, or with nothing, is checked
    // here; the program itself handles every other start (and checks again).
    std::string text = "ShowMe";
    if (argc > 1) {
        const std::string file = commandLineFile(argc, argv);
        struct stat info
        {
        };
        if (file.empty() || file[0] == '-' || ::stat(absolutePath(file).c_str(), &info) != 0)
            runProgram(argv);
        text = absolutePath(file);
    }
    InstanceSocket::Options options;
    options.socketPath = InstanceSocket::socketPath("Dravik");
    options.expectedUid = ::getuid();
    const InstanceSocket::Outcome outcome = InstanceSocket::claim(options, InstanceSocket::frame('T', text));
    if (outcome.kind == InstanceSocket::Outcome::HandedOver)
        return 0;
    if (outcome.kind == InstanceSocket::Outcome::First) {
        // The program inherits the listening socket.
        ::fcntl(outcome.listenFd, F_SETFD, 0);
        ::setenv("DRAVIK_INSTANCE_FD", std::to_string(outcome.listenFd).c_str(), 1);
    } else if (outcome.failure != InstanceSocket::Failure::InvalidArgument
        && outcome.failure != InstanceSocket::Failure::Unwritable
        && outcome.failure != InstanceSocket::Failure::UnsafeFolder) {
        // A failed hand-over: the program reports it and ends. Without a
        // channel (none can be made, or its folder is not private) the
        // program checks again, says why on standard error and runs alone.
        ::setenv("DRAVIK_INSTANCE_FAILED", outcome.message.c_str(), 1);
    }
    runProgram(argv);
}
