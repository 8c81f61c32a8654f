// The reserved display number and the Xvfb on it for the tests of the real program.
#include "PrivateX.h"

#include "ChildProcess.h"

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelp::test {

namespace {

// Display numbers looked at, and Xvfbs that may fail to start on a free one, before giving up.
constexpr int kNumbers = 1000;
constexpr int kFailedStarts = 10;

std::string LockFile(int number) {
    return "/tmp/.X" + std::to_string(number) + "-lock";
}

std::string SocketFile(int number) {
    return "/tmp/.X11-unix/X" + std::to_string(number);
}

// Takes the lock file for the number, holding this process's id, and false when the file is
// there already, whoever wrote it. The file appears whole, as the X server writes its own: the
// compositors take a lock file they cannot read for one being written, and the X server one too
// short for one left broken, which it removes. A lock of a process that has ended is left for
// the X servers to clear as they take the number, as two that clear one at once could both end
// up holding it.
bool Reserve(int number) {
    char written[] = "/tmp/.zelp-X-lock-XXXXXX";
    const int fd = mkstemp(written);
    if (fd < 0)
        return false;
    char pid[12];
    std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
    const bool whole = write(fd, pid, 11) == 11 && fchmod(fd, 0444) == 0;
    close(fd);
    const bool taken = whole && link(written, LockFile(number).c_str()) == 0;
    unlink(written);
    return taken;
}

// Whether a server has the display's socket in the abstract namespace, which Linux's X servers
// and clients use before the file. It is shared with chroots, whose servers keep their lock
// files in their own /tmp.
bool AbstractSocketTaken(int number) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = SocketFile(number);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const bool taken = bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0;
    close(fd);
    return taken;
}

// Whether a server takes connections at the socket file.
bool Listening(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool listening =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return listening;
}

// Gives the number back once its server has ended. A server that was killed leaves its socket
// file; the number was still reserved, so the file is its own, unless a server that keeps no lock
// file has come there since.
void Release(int number) {
    const std::string socket = SocketFile(number);
    if (!Listening(socket))
        unlink(socket.c_str());
    unlink(LockFile(number).c_str());
}

} // namespace

PrivateX::PrivateX(const std::string& screen) {
    int failed = 0;
    for (int number = 0; number < kNumbers && failed < kFailedStarts; ++number) {
        if (!Reserve(number))
            continue;
        if (AbstractSocketTaken(number)) {
            unlink(LockFile(number).c_str());
            continue;
        }
        // The lock file is the test's, so the server takes none.
        const std::string digits = std::to_string(number);
        const std::string display = ":" + digits;
        const char* xvfb[] = {"Xvfb",      display.c_str(), "-nolock",  "-displayfd",
                              "3",         "-screen",       "0",        screen.c_str(),
                              "-nolisten", "tcp",           "-noreset", nullptr};
        // Xvfb writes the number once it accepts clients.
        std::string announced;
        const pid_t pid = StartAnnouncing(xvfb, announced);
        if (pid <= 0) {
            Release(number);
            break;
        }
        if (announced == digits) {
            number_ = number;
            server_ = pid;
            name_ = display;
            return;
        }
        // A server that keeps no lock file took the sockets since they were looked at, or Xvfb
        // cannot run at all.
        int status = 0;
        ::kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        Release(number);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            break;
        ++failed;
    }
    error_ = "Xvfb did not start (is the xvfb package installed?)";
}

PrivateX::~PrivateX() {
    EndChild(server_);
    if (number_ >= 0)
        Release(number_);
}

void PrivateX::kill() {
    if (server_ <= 0)
        return;
    ::kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = -1;
}

} // namespace zelp::test
