// An X server of the test's own, on a display number that no other X server on the machine holds
// or takes while the test runs.
#pragma once

#include <sys/types.h>

#include <string>

namespace zelp::test {

// Xvfb on the lowest display number free here. The number is reserved as X servers and the
// compositors that start XWayland reserve theirs, by the lock file /tmp/.X<n>-lock, which this
// process holds for as long as the object lives. Xvfb started with -displayfd alone keeps no lock
// file and takes any number whose sockets are free, so a compositor that honours the lock files
// could take the same number and remove the server's socket (KWin 5.27 does). Held by the test,
// the number stays reserved even once the server has been killed, until what it left is cleared.
class PrivateX {
public:
    // The screen as WxHxD.
    explicit PrivateX(const std::string& screen);
    ~PrivateX();
    PrivateX(const PrivateX&) = delete;
    PrivateX& operator=(const PrivateX&) = delete;

    bool ready() const { return server_ > 0; }
    const std::string& error() const { return error_; }
    // The display's name, ":n".
    const std::string& name() const { return name_; }

    // Kills the server at once, as a crash would. Its number stays reserved, and what it left
    // behind goes with the object.
    void kill();

private:
    int number_ = -1;
    pid_t server_ = -1;
    std::string name_;
    std::string error_;
};

} // namespace zelp::test
