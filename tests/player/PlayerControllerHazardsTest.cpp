// Contacts and their sequences: each death's delay to the game-over panel and its once-only rule, checkpoints
// taken and resumed, the finish, the teleport, the piece-throwing traps, the ice push, the zombie and the
// cutscene hand-over.
#include "PlayerControllerTest.h"

#include "enemies/ZombieControl.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "player/CameraControl.h"
#include "player/CameraShaker.h"

namespace gloam::test {
namespace {

// Stand-ins for the story and mechanics components the character reaches by their registered names.
// A flame thrower's side of `burn`: it starts the sequence on itself.
struct TestFlame : Component {
    // Nothing to reflect, as the component has no fields to fill from scene data.
    static void reflect(Reflector<TestFlame>&) {}
    // The routine is started on the flame and not on the character, so its lifetime is tied to the
    // flame's node.
    void ignite(PlayerController& pc) { startRoutine(pc.burn()); }
};

class PlayerHazards : public PlayerTest {
  protected:
    // Registered in the constructor, so the name is known before a test calls load() on nodes that
    // contain a "TestFlame" component.
    PlayerHazards() { useStandIn<TestFlame>("TestFlame"); }
    // Looks the renderer up afresh on each call, so no reference is kept from one load() to the
    // next. It dereferences without a check: call it after load(), with /Player/Body in the scene.
    Material& bodyMaterial() {
        return *tw->find("/Player/Body")->getComponent<SkinnedMeshRenderer>()->material();
    }
};

// Runs one scene per hazard tag. The trigger stands where the character starts, so no walking is
// needed and the delay can be measured from the recorded death to the panel.
TEST_F(PlayerHazards, EachDeathShowsTheGameOverPanelAfterItsDelay) {
    struct Case {
        const char* tag;
        const char* death;
        double delay;
    };
    for (const Case c :
         {Case{"Acid", "aciddeath", 4}, Case{"Spikes", "spikedeath", 4}, Case{"Fire", "burn", 4},
          Case{"trap1", "trap1death", 8}, Case{"trap2", "trap2death", 4}, Case{"trap3", "trap3death", 8},
          Case{"trap6", "trap6death", 4}, Case{"ice", "zombiebossdeath", 2}}) {
        SCOPED_TRACE(c.tag);
        // Both lists carry over from one case to the next. They are parallel, so they must be
        // cleared together; without this the single "gameover" expected below would be counted on
        // top of those from earlier cases.
        events.clear();
        eventTimes.clear();
        nodes = json::array({box("Floor", {0, -0.5f, 0}, {2, 1, 60}), playerNode(), cameraNode(), hudNode(),
                             trigger("Hazard", c.tag, {0, 1, 0}, {3, 2, 1})});
        load();
        const double shown = stepUntilActive("/HUD/GameOver");
        ASSERT_EQ(count("death", c.death), 1);
        // The delay is counted from the death event, not from load(). The tolerance is 1.5 / 60 =
        // 0.025 s, so the acid panel must appear between 3.975 and 4.025 s after the death.
        EXPECT_NEAR(shown - timeOf("death", c.death), c.delay, 1.5 / 60);
        EXPECT_EQ(count("gameover"), 1);
        EXPECT_TRUE(pc().stopallmovt);
    }
}

TEST_F(PlayerHazards, BossAndZombieKillsUseTheirDelays) {
    // A solid part of the zombie boss, met in a collision.
    nodes.push_back(box("Fist", {0, 1.8f, 0}, {1, 0.5f, 1}, {{"tag", "zombieboss"}}));
    load();
    double shown = stepUntilActive("/HUD/GameOver");
    EXPECT_NEAR(shown - timeOf("death", "zombiebossdeath"), 2, 1.5 / 60);

    // Rebuilds the scene without the fist, so that the direct gameovr() call is the cause of the
    // second death. The events are kept, but the two deaths have different names and can still be
    // told apart.
    nodes = json::array({box("Floor", {0, -0.5f, 0}, {2, 1, 60}), playerNode(), cameraNode(), hudNode()});
    load();
    pc().gameovr();
    shown = stepUntilActive("/HUD/GameOver");
    EXPECT_NEAR(shown - timeOf("death", "gameovr"), 4, 1.5 / 60);
}

// A second contact starts a second sequence; the game-over panel still comes once, 4 s after the first.
TEST_F(PlayerHazards, SecondSpikeContactDoesNotDelayTheGameOver) {
    nodes.push_back(trigger("Spikes1", "Spikes", {0, 1, 0}));
    // Starts 5 units away, out of reach, so that the test decides when the second contact happens.
    json second = trigger("Spikes2", "Spikes", {0, 1, 5});
    second["components"].push_back({{"type", "Rigidbody"}, {"isKinematic", true}});
    nodes.push_back(second);
    load();
    tw->run(1);
    // One second into the first sequence the second trigger is put over the character, with the
    // same offset of 1 up that the first one had.
    tw->find("/Spikes2")->setPosition(pos() + Vec3(0, 1, 0));
    const double shown = stepUntilActive("/HUD/GameOver");
    // Two deaths prove that the second contact really started its own sequence; otherwise the
    // timing check below would prove nothing.
    ASSERT_EQ(count("death", "spikedeath"), 2);
    // std::find stops at the first matching event, and its index is also the index of its time in
    // eventTimes. If the second contact, about 1 s later, restarted the delay, this difference
    // would be near 5 instead of 4.
    EXPECT_NEAR(shown - eventTimes[static_cast<size_t>(
                            std::find(events.begin(), events.end(),
                                      std::pair<std::string, std::string>("death", "spikedeath")) -
                            events.begin())],
                4, 1.5 / 60);
    EXPECT_EQ(count("gameover"), 1);
    EXPECT_TRUE(hud().gamover);
}

TEST_F(PlayerHazards, SpikesFreezeAndPlayTheDeathClip) {
    nodes.push_back(trigger("Spikes", "Spikes", {0, 1, 0}));
    load();
    // The contact has already been handled by the time load() returns, so the state is checked
    // without another step.
    EXPECT_TRUE(pc().stopallmovt);
    EXPECT_EQ(anm().getInteger("deathtype"), 1);
    EXPECT_TRUE(rb().isKinematic());
    EXPECT_NE(tw->find("/Blood"), nullptr);
    EXPECT_TRUE(tw->find("/Player/Eye1")->activeSelf());
    // The eyes are still shown right after the contact and must be hidden by 0.85 s, while the
    // tail stays visible.
    tw->run(0.85);
    EXPECT_FALSE(tw->find("/Player/Eye1")->activeSelf());
    EXPECT_FALSE(tw->find("/Player/Eye2")->activeSelf());
    EXPECT_TRUE(tw->find("/Player/Tail")->activeSelf());
    // Frozen: no key moves it any more.
    const Vec3 p = pos();
    hold(KeyCode::D);
    tw->run(0.5);
    // Compared exactly, without a tolerance: a frozen character must not drift at all.
    EXPECT_EQ(pos(), p);
}

TEST_F(PlayerHazards, CheckpointIsTakenOnceAndRemembered) {
    nodes.push_back(trigger("Check", "chkpoint", {0, 1, 3}));
    nodes.back()["components"].push_back({{"type", "checkPoint"}, {"index", 1}, {"end", "./Marker"}});
    // The marker starts inactive as a child of the checkpoint. Further down it is found at the
    // root and active although /Check is gone, so it has to be detached before the checkpoint is
    // destroyed.
    nodes.back()["children"] = json::array({{{"name", "Marker"}, {"active", false}}});
    load();
    hold(KeyCode::D);
    // At the slowest walking pace, 1/12 unit per 0.02 s step, 1.5 s is 75 steps or about 6 units,
    // well past the checkpoint at z 3.
    tw->run(1.5);
    letgo(KeyCode::D);
    EXPECT_EQ(count("checkpoint", "1"), 1);
    EXPECT_EQ(saveStore().loadInt(SaveKeys::Curchkpnt), 1);
    EXPECT_TRUE(saveStore().loadBool(SaveKeys::Canchkpnt));
    EXPECT_EQ(tw->find("/Check"), nullptr);
    ASSERT_NE(tw->find("/Marker"), nullptr);
    EXPECT_TRUE(tw->find("/Marker")->activeSelf());
    EXPECT_NE(tw->find("/HUD/Popup"), nullptr);
    // Walks back over the same place; the count must stay at 1.
    hold(KeyCode::A);
    tw->run(1.5);
    EXPECT_EQ(count("checkpoint"), 1);
}

class PlayerResume : public PlayerHazards {
  protected:
    // Places four checkpoints at z 5, 10, 15 and 20 with indices 0 to 3, and lists their paths in
    // the same order, so that a saved index picks the matching entry.
    PlayerResume() {
        json list = json::array();
        for (int i = 0; i < 4; ++i) {
            const std::string name = "CP" + std::to_string(i);
            nodes.push_back(trigger(name, "chkpoint", {0, 1, 5.0f * (i + 1)}));
            nodes.back()["components"].push_back({{"type", "checkPoint"}, {"index", i}});
            list.push_back("/" + name);
        }
        pcData()["chkpoints"] = list;
        pcData()["caminitpos"] = -1.5;
    }
};

TEST_F(PlayerResume, AtCheckpointTwoOfFour) {
    // The save must be written before load(), because the character is placed from it while the
    // scene starts.
    saveStore().save(SaveKeys::Canchkpnt, true);
    saveStore().save(SaveKeys::Curchkpnt, int32_t{2});
    load();
    // The saved index counts from zero: index 2 is CP2, at z 5 * (2 + 1) = 15. The camera follows
    // with caminitpos added, 15 - 1.5 = 13.5.
    EXPECT_NEAR(pos().z, 15, 0.01);
    EXPECT_NEAR(tw->find("/Camera")->position().z, 13.5f, 1e-4);
    EXPECT_NEAR(tw->find("/Camera")->position().x, 10, 1e-4);
    // Checkpoints up to and including the resumed one are removed; the next one, CP3, must remain
    // to be reached.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tw->find("/CP" + std::to_string(i)), nullptr) << i;
    EXPECT_NE(tw->find("/CP3"), nullptr);
    tw->run(0.5);
    EXPECT_EQ(count("checkpoint"), 0) << "the checkpoint stood in is not taken again";
}

TEST_F(PlayerResume, IndexOutsideTheListStartsFromTheBeginning) {
    saveStore().save(SaveKeys::Canchkpnt, true);
    saveStore().save(SaveKeys::Curchkpnt, int32_t{7});
    // Has to exist before load(), since the bad index is reported during loading.
    ReportCapture reports;
    load();
    // Index 7 is outside 0 to 3, so the save is passed over: the character stays at its start and
    // no checkpoint is removed.
    EXPECT_NEAR(pos().z, 0, 0.01);
    for (int i = 0; i < 4; ++i) EXPECT_NE(tw->find("/CP" + std::to_string(i)), nullptr) << i;
    EXPECT_EQ(reports.countContaining("checkpoint 7"), 1u);
}

TEST_F(PlayerResume, TheGraveyardDropsItsCutsceneAndFollows) {
    // Starts disabled, so finding it enabled after load() shows that resuming switched it on.
    nodeData("Camera")["components"].push_back({{"type", "CameraControl"}, {"enabled", false}});
    nodes.push_back({{"name", "Cutscene"}});
    pcData()["playabledir"] = "/Cutscene";
    for (const bool resume : {false, true}) {
        SCOPED_TRACE(resume);
        saveStore().save(SaveKeys::Canchkpnt, resume);
        // -1 stands for no checkpoint taken, and 0 is the first one, which already counts as a
        // resume.
        saveStore().save(SaveKeys::Curchkpnt, int32_t{resume ? 0 : -1});
        load("The Graveyard");
        EXPECT_EQ(tw->find("/Cutscene") == nullptr, resume);
        EXPECT_EQ(tw->find("/Camera")->getComponent<CameraControl>()->enabled(), resume);
    }
}

TEST_F(PlayerHazards, FinishCompletesTheLevelAfterItsDelay) {
    for (const bool graveyard : {false, true}) {
        SCOPED_TRACE(graveyard);
        events.clear();
        eventTimes.clear();
        nodes = json::array({box("Floor", {0, -0.5f, 0}, {2, 1, 60}), playerNode(), cameraNode(), hudNode(),
                             trigger("Finish", "Finish", {0, 1, 0})});
        if (graveyard) nodeData("Camera")["components"].push_back({{"type", "graveyardcontroller"}});
        load();
        // The contact is made during load(), so the clock is read directly after it; the tolerance
        // covers a frame of difference.
        const double t0 = world().time().time();
        const double shown = stepUntilActive("/HUD/Complete");
        EXPECT_NEAR(shown - t0, graveyard ? 6 : 0.2, 1.5 / 60);
        EXPECT_EQ(count("complete"), 1);
        // The graveyard's own ending runs there (it hides the character); elsewhere the character stays.
        EXPECT_EQ(tw->find("/Player")->activeSelf(), !graveyard);
    }
}

TEST_F(PlayerHazards, TeleportDissolvesMovesReappearsAndIgnoresASecondGate) {
    nodes.push_back(trigger("Gate", "Teleporter", {0, 1, 0}));
    nodes.back()["components"].push_back({{"type", "teleporter"}, {"target", "/Target"}});
    nodes.push_back({{"name", "Target"}, {"position", {0, 0, 10}}});
    // The arrival stands in another gate, which must not send the character on.
    nodes.push_back(trigger("Gate2", "Teleporter", {0, 1, 10}));
    nodes.back()["components"].push_back({{"type", "teleporter"}, {"target", "/Far"}});
    // Far lies at z 25, so if the second gate acted, the checks for z 10 below would fail.
    nodes.push_back({{"name", "Far"}, {"position", {0, 0, 25}}});
    load();
    EXPECT_TRUE(pc().stopallmovt);
    EXPECT_FALSE(pc().canteleport);
    tw->run(0.6);
    // The dissolve is under way at 0.6 s, but the character must not have moved yet.
    EXPECT_GT(bodyMaterial().getFloat("value"), 0.3f);
    EXPECT_NEAR(pos().z, 0, 0.05);
    float peak = 0;
    // Steps until z passes 5, halfway between the two gates, which catches the move itself. The
    // limit of 120 steps keeps a teleport that never happens from hanging the test.
    for (int i = 0; i < 120 && pos().z < 5; ++i) {
        tw->step(1);
        peak = std::max(peak, bodyMaterial().getFloat("value"));
    }
    // The move must wait until the dissolve is complete, so the value has to have reached exactly
    // 1.
    EXPECT_FLOAT_EQ(peak, 1);
    EXPECT_FALSE(tw->find("/Player/Tail")->activeSelf());
    EXPECT_NEAR(pos().z, 10, 0.05);
    for (int i = 0; i < 400 && pc().stopallmovt; ++i) tw->step(1);
    EXPECT_FALSE(pc().stopallmovt);
    EXPECT_FLOAT_EQ(bodyMaterial().getFloat("value"), 0);
    EXPECT_TRUE(tw->find("/Player/Tail")->activeSelf());
    EXPECT_TRUE(tw->find("/Player/Eye1")->activeSelf());
    // Movement comes back before teleporting does. The gate is still locked 0.9 s later and open
    // at 1.1 s, which brackets a re-arm time of about 1 s.
    EXPECT_FALSE(pc().canteleport);
    tw->run(0.9);
    EXPECT_FALSE(pc().canteleport);
    tw->run(0.2);
    EXPECT_TRUE(pc().canteleport);
    EXPECT_NEAR(pos().z, 10, 0.05);
    EXPECT_EQ(tw->find("/Effect"), nullptr);
}

// trap1 on the character's greater-x side throws the pieces but neither shakes the camera nor bloodies the
// lens; on the smaller-x side it does both after 1 s.
TEST_F(PlayerHazards, Trap1ShakesOnlyFromTheLeft) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left);
        // The trap is 3 wide, so with its centre 1 unit to either side it still reaches the
        // character at x 0. The side is the one thing that differs between the two runs.
        nodes = json::array({box("Floor", {0, -0.5f, 0}, {2, 1, 60}), playerNode(), cameraNode(), hudNode(),
                             trigger("Trap", "trap1", {left ? -1.0f : 1.0f, 1, 0}, {3, 2, 1})});
        load();
        EXPECT_FALSE(tw->find("/Player/Body")->getComponent<SkinnedMeshRenderer>()->enabled());
        EXPECT_FALSE(player().getComponent<CapsuleCollider>()->enabled());
        EXPECT_FALSE(tw->find("/Player/Tail")->activeSelf());
        EXPECT_TRUE(tw->find("/Camera")->getComponent<Camera>()->requiresOpaqueTexture);
        // Just past the 1 s delay, so a shake that is due has begun.
        tw->run(1.1);
        EXPECT_EQ(tw->find("/Camera")->getComponent<CameraShaker>()->activeShakes(), left ? 1u : 0u);
        tw->run(0.3);
        EXPECT_EQ(tw->find("/Camera/LensBlood")->activeSelf(), left);
    }
}

