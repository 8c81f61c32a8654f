// The seeded generator and its clock seed.
#include "RandomSource.h"

#include <chrono>
#include <ctime>

namespace zelp {

int SeededRandom::below(int n) {
    // A distribution of our own keeps the draws the same on every standard library.
    const auto range = static_cast<std::uint64_t>(n);
    const std::uint64_t limit = engine_.max() - engine_.max() % range;
    std::uint64_t value = 0;
    do {
        value = engine_();
    } while (value >= limit);
    return static_cast<int>(value % range);
}

std::uint64_t TimeOfDaySeed() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const long secondOfDay = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
    return static_cast<std::uint64_t>(secondOfDay * 1000L + millis);
}

} // namespace zelp
