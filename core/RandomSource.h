// Where the shuffle gets its draws; passed in so tests can script it.
#pragma once

#include <cstdint>
#include <random>

namespace zelp {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform draw from 0..n - 1; n is at least 1.
    virtual int below(int n) = 0;
};

// The program's generator, seeded once when the window is created.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed = 0) : engine_(seed) {}
    void seed(std::uint64_t value) { engine_.seed(value); }
    int below(int n) override;

private:
    std::mt19937_64 engine_;
};

// Milliseconds since local midnight: the time of day the generator is seeded with.
std::uint64_t TimeOfDaySeed();

} // namespace zelp
