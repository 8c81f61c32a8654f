// The tests' own X servers: each on a number no other server holds or has reserved, and nothing
// of theirs left behind, also when one was killed.
#include "PrivateX.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <string>
#include <unistd.h>

namespace zelp::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScreen = "64x64x24";

int NumberOf(const PrivateX& x) {
    return std::stoi(x.name().substr(1));
}

fs::path LockFile(int number) {
    return "/tmp/.X" + std::to_string(number) + "-lock";
}

fs::path SocketFile(int number) {
    return "/tmp/.X11-unix/X" + std::to_string(number);
}

// The process a lock file names, or 0 when there is none.
int Holder(int number) {
    std::ifstream in(LockFile(number));
    int pid = 0;
    in >> pid;
    return pid;
}

bool Reachable(const PrivateX& x) {
    Display* display = XOpenDisplay(x.name().c_str());
    if (display)
        XCloseDisplay(display);
    return display != nullptr;
}

// A compositor reserves its XWayland's number by the lock file before it opens the sockets; a
// server started then must pass over it, as must one started beside another.
TEST(PrivateDisplays, TakeNoNumberReservedOrHeld) {
    auto probe = std::make_unique<PrivateX>(kScreen);
    ASSERT_TRUE(probe->ready()) << probe->error();
    const int free = NumberOf(*probe);
    probe.reset();
    // Held by this process, as a compositor holds its lock, with no socket yet.
    std::ofstream(LockFile(free)) << std::setw(10) << getpid() << "\n";
    const PrivateX first(kScreen);
    const PrivateX second(kScreen);
    fs::remove(LockFile(free));
    ASSERT_TRUE(first.ready()) << first.error();
    ASSERT_TRUE(second.ready()) << second.error();
    EXPECT_NE(NumberOf(first), free);
    EXPECT_NE(NumberOf(second), free);
    EXPECT_NE(NumberOf(first), NumberOf(second));
    for (const PrivateX* x : {&first, &second}) {
        EXPECT_TRUE(Reachable(*x)) << x->name();
        EXPECT_EQ(Holder(NumberOf(*x)), getpid()) << "the lock file of " << x->name();
    }
}

// As when a session crashes: the server killed leaves its socket, which goes with the number.
TEST(PrivateDisplays, LeaveNothingBehindAlsoWhenKilled) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "ended");
        int number = -1;
        {
            PrivateX x(kScreen);
            ASSERT_TRUE(x.ready()) << x.error();
            number = NumberOf(x);
            EXPECT_TRUE(fs::exists(SocketFile(number)));
            if (killed)
                x.kill();
        }
        // Another job's server may have taken the number since; then the files are its own.
        if (Holder(number) == 0) {
            EXPECT_FALSE(fs::exists(SocketFile(number)));
        }
        EXPECT_NE(Holder(number), getpid());
    }
}

} // namespace
} // namespace zelp::test
