/*
 * Runs a fresh World for one 1/60 s frame and expects exactly one counted frame.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

TEST(Smoke, WorldRunsAFrame) {
    gloam::World w;
    w.frame(1.0 / 60);
    EXPECT_EQ(w.time().frameCount(), 1u);
}
