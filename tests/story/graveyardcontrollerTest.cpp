// The graveyard ending in a small level built from the shared templates: the character walks into the
// finish, is hidden while the camera draws back, the rock above the finish is let fall, its thud and its
// smoke follow, and the level-complete panel comes 6 s after the finish.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "level/LevelFixture.h"
#include "player/CameraControl.h"
#include "story/graveyardcontroller.h"

namespace gloam::test {
namespace {

constexpr int kGraveyard = 7;

nlohmann::json graveyardScene(float playerZ) {
    nlohmann::json scene = nlohmann::json::parse(R"({"version": 1, "nodes": [
      {"name": "MainCamera", "template": "templates/maincamera", "components": [
          {"type": "graveyardcontroller", "rock": "/Rock:Rigidbody", "smoke": "/Rock/Smoke:ParticleSystem"}]},
      {"name": "Player", "template": "templates/player",
       "components": [{"type": "PlayerController", "control": "/HUD:controlsSetup"}]},
      {"name": "HUD", "template": "templates/hud"},
      {"name": "Ground", "position": [0, -0.5, 0], "tag": "HardGround",
       "components": [{"type": "BoxCollider", "size": [2, 1, 30]}]},
      {"name": "Finish", "template": "templates/finish", "position": [0, 0, 3]},
      {"name": "Rock", "template": "templates/fallingrock", "position": [0, 6.5, 3]}]})");
    scene["nodes"][1]["position"] = {0, 0, playerZ};
    return scene;
}

class Graveyard : public ::testing::Test {
  protected:
    Graveyard() {
        // The shipped layers and collision matrix: the templates name their layers.
        GameSettings::load(Assets::defaultRoot()).apply(level.tw.world());
        level.tw->scenes().setBuildList({{2, "MainMenu", "scenes/emptytest"},
                                         {kGraveyard, "The Graveyard", "scenes/graveyardtest"},
                                         {kGraveyard + 1, "The Mill", "scenes/emptytest"}});
    }
    // Loads the level with the character at playerZ (the finish is at 3), walking right when asked, and runs
    // its first frame.
    void enter(float playerZ, bool walk) {
        level.tw->assets().putJson("scenes/graveyardtest", graveyardScene(playerZ));
        if (walk)
            level.tw->input().addBackend(
                std::make_unique<ScriptedInput>(ScriptedInput::fromText("2 down 100\n")));
        level.enter(kGraveyard);
    }
    Node& node(const std::string& path) {
        Node* n = level.tw.find(path);
        EXPECT_NE(n, nullptr) << path;
        return *n;
    }

    LevelFixture level;
};

TEST_F(Graveyard, TheRockFallsWithItsSoundAndSmokeBeforeTheLevelCompletes) {
    enter(0, true);
    Node& player = node("/Player");
    auto& follow = *node("/MainCamera").getComponent<CameraControl>();
    auto& rock = *node("/Rock").getComponent<Rigidbody>();
    auto& thud = *node("/Rock").getComponent<AudioSource>();
    auto& smoke = *node("/Rock/Smoke").getComponent<ParticleSystem>();
    const float offsetZ = follow.CameraOffset.z;
    const float rockHeight = rock.node().position().y;
    ASSERT_EQ(node("/MainCamera").getComponent<graveyardcontroller>()->adso.get(), &thud);

    for (int frame = 0; frame < 600 && player.activeSelf(); ++frame) level.tw.step();
    ASSERT_FALSE(player.activeSelf()) << "the character never reached the finish";
    EXPECT_FLOAT_EQ(follow.CameraOffset.z, offsetZ - 4);
    EXPECT_TRUE(rock.isKinematic());

    struct Moment {
        const char* what;
        double at;  // s after the finish
        std::function<bool()> happened;
    };
    const std::vector<Moment> moments = {
        {"rock released", 1.0, [&] { return !rock.isKinematic(); }},
        {"impact sound", 2.4, [&] { return thud.isPlaying(); }},
        {"smoke", 2.7, [&] { return smoke.isPlaying(); }},
        {"level complete", 6.0, [&] { return level.active("/HUD/LevelComplete"); }},
    };
    // Counted in frames: the level-complete panel stops the game clock.
    std::vector<std::optional<double>> seen(moments.size());
    for (int frame = 1; frame <= 390; ++frame) {
        level.tw.step();
        for (size_t i = 0; i < moments.size(); ++i)
            if (!seen[i] && moments[i].happened()) seen[i] = frame / 60.0;
    }
    for (size_t i = 0; i < moments.size(); ++i) {
        SCOPED_TRACE(moments[i].what);
        ASSERT_TRUE(seen[i].has_value());
        EXPECT_NEAR(*seen[i], moments[i].at, 1.5 / 60);
    }
    EXPECT_LT(rock.node().position().y, rockHeight - 5) << "released, the rock falls onto the grave";
    EXPECT_FLOAT_EQ(follow.CameraOffset.z, offsetZ - 4) << "drawn back once, not every frame";
}

// A scene loaded in a frame long enough for a physics step takes that step before its components start: a
// character placed in the finish reaches it then, and the ending still finds the character and the camera.
TEST_F(Graveyard, AFinishReachedBeforeTheSceneStartsStillHidesTheCharacterAndDrawsTheCameraBack) {
    level.tw->assets().putJson("scenes/graveyardtest", graveyardScene(3));
    level.tw->scenes().loadScene(kGraveyard);
    level.tw.step(1, 1.0 / 30.0);
    EXPECT_FALSE(node("/Player").activeSelf());
    // The camera template's offset is 0 along z.
    EXPECT_FLOAT_EQ(node("/MainCamera").getComponent<CameraControl>()->CameraOffset.z, -4);
    level.tw.step(64);
    EXPECT_FALSE(node("/Rock").getComponent<Rigidbody>()->isKinematic());
}

}  // namespace
}  // namespace gloam::test
