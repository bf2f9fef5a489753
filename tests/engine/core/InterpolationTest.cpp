// Bodies and what fixed steps move are drawn between the last two steps: a walk never stands still on screen.
#include <gtest/gtest.h>

#include "engine/core/Level1Play.h"

namespace gloam {
namespace {

TEST(Interpolation, TheCharacterAndTheCameraMoveInEveryShownFrameOfAWalk) {
    // What the renderer would show is the interpolation's to say; drawing it adds nothing to the check.
    test::Level1Play play(test::undrawn());
    test::TestWorld& tw = play.tw();

    struct Shown {
        Vec3 player, camera, simulated;
    };
    std::vector<Shown> trace;
    for (int i = 0; i < 600; ++i) {
        tw.step();
        Node* player = tw->findWithTag("Player");
        Node* camera = tw->findWithTag("MainCamera");
        ASSERT_TRUE(player && camera);
        trace.push_back({tw->interpolation().shownPosition(*player),
                         tw->interpolation().shownPosition(*camera), player->position()});
    }
    int walking = 0, stood = 0, cameraStood = 0;
    for (size_t i = 2; i < trace.size(); ++i) {
        // Walking: the simulated character kept moving along z over these frames, one step at least.
        if (std::abs(trace[i].simulated.z - trace[i - 2].simulated.z) < 0.02f) continue;
        if (std::abs(trace[i].simulated.y - trace[i - 2].simulated.y) > 0.01f) continue;  // not in a jump
        ++walking;
        if (trace[i].player.z == trace[i - 1].player.z) ++stood;
        if (trace[i].camera == trace[i - 1].camera) ++cameraStood;
    }
    ASSERT_GT(walking, 60) << "the recorded run walks";
    EXPECT_EQ(stood, 0) << "shown frames of the character that repeat the one before";
    EXPECT_EQ(cameraStood, 0) << "shown frames of the camera that repeat the one before";
}

}  // namespace
}  // namespace gloam
