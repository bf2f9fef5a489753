// The Crypt's pieces work together in the shipped scene: what the replays pass through once, checked here in
// isolation so that a broken piece names itself — the boss's graph walking it forward only in the first stage
// and calling its events, the beam stage's ray stopped by the crate, the cannon's plate firing the ball into
// the heart of the boss on the spike grate, and the cutscene clearing the fight away.
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "app/GameSettings.h"
#include "enemies/zombieBoss.h"
#include "engine/anim/Animator.h"
#include "mechanics/canonbuttoncontrol.h"
#include "player/PlayerController.h"

namespace gloam::test {
namespace {

class Level4Content : public ::testing::Test {
  protected:
    void SetUp() override {
        GameSettings::load(Assets::defaultRoot()).apply(tw.world());
        tw->scenes().loadBuildList();
        tw->scenes().loadSceneNow(9);
        tw.step();
        bossNode = tw.find("/Boss");
        ASSERT_NE(bossNode, nullptr);
        boss = bossNode->getComponent<zombieBoss>();
        anm = bossNode->getComponent<Animator>();
        ASSERT_TRUE(boss && anm);
    }
    Node& player() { return *tw->findWithTag("Player"); }
    int dustClouds() {
        int n = 0;
        for (auto& c : tw->root().children()) n += c->name() == "Dust";
        return n;
    }

    StoreSandbox sandbox;
    TestWorld tw{Assets::defaultRoot(), undrawn()};
    Node* bossNode = nullptr;
    zombieBoss* boss = nullptr;
    Animator* anm = nullptr;
};

TEST_F(Level4Content, TheBossSlamsItsWayForwardInTheFirstStageOnlyAndRaisesDust) {
    const float start = bossNode->position().z;
    EXPECT_EQ(anm->speed, 0) << "asleep";
    anm->speed = 1;
    anm->setBool("wake", true);
    tw.run(1);
    EXPECT_NEAR(bossNode->position().z, start, 1e-4f) << "awake but not attacking, it stands";
    anm->setBool("attack", true);
    tw.run(2.5);
    const float advanced = start - bossNode->position().z;
    EXPECT_GT(advanced, 2.5f) << "about a step of 1.5 a blow, towards the way in";
    EXPECT_LT(advanced, 4.5f);
    EXPECT_EQ(dustClouds(), 2) << "one cloud where the fists land, each blow";
    boss->attackstage1();
    const float atStage2 = bossNode->position().z;
    tw.run(3);
    EXPECT_NEAR(bossNode->position().z, atStage2, 0.05f)
        << "the second stage holds it where the spikes caught it";
}

// The beam attack's events make the ray live and end the attack; the crate between the boss and the
// character stops it, and in the open it burns the character once.
class Level4Beam : public Level4Content, public ::testing::WithParamInterface<bool> {};

TEST_P(Level4Beam, IsDeadlyBetweenItsEventsUnlessTheCrateShields) {
    const bool shielded = GetParam();
    anm->speed = 1;
    anm->setBool("wake", true);
    anm->setBool("stage2", true);
    const float bossZ = bossNode->position().z;
    tw->destroy(tw.find("/Props/BossCrate"));  // the crate in its path would shield as well
    tw.find("/Props/Crate")->setPosition({0, 0, bossZ - 6});
    player().setPosition({0, 0, bossZ - (shielded ? 7.5f : 4.5f)});
    tw.step(2);
    anm->setBool("attack", true);
    bool wasLive = false;
    for (int i = 0; i < 200; ++i) {
        tw.step();
        wasLive = wasLive || boss->ssattacking;
    }
    EXPECT_TRUE(wasLive) << "the clip's event made the ray live";
    EXPECT_FALSE(boss->ssattacking) << "and its end ended the attack";
    EXPECT_FALSE(anm->getBool("attack"));
    EXPECT_EQ(boss->killenemy, !shielded);
}

INSTANTIATE_TEST_SUITE_P(Cover, Level4Beam, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "BehindTheCrate" : "InTheOpen"); });

// A crate on the plate fires the cannon after 4.5 s. Its shot arcs into the heart of a boss the spike grate
// has caught: the boss dies, the cutscene plays and at its end the boss, the cutscene and the ball are gone
// and the character moves again. Fired at the boss still standing where it slept, the shot falls short.
class Level4Cannon : public Level4Content, public ::testing::WithParamInterface<bool> {};

TEST_P(Level4Cannon, FiresOnceTheCrateHasStoodOnThePlateAndKillsOnlyACaughtBoss) {
    const bool lured = GetParam();
    if (lured) {
        anm->speed = 1;
        anm->setBool("wake", true);
        anm->setBool("attack", true);
        for (int i = 0; i < 600 && !anm->getBool("stage2"); ++i) tw.step();
        ASSERT_TRUE(anm->getBool("stage2")) << "the grate's spikes caught the slamming boss";
    }
    Node* plate = tw.find("/Cannon/Plate/Button");
    auto* button = plate->getComponent<canonbuttoncontrol>();
    ASSERT_NE(button, nullptr);
    tw.find("/Props/Crate")->setPosition({0, 0, plate->position().z});
    tw.run(4.4);
    EXPECT_TRUE(button->ison) << "the plate feels the crate standing on it";
    EXPECT_FALSE(tw.find("/Cannon/Ball")->activeSelf());
    tw.run(0.2);
    EXPECT_TRUE(button->done);
    EXPECT_TRUE(tw.find("/Cannon/Ball")->activeSelf());
    EXPECT_TRUE(tw.find("/Cannon/Flash")->activeSelf());
    tw.run(3);
    EXPECT_EQ(boss->died, lured);
    if (!lured) return;
    tw.run(6);
    EXPECT_TRUE(player().getComponent<PlayerController>()->stopallmovt) << "held through the cutscene";
    tw.run(7);
    EXPECT_EQ(tw.find("/Boss"), nullptr);
    EXPECT_EQ(tw.find("/BossDeath"), nullptr);
    EXPECT_FALSE(tw.find("/Cannon/Ball")->activeSelf()) << "the spent ball is cleared away";
    EXPECT_FALSE(player().getComponent<PlayerController>()->stopallmovt);
}

INSTANTIATE_TEST_SUITE_P(Boss, Level4Cannon, ::testing::Bool(), [](const auto& i) {
    return std::string(i.param ? "CaughtOnTheGrate" : "WhereItSlept");
});

}  // namespace
}  // namespace gloam::test
