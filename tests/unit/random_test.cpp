/*
 * Checks the range of RandomGenerator's draws and the seeding behind them. The range tests use
 * real seeds and enough draws to make a chance failure negligible, while the seeding test passes
 * in a clock that stands still.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "runtime/random.h"

namespace qc {
namespace {

TEST(RandomGenerator, DrawsInsideTheInclusiveRange) {
    struct Case {
        int min;
        int max;
        int lowest;
        int highest;
    };
    const Case cases[] = {
        {1, 3, 1, 3},
        {5, 5, 5, 5},
        {3, 1, 1, 3},  // a reversed pair is swapped
        {-2, 2, -2, 2},
    };
    RandomGenerator generator;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        generator.seedFromClock();
        std::set<int> seen;
        // With at most five possible values, 400 fair draws miss one with a chance near 5 times
        // 0.8 to the 400th power.
        for (int draw = 0; draw < 400; ++draw) {
            const int value = generator.between(c.min, c.max);
            ASSERT_GE(value, c.lowest);
            ASSERT_LE(value, c.highest);
            seen.insert(value);
        }
        // Both ends can come up, and so can everything between them.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.highest - c.lowest + 1));
    }
}

TEST(RandomGenerator, TheWholeIntRangeIsDrawnFrom) {
    RandomGenerator generator;
    generator.seedFromClock();
    bool lowQuarter = false;
    bool highQuarter = false;
    // 64 fair draws all miss one quarter with a chance of about 1 in 10^8.
    for (int draw = 0; draw < 64; ++draw) {
        // The pair is reversed on purpose. The range holds 2^32 values, one more than a 32-bit
        // unsigned count can express.
        const int value = generator.between(INT_MAX, INT_MIN);
        lowQuarter = lowQuarter || value < INT_MIN / 2;
        highQuarter = highQuarter || value > INT_MAX / 2;
    }
    EXPECT_TRUE(lowQuarter && highQuarter) << "a span this wide must not overflow or be cut";
}

std::uint64_t stoppedClockReading = 0;
std::uint64_t stoppedClock() { return stoppedClockReading; }

// Seeds once and takes four draws of 31 bits each, so two different seeds giving equal lists by
// accident is out of the question.
std::vector<int> drawsAfterSeeding(RandomGenerator& generator) {
    generator.seedFromClock();
    std::vector<int> draws;
    for (int draw = 0; draw < 4; ++draw) {
        draws.push_back(generator.between(0, INT_MAX));
    }
    return draws;
}

TEST(RandomGenerator, EverySeedDiffersEvenWithinOneClockTick) {
    stoppedClockReading = 1000;
    RandomGenerator generator(stoppedClock);
    const std::vector<int> first = drawsAfterSeeding(generator);
    EXPECT_NE(drawsAfterSeeding(generator), first) << "the 44 picks of a click read the same clock";

    RandomGenerator laterRun(stoppedClock);
    // The clock moves on after laterRun is built but before it seeds, so its first seed reads 1001
    // where the first generator's read 1000.
    stoppedClockReading = 1001;
    EXPECT_NE(drawsAfterSeeding(laterRun), first) << "a run started a tick later would repeat the first";
}

}  // namespace
}  // namespace qc
