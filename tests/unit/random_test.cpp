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

TEST(RandomGenerator, TheWholeIntRangeIsAllowed) {
    RandomGenerator generator;
    generator.seedFromClock();
    const int value = generator.between(INT_MAX, INT_MIN);
    EXPECT_GE(value, INT_MIN);
    EXPECT_LE(value, INT_MAX);
}

TEST(RandomGenerator, ConsecutiveSeedsGiveDifferentDraws) {
    RandomGenerator generator;
    const auto drawsAfterSeeding = [&generator] {
        generator.seedFromClock();
        std::vector<int> draws;
        for (int draw = 0; draw < 4; ++draw) {
            draws.push_back(generator.between(0, INT_MAX));
        }
        return draws;
    };
    const std::vector<int> first = drawsAfterSeeding();
    EXPECT_NE(drawsAfterSeeding(), first);
}

}  // namespace
}  // namespace qc
