// The prologue (scene 5) as it ships: the still, the fade in, the dialogue, the fade out, level 1.
#include <gtest/gtest.h>

#include "StoryScene.h"
#include "data/SceneIndex.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "platform/SaveStore.h"

using namespace gloam;
using test::StoryScene;

// The still lasts 1.5 s and the black fades over the next 5 s, which makes 6.5 s. The camera
// narrows one degree every 3 s during the fade, so by 5/3 of a degree.
TEST(Prologue, OpensTheDialogueWhenTheBlackHasFadedAboutSixAndAHalfSecondsInWhileTheCameraNarrows) {
    StoryScene s(SceneIndex::level(0));
    Camera& cam = *s.tw.find("/MainCamera")->getComponent<Camera>();
    const float fov = cam.fieldOfView;
    s.tw.run(1.5);
    EXPECT_EQ(cam.fieldOfView, fov) << "nothing moves in the first 1.5 s";
    EXPECT_EQ(s.tw.find("/Fade/Black")->getComponent<Image>()->color.a, 1.0f);

    // until() counts from its own call, so the 1.5 s already run are added. Its -1 on a timeout
    // would give 0.5 and fail the next check.
    const double opened = 1.5 + s.until("/Dialogue/Box", 10);
    EXPECT_NEAR(opened, 6.5, 0.05);
    EXPECT_EQ(s.tw.find("/Fade/Black")->getComponent<Image>()->color.a, 0.0f);
    EXPECT_NEAR(cam.fieldOfView, fov - 5.0f / 3.0f, 0.05f) << "a degree every 3 s once the still is over";
}

namespace {
// `before` and `after` are the stored Lvls value on either side of the ending.
struct Unlock {
    const char* name;
    int32_t before, after;
};
void PrintTo(const Unlock& u, std::ostream* os) {
    *os << u.name;
}
class PrologueEnd : public ::testing::TestWithParam<Unlock> {};
}  // namespace

TEST_P(PrologueEnd, GoesOnToLevel1AndUnlocksItOnlyForANewPlayer) {
    StoryScene s(SceneIndex::level(0));
    // Written after the scene is built, because the StoryScene constructor writes the first-run
    // data.
    saveStore().save(SaveKeys::Lvls, GetParam().before);
    // Differs from the expected 1, so the last check proves that the ending wrote it.
    preferences().setInt(PrefKeys::Curlvl, 4);
    ASSERT_GT(s.until("/Dialogue/Box", 10), 0);
    s.box("/Dialogue").skip();
    for (int i = 0; i < 60 && s.shown("/Dialogue/Box"); ++i) s.tw.step();
    ASSERT_FALSE(s.shown("/Dialogue/Box"));
    EXPECT_EQ(s.tw->scenes().activeSceneIndex(), SceneIndex::level(0));

    // The black comes back over 7 s, then level 1 loads.
    s.tw.run(6.9);
    EXPECT_EQ(s.tw->scenes().activeSceneIndex(), SceneIndex::level(0));
    // 7.2 s in all, just past the 7 s fade.
    s.tw.run(0.3);
    EXPECT_EQ(s.tw->scenes().activeSceneIndex(), SceneIndex::level(1));
    EXPECT_EQ(saveStore().loadInt(SaveKeys::Lvls), GetParam().after);
    EXPECT_EQ(preferences().getInt(PrefKeys::Curlvl), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrologueEnd,
                         ::testing::Values(Unlock{"NewPlayer", 0, 1}, Unlock{"FurtherLevelsKept", 3, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Prologue, ReturnAdvancesAWrittenLineButAHurriedReturnNeverSkipsAndEscapeDoes) {
    StoryScene s(SceneIndex::level(0));
    ASSERT_GT(s.until("/Dialogue/Box", 10), 0);
    // The release gets a step of its own, so two taps in a row are two separate presses.
    auto tap = [&](int code) {
        s.tw->input().press(code);
        s.tw.step();
        s.tw->input().release(code);
        s.tw.step();
    };
    dialoguesystem& box = s.box("/Dialogue");
    // Past the 0.5 s opening pause and 0.1 s into the typing.
    s.tw.run(0.6);
    ASSERT_FALSE(s.shown("/Dialogue/Box/Next"));
    tap(KeyCode::Return);
    tap(KeyCode::Return);
    EXPECT_EQ(box.curDialogueSet, 0);
    EXPECT_EQ(box.curtextno, 0) << "still typing the first line";
    ASSERT_GT(s.until("/Dialogue/Box/Next", 10), 0);
    tap(KeyCode::Return);
    EXPECT_FALSE(s.shown("/Dialogue/Box/Next")) << "the next button took the focus and Return pressed it";
    EXPECT_EQ(box.curtextno, 1);
    tap(KeyCode::Escape);
    // Covers the half-second closing pause after the skip.
    s.tw.run(0.6);
    EXPECT_FALSE(s.shown("/Dialogue/Box"));
    EXPECT_EQ(box.curDialogueSet, 1);
}
