// Starting and ending the helper programs of the tests, and reading their announcements.
#include "ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace zelp::test {

pid_t StartChild(const char* const* argv, const std::function<void()>& prepare) {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // A test killed on its timeout must not leave its helpers behind: a stray screen reader
        // or X server would stand in the way of the tests after it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        if (prepare)
            prepare();
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    return pid;
}

void EndChild(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // Some helpers (the screen reader among them) can be deaf to the request while busy.
    for (int waited = 0; waitpid(pid, nullptr, WNOHANG) == 0; waited += 20) {
        if (waited == 5000)
            kill(pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid = -1;
}

void SendOutputTo(const char* path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
}

Announcement::Announcement() {
    if (pipe(fds_) != 0)
        fds_[0] = fds_[1] = -1;
}

Announcement::~Announcement() {
    for (int fd : fds_) {
        if (fd >= 0)
            close(fd);
    }
}

void Announcement::becomeDescriptor3() {
    close(fds_[0]);
    if (fds_[1] != 3) {
        dup2(fds_[1], 3);
        close(fds_[1]);
    }
}

std::string Announcement::line() {
    // The parent keeps no writing end, so the read ends when the child does.
    close(fds_[1]);
    fds_[1] = -1;
    std::string text;
    pollfd pfd{fds_[0], POLLIN, 0};
    char c = 0;
    while (poll(&pfd, 1, 10000) > 0 && read(fds_[0], &c, 1) == 1 && c != '\n')
        text += c;
    close(fds_[0]);
    fds_[0] = -1;
    return text;
}

pid_t StartAnnouncing(const char* const* argv, std::string& line) {
    Announcement announcement;
    line.clear();
    if (!announcement.open())
        return -1;
    const pid_t pid = StartChild(argv, [&] {
        announcement.becomeDescriptor3();
        SendOutputTo("/dev/null");
    });
    line = announcement.line();
    return pid;
}

std::string OutputOf(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

} // namespace zelp::test
