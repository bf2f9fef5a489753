/*
 * Pins down the bounds and repeatability of random draws, then steps two worlds side by side to
 * show that cosmetic draws do not shift the gameplay sequence.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/core/World.h"

TEST(Random, IntegerDrawsExcludeTheUpperBoundRealDrawsIncludeBothEnds) {
    gloam::Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
        const float f = r.range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    // A set of three, with the bounds asserted in the loop, means 0, 1 and 2 were each drawn.
    EXPECT_EQ(seen.size(), 3u);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
    gloam::Random a(42), b(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000)) << "same seed, same draws";
}

TEST(Random, CosmeticDrawsLeaveTheGameplaySequenceAlone) {
    gloam::World quiet, noisy;
    std::vector<int> a, b;
    // Equal lists also need both worlds to start from the same default seed.
    for (int i = 0; i < 20; ++i) {
        a.push_back(quiet.random().range(0, 1000));
        noisy.cosmeticRandom().range(0, 4);  // a footstep variant between two reward draws
        noisy.cosmeticRandom().insideUnitSphere();
        b.push_back(noisy.random().range(0, 1000));
    }
    EXPECT_EQ(a, b);
    EXPECT_NE(gloam::World().cosmeticRandom().range(0, 1 << 30), gloam::World().random().range(0, 1 << 30))
        << "the two streams are not one sequence under two names";
}
