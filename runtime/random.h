#pragma once
#include <cstdint>
#include <random>

namespace qc {

// The runtime's random generator: reseeded from the clock on request, with a
// fresh seed at every call even within one clock tick.
class RandomGenerator {
public:
    void seedFromClock();
    // min <= r <= max; a reversed pair is swapped.
    int between(int min, int max);

private:
    std::mt19937_64 engine_{};
    std::uint64_t seedsTaken_ = 0;
};

}  // namespace qc
