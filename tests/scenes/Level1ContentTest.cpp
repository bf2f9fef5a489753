// The Hollow's data holds together: what the code relies on but cannot check when the scene loads (checkpoint
// indices matching the player's list, hazard volumes being triggers, the tags and layers the player tests,
// the animation graph's parameters and climb-over events, every HUD text in ten languages).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "TestWorld.h"
#include "app/GameSettings.h"
#include "data/languageController.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/checkPoint.h"
#include "level/controlsSetup.h"
#include "player/FixedJoystick.h"
#include "player/PlayerController.h"

namespace gloam::test {
namespace {

// Loads the shipped first level with the shipped settings for each test. No frame runs in SetUp(),
// so tests see the data as loaded unless they step the world themselves.
class Level1Content : public ::testing::Test {
  protected:
    void SetUp() override {
        GameSettings::load(Assets::defaultRoot()).apply(tw.world());
        // The scene is asked for by its number, 6, so the build list has to be loaded first.
        tw->scenes().loadBuildList();
        tw->scenes().loadSceneNow(6);
        player = tw->findWithTag("Player");
        // A failed ASSERT in SetUp() keeps the test body from running, so the tests can use player
        // and pc without checking them again.
        ASSERT_NE(player, nullptr);
        pc = player->getComponent<PlayerController>();
        ASSERT_NE(pc, nullptr);
    }

    StoreSandbox sandbox;
    TestWorld tw;
    Node* player = nullptr;
    PlayerController* pc = nullptr;
};

// A checkpoint's index has to be its place in the player's list: the third entry must carry index
// 2. Inserting one in the middle of the level means renumbering those after it.
TEST_F(Level1Content, CheckpointsAreListedInTheOrderOfTheirIndices) {
    ASSERT_GE(pc->chkpoints.size(), 3u);
    // Lower than any place in the level, so the first checkpoint passes the order check.
    float lastZ = -1e9f;
    for (size_t i = 0; i < pc->chkpoints.size(); ++i) {
        Node* cp = pc->chkpoints[i].get();
        ASSERT_NE(cp, nullptr) << i;
        EXPECT_TRUE(cp->compareTag("chkpoint")) << cp->path();
        const checkPoint* c = cp->getComponent<checkPoint>();
        ASSERT_NE(c, nullptr) << cp->path();
        EXPECT_EQ(c->index, static_cast<int>(i)) << cp->path();
        ASSERT_TRUE(c->end) << cp->path();
        EXPECT_FALSE(c->end->activeSelf()) << "the taken marker shows only once taken: " << cp->path();
        const Collider* volume = cp->getComponent<Collider>();
        ASSERT_NE(volume, nullptr) << cp->path();
        EXPECT_TRUE(volume->isTrigger()) << cp->path();
        // The level runs towards +z, so the order met is the order along z.
        EXPECT_GT(cp->position().z, lastZ) << cp->path();
        lastZ = cp->position().z;
    }
}

// Each tag must be present at least once, so the level can't lose a kind of hazard or its finish
// unnoticed. The collider examined is the one on the tagged node itself, not one on a child.
TEST_F(Level1Content, OffersEveryHazardAsATriggerVolume) {
    for (const char* tag : {"Spikes", "Fire", "Acid", "Teleporter", "Finish"}) {
        const auto nodes = tw->findAllWithTag(tag);
        ASSERT_FALSE(nodes.empty()) << tag;
        for (Node* n : nodes) {
            const Collider* c = n->getComponent<Collider>();
            ASSERT_NE(c, nullptr) << n->path();
            EXPECT_TRUE(c->isTrigger()) << n->path();
        }
    }
}

// A hazard kind is first shown where it cannot kill: the first spikes lie in a trench under a grate, the
// first acid in a basin under a plank. A ray dropped on the middle of each meets solid footing above the
// volume's top before the volume itself, so the character walks over it; the later ones lie open on the way.
TEST_F(Level1Content, TheFirstSpikesAndAcidLieUnderTheWay) {
    // A frame is run before the rays are cast.
    tw.step();
    for (const char* tag : {"Spikes", "Acid"}) {
        SCOPED_TRACE(tag);
        auto nodes = tw->findAllWithTag(tag);
        ASSERT_GE(nodes.size(), 2u) << "one shown out of reach, then at least one on the way";
        // The search promises no order along the level, so the nodes are sorted by z; index 0 is
        // then the hazard the player meets first.
        std::sort(nodes.begin(), nodes.end(),
                  [](Node* a, Node* b) { return a->position().z < b->position().z; });
        for (size_t i = 0; i < nodes.size(); ++i) {
            const BoxCollider* volume = nodes[i]->getComponent<BoxCollider>();
            ASSERT_NE(volume, nullptr) << nodes[i]->path();
            // The top is worked out from position, centre and size alone, so it holds for volumes
            // that are neither turned nor scaled. A node at y -2 with centre y 0.5 and height 1
            // has its top at -1.
            const Vec3 at = nodes[i]->position() + volume->center();
            const float top = at.y + volume->size().y / 2;
            // The ray starts 20 above the top and is 40 long, so it ends 20 below it. It runs at x
            // 0 whatever the volume's own x. Triggers must be included: the hazards are triggers,
            // and a ray that ignored them could never report an open one as its first hit.
            const auto hit = Physics::raycast(tw.world(), Vec3(0, top + 20, at.z), Vec3(0, -1, 0), 40,
                                              std::nullopt, QueryTriggers::Collide);
            ASSERT_TRUE(hit) << nodes[i]->path();
            const bool covered = hit->collider.get() != volume;
            // Checks both directions: the first hazard must have something above it, and each
            // later one must be what the ray meets first. A plank laid over the second spikes
            // fails here just as a missing grate over the first does.
            EXPECT_EQ(covered, i == 0) << nodes[i]->path() << " first hit " << hit->collider->node().path();
            if (i == 0) {
                EXPECT_FALSE(hit->collider->isTrigger()) << hit->collider->node().path();
                // The capsule's bottom stands on the footing: the volume must stay clear below it.
                EXPECT_GT(hit->point.y, top + 0.3f) << hit->collider->node().path();
            }
        }
    }
}

// The saw, the pendulum, the floor blades and the crusher belong to the graveyard, the ice to the spire; the
// first level stays gentle.
TEST_F(Level1Content, LeavesLaterLevelsHazardsToThem) {
    for (const char* tag : {"trap1", "trap2", "trap3", "trap6", "ice"})
        EXPECT_TRUE(tw->findAllWithTag(tag).empty()) << tag;
}

// Checks the layer, tags and components that the character's interactions with the scenery depend
// on. The ladder is looked up by path, so moving or renaming it in the scene breaks this test.
TEST_F(Level1Content, LaddersCratesAndGroundCarryWhatThePlayerTests) {
    const int ladders = tw->layers().nameToLayer("Ladders");
    Node* ladder = tw->find("/Props/Ladder");
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->layer(), ladders);
    ASSERT_NE(ladder->getComponent<Collider>(), nullptr);
    EXPECT_FALSE(ladder->getComponent<Collider>()->isTrigger()) << "the front ray must hit the ladder";

