// The giant's throw and the planet's end: the swing by angles, the throw that keeps the stick's world pose
// and flies a fixed step a frame at the planet, the explosion schedule up to the end panel, the look-at and
// the way back to the start-up scene.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/audio/AudioSource.h"
#include "story/destroyEarth.h"
#include "story/throwing.h"

namespace gloam::test {
namespace {

using nlohmann::json;

// The giant's hand holds the stick; the planet is far below and ahead, its nova, shattered form and the end
// panel wait inactive.
json throwScene() {
    // Uniform scale on Giant matters: the stick inherits a world scale of 3 under tilted parents
    // without skew, so its pose can be kept exactly once it is detached. Its world position comes
    // to about (-0.2, 7.6, -4.2), some 77 units from Earth.
    return json::parse(R"({"version": 1, "nodes": [
      {"name": "Director", "components": [{"type": "throwing", "stick": "/Giant/Hand/Stick", "earth": "/Earth",
          "nova": "/Nova", "eart": "/Earth/Intact", "shatterede": "/Earth/Shattered", "gamovr": "/EndPanel",
          "ads": "/Boom:AudioSource"}]},
      {"name": "Giant", "position": [0, 4, -6], "scale": [3, 3, 3], "children": [
          {"name": "Hand", "position": [0, 1, 0.5], "euler": [0, 0, 20], "children": [
              {"name": "Stick", "position": [0, 0.2, 0.1], "euler": [-80, 10, 0]}]}]},
      {"name": "Earth", "position": [-40, -30, 50], "children": [
          {"name": "Intact"}, {"name": "Shattered", "active": false}]},
      {"name": "Nova", "active": false},
      {"name": "Boom", "components": [{"type": "AudioSource", "clip": "sounds/explosion"}]},
      {"name": "EndPanel", "active": false}]})");
}

// Every test gets a freshly loaded scene that has already run one step, so throwing has taken its
// starting values before a test calls it.
class Throw : public ::testing::Test {
  protected:
    Throw() {
        tw.load(throwScene());
        tw.step();
    }
    // Looks the component up on each call, so it stays valid after a test loads the scene again; a
    // stored reference would not.
    throwing& th() { return *tw.find("/Director")->getComponent<throwing>(); }
    Node& stick() { return *th().stick; }
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle between the two, so the default tolerance accepts about 0.5 degrees and 1e-3
    // about 5 degrees.
    static bool same(const Quat& a, const Quat& b, float tol = 1e-5f) {
        return std::abs(glm::dot(a, b)) > 1.0f - tol;
    }

    TestWorld tw;
};

TEST_F(Throw, SwingsAngleByAngleToTheThrowingPoseInOneSecond) {
    const Vec3 from = th().defrot;
    const Vec3 to(-284.506f, 147.7f, -163.163f);
    // Compared as rotations because different angle triples can describe the same turn.
    EXPECT_TRUE(same(eulerToQuat(from), eulerToQuat({-80, 10, 0})))
        << "taken from the stick when the scene starts";
    EXPECT_EQ(th().torot, to);

    // changerot only starts the swing; the frames that follow move the stick.
    th().changerot();
    tw.run(0.5);
    // Halfway by angles is not halfway along the shortest turn: this catches a slerp in place of the lerp.
    EXPECT_TRUE(same(stick().localRotation(), eulerToQuat(math::lerp(from, to, th().tim))));
    // The wider tolerance makes this check stricter: the two paths must differ by more than about
    // 5 degrees here, so rounding cannot pass for a difference.
    EXPECT_FALSE(
        same(stick().localRotation(), glm::slerp(eulerToQuat(from), eulerToQuat(to), th().tim), 1e-3f));
    EXPECT_TRUE(th().rot);

    // Brings the total to 1.02 s, just past the one-second swing.
    tw.run(0.52);
    EXPECT_TRUE(same(stick().localRotation(), eulerToQuat(to)));
    EXPECT_FALSE(th().rot) << "the swing ends once the pose is reached";
}

TEST_F(Throw, ASecondSwingAfterTheFirstLandsOnThePoseInOneFrame) {
    th().changerot();
    tw.run(1.2);
    ASSERT_FALSE(th().rot);
    // Something else turns the stick back; swinging again does not replay the second it took.
    stick().setLocalEulerAngles(th().defrot);
    // Landing within the next single step requires that changerot set the swing going without
    // restarting its progress.
    th().changerot();
    tw.step();
    EXPECT_TRUE(same(stick().localRotation(), eulerToQuat(th().torot)));
    EXPECT_FALSE(th().rot);
}

