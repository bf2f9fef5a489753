/*
 * Plays clips through the Animation component inside a small test world and checks what the scene
 * and a probe show after a counted number of frames. Clip JSON goes into the asset store, a scene
 * that names it is loaded, and step then moves time on. The store has to be filled before the
 * load, since the scene refers to its clips by name. The last test uses no clips: it turns one
 * node towards another through a LookAtConstraint.
 */
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/LookAtConstraint.h"

using namespace gloam;
using gloam::test::AnimProbe;
using gloam::test::CapturedDiagnostics;
using nlohmann::json;

namespace {

// Fixture with the world and the "Intro" node that carries the Animation. SetUp stores two clips,
// and a test may overwrite one as long as it does so before calling spawn.
class LegacyAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::registerAnimProbes();
        tw->assets().putJson("anim/test_flicker", json::parse(R"({"length": 1, "tracks": [
            {"path": "Title", "property": "active", "keys": [[0, false], [0.2, true], [0.4, false], [0.6, true]]}],
            "events": [{"time": 1, "method": "ping"}]})"));
        tw->assets().putJson("anim/test_spin", json::parse(R"({"length": 0.5, "loop": true, "tracks": [
            {"path": "", "property": "euler", "keys": [[0, [0, 0, 0]], [0.5, [0, 360, 0]]]}]})"));
    }
    // Loads a scene with "Intro" (an Animation and a probe) and its child "Title". The given
    // fields are merged over the component's JSON, so a test states just what it needs.
    Animation* spawn(const json& animation) {
        json comp = {{"type", "Animation"}};
        comp.update(animation);
        tw.load(json{{"version", 1},
                     {"nodes",
                      {{{"name", "Intro"},
                        {"components", {comp, {{"type", "AnimProbe"}}}},
                        {"children", {{{"name", "Title"}}}}}}}});
        intro = tw.find("/Intro");
        return intro->getComponent<Animation>();
    }
    test::TestWorld tw;
    Node* intro = nullptr;
};

}  // namespace

TEST_F(LegacyAnimationTest, IsPlayingHoldsForExactlyTheClipLength) {
    struct Case {
        double dt;
        int frames;  // frames of the clip's second after the one that started it
    };
    // Traced for 0.25: the clip stands at 0.25, 0.5 and 0.75 after three frames and ends in the
    // fourth, so three playing frames plus the starting one give 4. The deltas 1/60 and 0.1 have
    // no exact binary form, so they also show that rounding in the summed time does not add a
    // frame.
    for (const Case c : {Case{1.0 / 60.0, 60}, Case{0.1, 10}, Case{0.25, 4}}) {
        SCOPED_TRACE("frame delta " + std::to_string(c.dt));
        tw->assets().putJson("anim/test_flicker", json::parse(R"({"length": 1})"));
        Animation* anim = spawn({{"clip", "anim/test_flicker"}, {"playAutomatically", false}});
        EXPECT_FALSE(anim->isPlaying());
        ASSERT_TRUE(anim->play("test_flicker"));
        int playingFrames = 0;
        // The cap of three clip lengths turns a clip that fails to stop into a wrong count instead
        // of a hang.
        for (int i = 0; i < 3 * c.frames && anim->isPlaying(); ++i) {
            tw.step(1, c.dt);
            playingFrames += anim->isPlaying() ? 1 : 0;
        }
        // Started during frame 0, so it is still playing after frames 1 .. n-1 and done after frame n.
        EXPECT_EQ(playingFrames + 1, c.frames);
        tw.step(1, c.dt);
    }
}

TEST_F(LegacyAnimationTest, PlaysTheDefaultClipOnStartAndFiresItsEndEventOnce) {
    Animation* anim = spawn({{"clip", "anim/test_flicker"}});
    auto* probe = intro->getComponent<AnimProbe>();
    Node* title = intro->find("Title");
    tw.step(1, 0.1);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_FALSE(title->activeSelf());
    tw.step(2, 0.1);
    EXPECT_TRUE(title->activeSelf()) << "0.3 s: second key";
    // This makes 1.3 s in total. The event sits exactly on the clip's end, so the frame that
    // finishes the clip must still fire it and later frames must not repeat it.
    tw.step(10, 0.1);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(title->activeSelf()) << "the last pose stays";
    EXPECT_EQ(probe->count("ping"), 1);
    EXPECT_NEAR(probe->calls.at(0).clipTime, 1.0, 1e-6);
}

TEST_F(LegacyAnimationTest, NamedClipsLoopUntilStoppedAndUnknownNamesAreReported) {
    Animation* anim = spawn(json::parse(R"({"clip": "anim/test_flicker", "playAutomatically": false,
        "clips": ["anim/test_spin", {"name": "nod", "length": 0.2}]})"));
    EXPECT_NE(anim->findClip("nod"), nullptr);
    ASSERT_TRUE(anim->play("test_spin"));
    // Ten frames give 1.0 s, two passes of the 0.5 s clip. time() returns that running total and
    // does not wrap back to 0.
    tw.step(10, 0.1);
    EXPECT_TRUE(anim->isPlaying("anim/test_spin")) << "looping: past its length and still playing";
    EXPECT_NEAR(anim->time(), 1.0, 1e-6);
    anim->play("test_spin");
    EXPECT_NEAR(anim->time(), 1.0, 1e-6) << "playing the clip that plays does not restart it";
    anim->stop();
    EXPECT_FALSE(anim->isPlaying());

    CapturedDiagnostics diag;
    EXPECT_FALSE(anim->play("flicker2"));
    EXPECT_TRUE(diag.contains("no clip \"flicker2\""));
}

TEST_F(LegacyAnimationTest, PlayAllStartsEveryAnimationAmongTheDescendants) {
    test::registerAnimProbes();
    tw->assets().putJson("anim/test_crush", json::parse(R"({"length": 2})"));
    tw.load(json::parse(R"({"version": 1, "nodes": [{"name": "Trap", "children": [
        {"name": "Crusher", "components": [{"type": "Animation", "clip": "anim/test_crush",
                                             "playAutomatically": false}]},
        {"name": "Frame", "children": [{"name": "Gear", "active": false, "components": [
            {"type": "Animation", "clip": "anim/test_crush", "playAutomatically": false}]}]}]}]})"));
    Node* trap = tw.find("/Trap");
    // Gear is inactive and two levels down, yet it is found and started like Crusher.
    auto all = Animation::allIn(*trap);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(Animation::playAll(*trap), 2);
    for (Animation* a : all) EXPECT_TRUE(a->isPlaying());
}

TEST(LookAtConstraintTest, TurnsItsNodeTowardsTheSourceOnlyWhileActive) {
    test::TestWorld tw;
    tw.load(json::parse(R"({"version": 1, "nodes": [
        {"name": "Stick", "components": [{"type": "LookAtConstraint", "source": "/Earth"}]},
        {"name": "Earth", "position": [0, 0, -10]}]})"));
    Node* stick = tw.find("/Stick");
    auto* look = stick->getComponent<LookAtConstraint>();
    tw.step(1);
    EXPECT_NEAR(stick->forward().z, 1.0f, 1e-5f) << "inactive until switched on";
    look->constraintActive = true;
    tw.step(1);
    EXPECT_NEAR(stick->forward().z, -1.0f, 1e-5f);
    // Straight above the Stick, the direction runs parallel to the world's up axis, where that
    // axis cannot settle the roll. Forward is therefore checked and roll is not.
    tw.find("/Earth")->setPosition(Vec3(0, 10, 0));
    tw.step(1);
    EXPECT_NEAR(stick->forward().y, 1.0f, 1e-4f) << "follows the source every frame";
}