    for (Node* crate : tw->findAllWithTag("Moveable")) {
        EXPECT_NE(crate->getComponent<Rigidbody>(), nullptr) << crate->path();
        EXPECT_NE(crate->getComponent<AudioSource>(), nullptr) << "the crate's scrape: " << crate->path();
    }
    // The loop above checks nothing when no crate is found, so their presence is asserted
    // separately.
    EXPECT_FALSE(tw->findAllWithTag("Moveable").empty());
    EXPECT_FALSE(tw->findAllWithTag("HardGround").empty());
}

// A reference that doesn't resolve leaves its field empty, which might only show when the
// character dies or reaches a checkpoint. Testing all of them here reports the broken one as soon
// as the scene data changes.
TEST_F(Level1Content, TheCharacterIsWiredToItsPartsTheHudAndTheCamera) {
    EXPECT_TRUE(pc->control);
    EXPECT_TRUE(pc->fixedJoystick);
    EXPECT_TRUE(pc->camerablood);
    EXPECT_FALSE(pc->camerablood->activeSelf());
    // The list holds the addresses of the fields, so the loop looks at the player's own
    // references.
    for (const Ref<Node>* r :
         {&pc->groundcheckpoint, &pc->groundcheckpoint2, &pc->frontcheck, &pc->tail, &pc->eye1, &pc->eye2})
        EXPECT_TRUE(*r);
    EXPECT_TRUE(pc->body);
    EXPECT_TRUE(pc->smoke);
    EXPECT_GT(pc->maxSpeed, 0.0f);
    for (const auto* m : {&pc->burntmat, &pc->teleportmat}) {
        ASSERT_TRUE(*m);
        // Both materials need a float named "value"; the ASSERT before it guards the dereference.
        EXPECT_TRUE((*m)->hasFloat("value")) << (*m)->name;
    }
    for (const auto* t : {&pc->burntemplate, &pc->teleporttemplate, &pc->acidbubbles, &pc->bloodsplattered,
                          &pc->bodyparts, &pc->chkpntpopup})
        EXPECT_TRUE(*t);
    const Rigidbody* rb = player->getComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    // Frozen rotation keeps the capsule from tipping over, and frozen x keeps it in the plane the
    // level is laid out in.
    EXPECT_TRUE(rb->constraints().has(RigidbodyConstraints::FreezeRotation));
    EXPECT_TRUE(rb->constraints().has(RigidbodyConstraints::FreezePositionX));

    // The on-screen buttons call the character.
    for (const auto& [path, method] : {std::pair{"/HUD/Controls/JumpButton", "jump"},
                                       std::pair{"/HUD/Controls/ActionButton", "pushpull"}}) {
        const Button* b = tw->find(path)->getComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        // Exactly one call per button: a second binding would act twice on one press, and none
        // would leave the button dead.
        ASSERT_EQ(b->onClick.calls().size(), 1u) << path;
        // Both sides are compared as Object pointers, the type in which the binding holds its
        // target. This proves the call goes to this level's character and not merely to a method
        // of the same name.
        EXPECT_EQ(b->onClick.calls()[0].target.get(), static_cast<Object*>(pc)) << path;
        EXPECT_EQ(b->onClick.calls()[0].method->name, method) << path;
    }
}

TEST_F(Level1Content, TheAnimationGraphOffersEveryParameterAndTheClimbOverEvents) {
    const Animator* anm = player->getComponent<Animator>();
    ASSERT_NE(anm, nullptr);
    const auto& ctrl = anm->runtimeAnimatorController();
    ASSERT_NE(ctrl, nullptr);
    // The type matters as well as the name: a parameter declared as Int where the list has Bool is
    // found by name but fails the comparison below.
    const std::pair<const char*, ParamType> params[] = {
        {"grounded", ParamType::Bool},  {"jump", ParamType::Bool},       {"walk", ParamType::Bool},
        {"ladder", ParamType::Bool},    {"Up", ParamType::Bool},         {"Forward", ParamType::Bool},
        {"movingobj", ParamType::Bool}, {"wallstick", ParamType::Float}, {"deathtype", ParamType::Int},
        {"Death", ParamType::Trigger}};
    for (const auto& [name, type] : params) {
        const int i = ctrl->parameterIndex(name);
        // A negative index means the name wasn't found; stopping here keeps it from being used as
        // an array index.
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(ctrl->parameters[i].type, type) << name;
    }
    // States are looked up by name too, so renaming one in the graph has to be matched here.
    for (const char* state : {"Idle", "Walk", "Jump", "Fall", "WallStick", "ClimbUp", "ClimbDown", "Push",
                              "Pull", "ClimbOver", "Death0", "Death1"})
        EXPECT_GE(ctrl->stateIndex(state), 0) << state;

    const AnimatorState& over = ctrl->states[ctrl->stateIndex("ClimbOver")];
    // A state refers to its clip by index, and a negative one means it has none.
    ASSERT_GE(over.clip, 0);
    const AnimationClip& clip = *ctrl->clips[over.clip];
    // The two events frame the climb: climbAnim gets 2 at time 0 and 1 at the very end of the
    // clip. The second is compared with the clip's length, so a clip that is lengthened needs its
    // last event moved along with it.
    ASSERT_EQ(clip.events.size(), 2u);
    EXPECT_EQ(clip.events[0].method, "climbAnim");
    EXPECT_FLOAT_EQ(clip.events[0].time, 0.0f);
    EXPECT_EQ(std::get<int>(clip.events[0].arg), 2);
    EXPECT_EQ(clip.events[1].method, "climbAnim");
    EXPECT_FLOAT_EQ(clip.events[1].time, clip.length);
    EXPECT_EQ(std::get<int>(clip.events[1].arg), 1);
    bool rootMoves = false;
    // An empty path means the track moves the animated node itself and not one of its children.
    for (const ClipTrack& t : clip.tracks)
        rootMoves = rootMoves || (t.path.empty() && t.property == ClipProperty::Position);
    EXPECT_TRUE(rootMoves) << "the climb over lifts the character by root motion";
}

// Covers the HUD's wiring first, then its translations. Each of the three grouped checks fails as
// a whole, without saying which reference is empty.
TEST_F(Level1Content, EveryHudTextHasItsTenLanguages) {
    const controlsSetup* hud = tw->find("/HUD")->getComponent<controlsSetup>();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->pausemenu && hud->gameover && hud->lvlcomp && hud->ncoin && hud->store && hud->imgg);
    EXPECT_TRUE(hud->chk && hud->curcoins && hud->coinsneeded && hud->curcoins1 && hud->coinsinc);
    EXPECT_TRUE(hud->jumpbtn && hud->actbtn && hud->pausebtn && hud->joystick && hud->joystickinside);

    const languageController* lang = tw->find("/HUD")->getComponent<languageController>();
    ASSERT_NE(lang, nullptr);
    // A lower bound, so texts can be added freely but a shrunken list is noticed.
    EXPECT_GE(lang->Translations.size(), 15u);
    std::set<const Text*> bound;
    for (const translations& t : lang->Translations) {
        ASSERT_TRUE(t.text);
        // insert() reports false for a text already in the set. With two bindings on one text,
        // which sentence it showed would depend on their order.
        EXPECT_TRUE(bound.insert(t.text.get()).second) << "one binding per text";
        const Names& n = t.sentence;
        // The English sentence is part of the list and serves as the failure message, so a blank
        // message means that the English itself is missing.
        for (const std::string* s : {&n.English, &n.Dutch, &n.German, &n.Spanish, &n.Italian, &n.Portuguese,
                                     &n.French, &n.Russian, &n.Chinese, &n.Korean})
            EXPECT_FALSE(s->empty()) << n.English;
        // Scripts that cannot be mistaken for English: these must never hold the English text.
        EXPECT_NE(n.Russian, n.English);
        EXPECT_NE(n.Chinese, n.English);
        EXPECT_NE(n.Korean, n.English);
    }
}

}  // namespace
}  // namespace gloam::test