TEST_F(Throw, TheThrownStickKeepsItsPoseAndFliesAThirdOfAUnitEachFrameAtThePlanet) {
    // Both frame times must give the same step length: a speed scaled by dt would double it at
    // 1/30.
    for (const double dt : {1.0 / 60.0, 1.0 / 30.0}) {
        SCOPED_TRACE(dt);
        tw.load(throwScene());
        tw.step();
        // World pose is taken before the throw, since detaching changes the parent that the local
        // values are relative to.
        const Vec3 before = stick().position();
        const Vec3 scale = stick().lossyScale();
        th().thro();
        EXPECT_EQ(stick().parent(), tw.find("/Director")->parent()) << "detached to the scene's top";
        EXPECT_LT(glm::distance(stick().position(), before), 1e-4f);
        EXPECT_LT(glm::distance(stick().lossyScale(), scale), 1e-4f);
        const Vec3 earth = tw.find("/Earth")->position();
        EXPECT_GT(glm::dot(stick().forward(), glm::normalize(earth - before)), 0.9999f)
            << "faces the planet at once";

        Vec3 last = stick().position();
        // Five steps cover about 1.7 of the 77 units, so the stick is still far from the planet
        // when the loop ends.
        for (int frame = 0; frame < 5; ++frame) {
            tw.step(1, dt);
            const Vec3 now = stick().position();
            EXPECT_NEAR(glm::distance(now, last), 1.0f / 3.0f, 1e-4f) << "the same step at any frame time";
            // Direction is measured afresh from the previous position, so a drift off the line
            // shows in the frame where it happens.
            EXPECT_GT(glm::dot(glm::normalize(now - last), glm::normalize(earth - last)), 0.9999f);
            last = now;
        }
    }
}

TEST_F(Throw, ThePlanetBurstsShattersAndTheEndPanelShowsAtTheirTimesAfterTheThrow) {
    th().thro();
    // Read with no step since the throw, so the times below count from the throw itself.
    const double t0 = tw->time().time();
    Node& nova = *tw.find("/Nova");
    Node& intact = *tw.find("/Earth/Intact");
    Node& shattered = *tw.find("/Earth/Shattered");
    Node& panel = *tw.find("/EndPanel");
    auto& boom = *tw.find("/Boom")->getComponent<AudioSource>();
    struct Moment {
        const char* what;
        double at;  // s after the throw
        std::function<bool()> happened;
    };
    // Each condition is polled after a step, so an event is seen at the end of the frame that
    // causes it.
    const std::vector<Moment> moments = {
        {"nova", 5.0, [&] { return nova.activeSelf(); }},
        {"sound", 5.7, [&] { return boom.isPlaying(); }},
        {"planet gone", 6.2, [&] { return !intact.activeSelf(); }},
        {"shattered", 6.2, [&] { return shattered.activeSelf(); }},
        {"end panel", 12.2, [&] { return panel.activeSelf(); }},
    };
    std::vector<std::optional<double>> seen(moments.size());
    // Runs 0.8 s past the last event, so a late one is reported with its time instead of as
    // missing.
    while (tw->time().time() - t0 < 13) {
        tw.step();
        // Keeps the first sighting only; the sound may stop later without changing its recorded
        // time.
        for (size_t i = 0; i < moments.size(); ++i)
            if (!seen[i] && moments[i].happened()) seen[i] = tw->time().time() - t0;
    }
    for (size_t i = 0; i < moments.size(); ++i) {
        SCOPED_TRACE(moments[i].what);
        ASSERT_TRUE(seen[i].has_value());
        // One and a half frames at 60 per second, or 0.025 s: nova must appear between 4.975 and
        // 5.025 s.
        EXPECT_NEAR(*seen[i], moments[i].at, 1.5 / 60);
    }
}

TEST(DestroyEarth, StartsTheLookAtAndLeavesForTheStartupScene) {
    TestWorld tw;
    tw->assets().putJson("scenes/empty", json::parse(R"({"version": 1, "nodes": []})"));
    // Index 0 has to lead to a loadable scene, so the empty one is stored under the same path
    // first.
    tw->scenes().setBuildList({{0, "Startup", "scenes/empty"}});
    tw.load(json::parse(R"({"version": 1, "nodes": [
      {"name": "Target", "position": [0, -10, 10]},
      {"name": "Head", "components": [{"type": "LookAtConstraint", "source": "/Target"}, {"type": "destroyEarth"}]}]})"),
            "The Planet", 12);
    tw.step();
    Node& head = *tw.find("/Head");
    auto& de = *head.getComponent<destroyEarth>();
    ASSERT_EQ(de.look.get(), head.getComponent<LookAtConstraint>());
    tw.step();
    EXPECT_GT(glm::dot(head.forward(), Vec3(0, 0, 1)), 0.999f) << "nothing turns before startloking";

    de.startloking();
    tw.step();
    // The target lies 45 degrees below the starting direction, where the dot product would be
    // about 0.71, so this passes only if the head has turned.
    EXPECT_GT(glm::dot(head.forward(), glm::normalize(Vec3(0, -10, 10))), 0.999f);

    de.mainMenu();
    // The scene change is checked after a step, and head and de are not used again because their
    // scene has been left.
    tw.step();
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 0);
}

}  // namespace
}  // namespace gloam::test
