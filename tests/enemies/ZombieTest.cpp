// The ordinary zombie and the zombie boss through the real engine, with the player controller's test level.
#include <gtest/gtest.h>

#include "enemies/ZombieControl.h"
#include "enemies/sendsignaltoboss.h"
#include "enemies/zombieBoss.h"
#include "engine/audio/AudioSource.h"
#include "engine/timeline/PlayableDirector.h"
#include "player/CameraControl.h"
#include "player/PlayerControllerTest.h"

namespace gloam {
namespace {

using nlohmann::json;
using test::box;
using test::trigger;

class Enemies : public test::PlayerTest {
  protected:
    // The camera of the test level, following the character as a level's camera does.
    json followingCamera() {
        json cam = cameraNode();
        cam["components"].push_back({{"type", "CameraControl"}});
        cam["components"].push_back({{"type", "AudioSource"}});
        return cam;
    }
    json zombie(Vec3 pos) {
        json z = trigger("Zombie", "Zombie", pos, {0.6f, 2, 0.6f});
        z["components"].push_back({{"type", "AudioSource"}});
        z["components"].push_back({{"type", "ZombieControl"},
                                   {"handbone", "/Zombie/Hand"},
                                   {"bloodfx", "/Zombie/Blood"},
                                   {"idle", "sounds/click"}});
        z["children"] = {{{"name", "Hand"}, {"position", {0, 1.2, -0.4}}},
                         {{"name", "Blood"}, {"active", false}}};
        return z;
    }
    ZombieControl& zc() { return *tw->find("/Zombie")->getComponent<ZombieControl>(); }
};

TEST_F(Enemies, ZombieFacesTheCharacterTwiceASecond) {
    struct Case {
        float zombieZ;
        Vec3 facing;
    };
    for (const Case c : {Case{-5, {0, -90, 0}}, Case{5, {0, 90, 0}}, Case{0, {0, 90, 0}}}) {
        SCOPED_TRACE(c.zombieZ);
        nodes =
            json::array({box("Floor", {0, -0.5f, 0}, {2, 1, 60}), playerNode(), followingCamera(), hudNode(),
                         zombie({3, 1, c.zombieZ})});  // out of reach in depth: it only watches
        load();
        tw->run(0.6);
        const Vec3 e = tw->find("/Zombie")->eulerAngles();
        EXPECT_NEAR(e.y, c.facing.y < 0 ? 270 : 90, 0.01) << "equal z faces (0, 90, 0)";
    }
}

TEST_F(Enemies, ZombieGroansOnAboutTwoInFiveChecksWhileSilent) {
    nodes = json::array({box("Floor", {0, -0.5f, 0}, {2, 1, 60}), playerNode(), followingCamera(), hudNode(),
                         zombie({3, 1, -5})});
    load();
    int groans = 0;
    bool wasPlaying = false;
    for (int i = 0; i < 60 * 100; ++i) {  // 200 checks
        tw->step();
        const bool playing = tw->find("/Zombie")->getComponent<AudioSource>()->isPlaying();
        if (playing && !wasPlaying) ++groans;
        wasPlaying = playing;
    }
    EXPECT_GT(groans, 55);
    EXPECT_LT(groans, 105);
}

TEST_F(Enemies, ZombieKillCarriesTheCharacterFreezesTheCameraAndBleeds) {
    nodes = json::array({box("Floor", {0, -0.5f, 0}, {2, 1, 60}), playerNode(), followingCamera(), hudNode(),
                         zombie({0, 1, 0.5f})});
    load();
    ASSERT_TRUE(zc().kill);
    const double start = timeOf("death");
    EXPECT_EQ(player().parent(), tw->find("/Zombie/Hand")) << "the character hangs from the hand";
    auto* follow = tw->find("/Camera")->getComponent<CameraControl>();
    const Vec3 facing = tw->find("/Zombie")->eulerAngles();
    player().setPosition({0, 1, -8});  // carried far to the other side: the zombie no longer turns
    tw->run(0.8 - (world().time().time() - start) - 1.0 / 60);
    EXPECT_TRUE(follow->enabled());
    tw->run(2.0 / 60);
    EXPECT_FALSE(follow->enabled()) << "the camera stops 0.8 s into the kill";
    tw->run(2.0 - 2.0 / 60);
    EXPECT_FALSE(tw->find("/Zombie/Blood")->activeSelf());
    tw->run(2.0 / 60);
    EXPECT_TRUE(tw->find("/Zombie/Blood")->activeSelf()) << "blood 2.8 s in";
    EXPECT_EQ(tw->find("/Zombie")->eulerAngles(), facing);
}

// The boss in a small arena: a reach zone child, a signal receiver child, a beam and its ray origin, a
// cutscene.
class Boss : public Enemies {
  protected:
    Boss() {
        world().assets().putJson("controllers/test_boss", json::parse(R"({"parameters": [
            {"name": "wake", "type": "bool"}, {"name": "attack", "type": "bool"}, {"name": "stage2", "type": "bool"},
            {"name": "die", "type": "trigger"}], "clips": {"a": {"length": 1}},
            "defaultState": "A", "states": [{"name": "A", "clip": "a", "transitions": []}]})"));
    }
    json bossNode(Vec3 pos) {
        json zone = trigger("Reach", "Untagged", {0, 0, 0}, {1, 2, 6});
        zone["components"].push_back({{"type", "AudioSource"}, {"clip", "sounds/groan"}});
        zone["components"].push_back({{"type", "playercheck"}});
        json receiver = trigger("Receiver", "zombieboss", {0, 1, 0}, {1, 2, 1});
        receiver["components"].push_back({{"type", "sendsignaltoboss"}});
        return {{"name", "Boss"},
                {"position", {pos.x, pos.y, pos.z}},
                {"components",
                 {{{"type", "Animator"}, {"controller", "controllers/test_boss"}},
                  {{"type", "AudioSource"}},
                  {{"type", "zombieBoss"},
                   {"beam", "/Boss/Beam"},
                   {"ray", "/Boss/Ray"},
                   {"idle", {"sounds/click"}},
                   {"bossfight", "sounds/music_level"},
                   {"pb", "/Cutscene:PlayableDirector"}}}},
                {"children",
                 {zone,
                  receiver,
                  // Its shape runs 20 units along its local z, turned to point along -z as the ray does.
                  {{"name", "Beam"},
                   {"active", false},
                   {"position", {0, 0.8, 0}},
                   {"euler", {0, 180, 0}},
                   {"components",
                    {{{"type", "MeshRenderer"},
                      {"mesh", "Box"},
                      {"size", {0.5, 0.45, 20}},
                      {"center", {0, 0, 10}}}}}},
                  // The ray runs along the origin's up: turned to point along -z at the character's height.
                  {{"name", "Ray"}, {"position", {0, 0.8, 0}}, {"euler", {-90, 0, 0}}}}}};
    }
    json cutscene() {
        return {{"name", "Cutscene"}, {"components", {{{"type", "PlayableDirector"}, {"enabled", false}}}}};
    }
    void arena(Vec3 bossPos, bool wall = false) {
        nodes = json::array({box("Floor", {0, -0.5f, 0}, {2, 1, 60}), playerNode(), followingCamera(),
                             hudNode(), bossNode(bossPos), cutscene()});
        if (wall) nodes.push_back(box("Crate", {0, 0.8f, 2}, {1, 1.6f, 0.3f}));
        load();
    }
    zombieBoss& boss() { return *tw->find("/Boss")->getComponent<zombieBoss>(); }
    Animator& bossAnm() { return *tw->find("/Boss")->getComponent<Animator>(); }
    CameraControl& follow() { return *tw->find("/Camera")->getComponent<CameraControl>(); }
};

TEST_F(Boss, WakesInReachAndStopsAttackingHalfASecondAfterTheCharacterLeaves) {
    arena({0, 0, 20});
    EXPECT_EQ(bossAnm().speed, 0) << "asleep";
    player().setPosition({0, 0, 19});
    tw->step(3);
    EXPECT_TRUE(bossAnm().getBool("wake"));
    EXPECT_TRUE(bossAnm().getBool("attack"));
    EXPECT_EQ(bossAnm().speed, 1);
    EXPECT_EQ(follow().CameraOffset.x, 18);
    player().setPosition({0, 0, 0});
    tw->step(2);
    tw->run(0.45);
    EXPECT_TRUE(bossAnm().getBool("attack")) << "still attacking just under 0.5 s after leaving";
    tw->run(0.1);
    EXPECT_FALSE(bossAnm().getBool("attack"));
    // Back in reach: the roar replays and the attack restarts, but the growl loop is not doubled.
    follow().CameraOffset.x = 0;
    player().setPosition({0, 0, 19});
    tw->step(3);
    EXPECT_TRUE(bossAnm().getBool("attack"));
    EXPECT_TRUE(tw->find("/Boss/Reach")->getComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(follow().CameraOffset.x, 0) << "a second loop would have written 18 at once";
    tw->run(2.1);
    EXPECT_EQ(follow().CameraOffset.x, 18) << "the one loop writes it again every 2 s";
}

TEST_F(Boss, TheBeamsRayBurnsOnceAndACrateShields) {
    for (bool shielded : {false, true}) {
        SCOPED_TRACE(shielded ? "behind a crate" : "in the open");
        events.clear();
        arena({0, 0, 6}, shielded);
        boss().attackstage1();
        EXPECT_TRUE(bossAnm().getBool("stage2"));
        boss().startssAttacking();
        tw->run(1);
        EXPECT_EQ(count("death", "burn"), shielded ? 0 : 1) << "once, though the ray touches it every frame";
        boss().attackfinish();
        EXPECT_FALSE(boss().ssattacking);
        EXPECT_FALSE(tw->find("/Boss/Beam")->activeSelf());
        // With the character burnt no further beam comes; otherwise one within 4 to 11 s.
        tw->run(11.5);
        EXPECT_EQ(tw->find("/Boss/Beam")->activeSelf(), shielded);
    }
}

TEST_F(Boss, TheBeamIsDrawnUpToWhatItsRayMeets) {
    struct Case {
        const char* name;
        bool crate;
        float end;  // world z where the beam's far end should be
    };
    // The boss at z 6 beams along -z from its ray origin; the crate's near face is at z 2.15, and with
    // nothing nearer than the beam's 20 units the beam keeps its full length.
    for (const Case& c : {Case{"a crate in the way", true, 2.15f}, Case{"nothing in reach", false, -14.0f}}) {
        SCOPED_TRACE(c.name);
        arena({0, 0, 6}, c.crate);
        player().setPosition({0, 0, -40});
        Node* beam = tw->find("/Boss/Beam");
        boss().attackstage1();
        beam->setActive(true);
        tw->step(2);
        EXPECT_NEAR(beam->position().z, 6, 1e-3) << "the beam still starts at the boss";
        EXPECT_NEAR(beam->position().z - 20 * beam->localScale().z, c.end, 0.05);
        beam->setActive(false);
    }
}

TEST_F(Boss, DeathHoldsTheCharacterPlaysTheCutsceneAndAWaitingBeamStillComes) {
    arena({0, 0, 20});
    player().setPosition({0, 0, 19});
    tw->step(3);
    boss().attackstage1();  // a beam attack now waits 4 to 11 s
    tw->step();
    Node* receiver = tw->find("/Boss/Receiver");
    // The death as a bullet's collision starts it: run by the receiver.
    receiver->getComponent<sendsignaltoboss>()->startRoutine(boss().death());
    EXPECT_TRUE(boss().died);
    EXPECT_EQ(follow().CameraOffset.x, 10);
    tw->run(2.1);
    EXPECT_TRUE(pc().stopallmovt);
    tw->run(4);
    EXPECT_FALSE(follow().enabled()) << "the cutscene owns the camera";
    EXPECT_TRUE(tw->find("/Cutscene")->getComponent<PlayableDirector>()->enabled());
    EXPECT_EQ(follow().CameraOffset.x, 10) << "the growl loop ended without writing 18 again";
    tw->run(6);
    EXPECT_TRUE(tw->find("/Boss/Beam")->activeSelf()) << "the beam that was waiting still rose";
    boss().destrroyeall();
    tw->step();
    EXPECT_EQ(tw->find("/Boss"), nullptr);
    EXPECT_EQ(tw->find("/Cutscene"), nullptr);
    EXPECT_FALSE(pc().stopallmovt);
    EXPECT_TRUE(follow().enabled());
}

}  // namespace
}  // namespace gloam

