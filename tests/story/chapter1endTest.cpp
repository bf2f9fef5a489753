// The top of the spire (scene 11) as it ships: the walk to the summit opens the offer, and both answers.
#include <gtest/gtest.h>

#include "StoryScene.h"
#include "data/SceneIndex.h"
#include "engine/input/KeyCode.h"
#include "engine/reflect/LoadContext.h"
#include "story/chapter1end.h"

using namespace gloam;
using test::StoryScene;

namespace {

// Levels count from the prologue, scene 5, so level(6) is build index 11 and the scene after it
// 12.
constexpr int kChoiceScene = SceneIndex::level(6);

// Walks right to the summit and skips through the offer to the choice.
class Choice : public ::testing::Test {
  protected:
    // A failed ASSERT here ends the set-up and keeps the test body from running on a half-prepared
    // scene.
    void SetUp() override {
        s.tw->input().press('d');
        ASSERT_GT(s.until("/Dialogue/Box", 20), 0) << "the summit opens the dialogue";
        s.tw->input().release('d');
        EXPECT_FALSE(s.shown("/HUD")) << "the controls go while the Old Voice speaks";
        s.box("/MainCamera").skip();
        // One second leaves room for the half-second closing pause that follows a skip.
        ASSERT_GT(s.until("/Story/Choice", 1), 0);
        EXPECT_FALSE(s.shown("/Dialogue/Box"));
    }
    chapter1end& end() { return *s.tw.find("/Story")->getComponent<chapter1end>(); }
    Node& node(const char* path) { return *s.tw.find(path); }

    StoryScene s{kChoiceScene};
};

}  // namespace

TEST_F(Choice, YesMakesAGiantThatStandsFiveSecondsAndRisesAbout180UnitsBeforeTheNextScene) {
    const Vec3 at = node("/Player").position();
    end().yes();
    EXPECT_TRUE(s.shown("/Story/Flash"));
    EXPECT_FALSE(s.shown("/Player"));
    EXPECT_FALSE(s.shown("/Story/Choice"));
    ASSERT_TRUE(s.shown("/GiantDevil"));
    Node& giant = node("/GiantDevil");
    EXPECT_EQ(giant.position(), at);

    s.tw.run(4.95);
    EXPECT_EQ(giant.position(), at) << "still for 5 s";
    // Holds the last height read while the giant's scene was still active, for the check after the
    // loop.
    float top = giant.position().y;
    std::string request;
    // Up to 5 s of frames; about 183 are expected, 0.05 s left of the wait and 3 s of rising.
    for (int i = 0; i < 300 && request.empty(); ++i) {
        try {
            s.tw.step();
        } catch (const LoadError& e) {
            request = e.what();  // scene 12 is not in this build yet
            break;
        }
        // Tested before the giant is read again, because its node belongs to the scene being left.
        if (s.tw->scenes().activeSceneIndex() != kChoiceScene) {
            request = "scene " + std::to_string(s.tw->scenes().activeSceneIndex());
            break;
        }
        top = giant.position().y;
    }
    EXPECT_NEAR(top - at.y, 180, 3) << "one unit a frame for 3 s at 60 frames a second";
    EXPECT_TRUE(request.find("scene index 12") != std::string::npos || request == "scene 12") << request;
}

TEST_F(Choice, NoGoesOnWithoutAChoiceTeleportsTheCharacterAndShowsTheEndOnceTheBoxHasGone) {
    end().no();
    EXPECT_FALSE(s.shown("/Story/Choice"));
    EXPECT_FALSE(s.box("/MainCamera").choices);
    ASSERT_TRUE(s.shown("/Dialogue/Box")) << "the dialogue after the choice";

    const Vec3 target = node("/Spire/Teleporter/Target").position();
    s.tw.run(3);
    EXPECT_LT(glm::distance(node("/Player").position(), target), 0.5f) << "sent to the teleporter's target";
    // The skip in SetUp finished set 0, so set 1 is the one now open.
    EXPECT_EQ(s.box("/MainCamera").curDialogueSet, 1);

    s.box("/MainCamera").skip();
    double closed = -1, ended = -1;
    // Four seconds cover the half-second closing pause and the wait of up to a second for the next
    // check.
    for (int i = 1; i <= 240 && ended < 0; ++i) {
        s.tw.step();
        // Looked at before the end panel, so both happening in one frame would give equal times
        // and fail the EXPECT_GT below.
        if (closed < 0 && !s.shown("/Dialogue/Box")) closed = i / 60.0;
        if (s.shown("/Story/ToBeContinued")) {
            ended = i / 60.0;
            EXPECT_GE(closed, 0) << "never while the box is open";
        }
    }
    ASSERT_GT(ended, 0);
    EXPECT_GT(ended, closed);
    // The small margin absorbs rounding from the divisions by 60.
    EXPECT_LE(ended - closed, 1.0 + 1e-6) << "at the first once-a-second check after the box has gone";
    EXPECT_FALSE(s.shown("/Story/Choice")) << "no second choice";
    EXPECT_FALSE(s.shown("/HUD"));

    end().gotomenu();
    // The scene change asked for by gotomenu() gets a frame to happen before the index is read.
    s.tw.step();
    EXPECT_EQ(s.tw->scenes().activeSceneIndex(), SceneIndex::MainMenu);
}
