// What the tests that read the game over AT-SPI share: owned references and strings, and waiting
// for a condition while the reader's events arrive.
#pragma once

#include <atspi/atspi.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace zelp::test {

struct Unref {
    void operator()(void* object) const { g_object_unref(object); }
};
using Ref = std::unique_ptr<AtspiAccessible, Unref>;

inline std::string TakeText(gchar* owned) {
    std::string result = owned ? owned : "";
    g_free(owned);
    return result;
}

// The push-button role is "push button" in libatspi 2.46 (Debian 12) and "button" in 2.56
// (Debian 13); the tests say it the older way.
inline std::string RoleName(AtspiAccessible* object) {
    const std::string role = TakeText(atspi_accessible_get_role_name(object, nullptr));
    return role == "button" ? "push button" : role;
}

// Delivers what has arrived, then asks whether done; true once it is, false after milliseconds.
template <class Done> bool WaitWhileDelivering(Done done, int milliseconds = 8000) {
    for (int waited = 0; waited <= milliseconds; waited += 20) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace zelp::test