namespace gloam {
namespace {

// Two balls hitting the boss's body: the death sequence runs once.
TEST_F(Boss, ASecondBulletFindsTheBossAlreadyDying) {
    json hull = box("Hull", {0, 1, 0}, {1, 2, 1}, {{"tag", "zombieboss"}});
    hull["components"].push_back({{"type", "sendsignaltoboss"}});
    json bossData = bossNode({0, 0, 20});
    bossData["children"].push_back(hull);
    auto ball = [](const std::string& name, float z) {
        return box(name, {0, 1, z}, {0.3f, 0.3f, 0.3f},
                   {{"tag", "bullet"}, {"components", {{{"type", "Rigidbody"}, {"useGravity", false}}}}});
    };
    nodes = json::array({box("Floor", {0, -0.5f, 0}, {2, 1, 60}), playerNode(), followingCamera(), hudNode(),
                         bossData, cutscene(), ball("Ball1", 16), ball("Ball2", 14)});
    load();
    tw->find("/Ball1")->getComponent<Rigidbody>()->setVelocity({0, 0, 8});
    tw->find("/Ball2")->getComponent<Rigidbody>()->setVelocity({0, 0, 8});
    tw->run(1.5);
    EXPECT_TRUE(boss().died);
    EXPECT_EQ(count("boss", "death"), 1) << "one death sequence, however many balls hit";
}

}  // namespace
}  // namespace gloam
