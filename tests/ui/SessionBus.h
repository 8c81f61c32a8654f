// A private D-Bus session for tests that meet the game as a screen reader does.
#pragma once

#include <sys/types.h>

#include <string>

namespace zelp::test {

// A private session bus; the accessibility bus starts on it when first asked and ends with it.
// Both keep their sockets in a runtime folder of their own, so that sessions side by side do
// not meet, and the bus ends with the test process however that ends. Programs the bus starts
// (the accessibility registry among them) see the environment the bus was started in, so an X
// display they should use is set before.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool ready() const { return !address_.empty(); }
    const std::string& runtimeFolder() const { return runtime_; }

private:
    std::string runtime_;
    std::string address_;
    pid_t pid_ = -1;
};

// Why the accessibility bus cannot be reached, or nothing when it can. The reader's library
// aborts the process on an unreachable bus, so it is asked first with plain D-Bus.
std::string AccessibilityBusTrouble();

} // namespace zelp::test