// With a single loose body within 20 units trap3 throws it from (x - 2, y, z), that is towards +x.
TEST_F(PlayerHazards, Trap3ThrowsALoneBodyFromTheSide) {
    nodes.push_back(trigger("Trap", "trap3", {0, 1, -0.5f}, {3, 2, 1}));
    // Gravity is off, so the upward speed checked below can come from the throw alone.
    nodes.push_back(box("Piece", {0, 1, 3}, {0.3f, 0.3f, 0.3f},
                        {{"components", json::array({{{"type", "Rigidbody"}, {"useGravity", false}}})}}));
    load();
    Rigidbody& piece = *tw->find("/Piece")->getComponent<Rigidbody>();
    EXPECT_GT(piece.velocity().x, 0.5f);
    EXPECT_GT(piece.velocity().y, 0.0f);
    tw->run(1.35);
    EXPECT_EQ(tw->find("/Camera")->getComponent<CameraShaker>()->activeShakes(), 1u);
}

TEST_F(PlayerHazards, IceThrowsTheCharacterAwayThenShrinksItsBody) {
    // The ice is centred at z 0.4, on the greater-z side of the character, so the push has to go
    // towards smaller z.
    nodes.push_back(trigger("Ice", "ice", {0, 1, 0.4f}, {1, 1, 0.4f}));
    load();
    tw->step(1);
    EXPECT_LT(rb().velocity().z, -5) << "pushed towards smaller z";
    EXPECT_FALSE(rb().isKinematic());
    tw->run(0.9);
    auto& capsule = *player().getComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule.radius(), 0.1f);
    EXPECT_FLOAT_EQ(capsule.height(), 0.1f);
    EXPECT_EQ(capsule.center(), Vec3(0, 0.07f, 0));
    EXPECT_FALSE(tw->find("/Player/Eye2")->activeSelf());
    // The game-over panel stops the time 2 s in; with the level flow left out the sequence runs to its end.
    hud().stopAllRoutines();
    // Together with the 0.9 s above this is about 6 s after the contact, when the sequence makes
    // the body kinematic again.
    tw->run(5.1);
    EXPECT_TRUE(rb().isKinematic());
}

