#include "runtime/random.h"

#include <chrono>
#include <utility>

namespace qc {

std::uint64_t RandomGenerator::steadyClockTicks() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

void RandomGenerator::seedFromClock() {
    // A click reseeds 44 times within one clock tick; the counter keeps those
    // seeds apart, and the seed sequence spreads both over the whole state.
    const std::uint64_t clock = clock_();
    ++seedsTaken_;
    std::seed_seq sequence{static_cast<std::uint32_t>(clock), static_cast<std::uint32_t>(clock >> 32),
                           static_cast<std::uint32_t>(seedsTaken_),
                           static_cast<std::uint32_t>(seedsTaken_ >> 32)};
    engine_.seed(sequence);
}

int RandomGenerator::between(int min, int max) {
    if (min > max) {
        std::swap(min, max);
    }
    return std::uniform_int_distribution<int>(min, max)(engine_);
}

}  // namespace qc
