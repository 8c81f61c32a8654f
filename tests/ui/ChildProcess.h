// Helper programs a test starts for itself (an X server, a compositor, a bus), and the line each
// announces itself with once it takes clients.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace zelp::test {

// Starts argv[0], looked up on the PATH, as a child; prepare runs in the child just before.
// The child ends with 127 when the program cannot be run, and is killed when the test ends.
pid_t StartChild(const char* const* argv, const std::function<void()>& prepare = {});

// Ends a child with SIGTERM, and SIGKILL if it is still there after five seconds, and waits for
// it; pid is -1 afterwards, and nothing happens when it already is.
void EndChild(pid_t& pid);

// In a child: its standard output and error go to the file at path.
void SendOutputTo(const char* path);

// Starts argv[0] as a child that announces itself on descriptor 3 (an X server's display number,
// a bus's address), its output dropped; the child, with the line it wrote in line, which is
// empty when none came.
pid_t StartAnnouncing(const char* const* argv, std::string& line);

// What a shell command writes to its standard output and error, once it has ended; empty when
// it cannot be run.
std::string OutputOf(const std::string& command);

// Where a child writes one line (a display number, a bus address) when it is ready: descriptor
// 3 in the child, read once by the parent.
class Announcement {
public:
    Announcement();
    ~Announcement();
    Announcement(const Announcement&) = delete;
    Announcement& operator=(const Announcement&) = delete;

    bool open() const { return fds_[0] >= 0; }

    // In the child, before it runs its program.
    void becomeDescriptor3();

    // In the parent after the start: the line without its end, or empty when none came within
    // ten seconds.
    std::string line();

private:
    int fds_[2] = {-1, -1};
};

} // namespace zelp::test
