#pragma once
#include <cstdint>
#include <random>

namespace qc {

// The runtime's random generator: reseeded from the clock on request, with a
// fresh seed at every call even within one clock tick.
class RandomGenerator {
public:
    using Clock = std::uint64_t (*)();
    static std::uint64_t steadyClockTicks();

    // Tests give a clock that stands still.
    explicit RandomGenerator(Clock clock = steadyClockTicks) : clock_(clock) {}

    void seedFromClock();
    // min <= r <= max; a reversed pair is swapped.
    int between(int min, int max);

private:
    Clock clock_;
    std::mt19937_64 engine_{};
    std::uint64_t seedsTaken_ = 0;
};

}  // namespace qc