TEST_F(PlayerHazards, ZombieCatchesTheCharacter) {
    nodes.push_back(trigger("Zombie", "Zombie", {0, 1, 0.5f}));
    nodes.back()["components"].push_back({{"type", "ZombieControl"}});
    load();
    EXPECT_TRUE(pc().stopallmovt);
    // The capsule is switched off too, so a body left to gravity would fall through the floor;
    // being kinematic holds it in place.
    EXPECT_TRUE(rb().isKinematic());
    EXPECT_FALSE(player().getComponent<CapsuleCollider>()->enabled());
    EXPECT_EQ(anm().getInteger("deathtype"), 0);
    EXPECT_TRUE(tw->find("/Zombie")->getComponent<ZombieControl>()->kill)
        << "the zombie was told of its kill";
}

// burn runs on the component that started it: destroying that component's node ends the burning.
TEST_F(PlayerHazards, BurnEndsWithTheComponentThatStartedIt) {
    nodes.push_back({{"name", "Flame"}, {"components", json::array({{{"type", "TestFlame"}}})}});
    load();
    Node* flame = tw->find("/Flame");
    flame->getComponent<TestFlame>()->ignite(pc());
    EXPECT_TRUE(pc().stopallmovt);
    tw->run(0.3);
    // Sampled before the flame is destroyed. An unchanged value half a second later shows that the
    // routine stopped midway and did not run on to its end.
    const float v = bodyMaterial().getFloat("value");
    EXPECT_GT(v, 0);
    world().destroy(flame);
    tw->run(0.5);
    EXPECT_FLOAT_EQ(bodyMaterial().getFloat("value"), v);
    // The level flow's own delay goes on.
    const double shown = stepUntilActive("/HUD/GameOver");
    EXPECT_NEAR(shown - timeOf("death", "burn"), 4, 1.5 / 60);
}

TEST_F(PlayerHazards, CutsceneTakesTheCharacterAndGivesItBackAfterHalfASecondOfRealTime) {
    nodeData("Camera")["components"].push_back({{"type", "CameraControl"}});
    nodes.push_back({{"name", "Cutscene"}});
    pcData()["playabledir"] = "/Cutscene";
    load();
    tw->run(0.5);
    auto& cam = *tw->find("/Camera")->getComponent<CameraControl>();
    pc().cutscenehandle(true);
    EXPECT_FALSE(cam.enabled());
    const Vec3 p = pos();
    hold(KeyCode::D);
    tw->run(0.3);
    letgo(KeyCode::D);
    tap(KeyCode::Space);
    EXPECT_NEAR(pos().z, p.z, 1e-3) << "keys do nothing";
    EXPECT_FALSE(pc().jumping);
    // The on-screen button calls jump() directly and so bypasses the key input that the cutscene
    // shuts out.
    pc().jump();
    EXPECT_TRUE(pc().jumping) << "the on-screen button still works";
    // Gives the jump time to land before control is handed back.
    tw->run(2);

    // Kept for the end of the test: handing back clears the animator's controller for a while, and
    // the same one must be restored afterwards.
    const auto graph = anm().runtimeAnimatorController();
    pc().cutscenehandle(false);
    EXPECT_TRUE(cam.enabled());
    EXPECT_FALSE(anm().enabled());
    EXPECT_EQ(anm().runtimeAnimatorController(), nullptr);
    tw->step(1);
    EXPECT_EQ(tw->find("/Cutscene"), nullptr);
    world().time().setTimeScale(0);  // real time: it also passes while paused
    // Checks both sides of the half second: still in the cutscene at 0.4 s, released by 0.55 s.
    tw->run(0.4);
    EXPECT_TRUE(pc().cutscene);
    tw->run(0.15);
    EXPECT_FALSE(pc().cutscene);
    EXPECT_TRUE(anm().enabled());
    EXPECT_EQ(anm().runtimeAnimatorController(), graph);
}

}  // namespace
}  // namespace gloam::test
