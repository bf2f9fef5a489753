/*
 * Builds a level as JSON, lets a test edit it, then runs it and records what happens. The
 * constructor writes the saved settings and coins, creates the world, registers the controller,
 * materials and templates that the character's JSON names by path, and hooks the event log. Until
 * load() the level is only data in nodes, reached through pcData(), nodeData() and place(); load()
 * hands it to the world and runs two frames. After that a test drives the game with tap(), hold()
 * and stepping, and reads it back through the live accessors or through the recorded events and
 * their game times.
 */
#pragma once
// A small level for the player controller's tests: a floor, the character (capsule body, ground-check points,
// a front check, body, tail and eyes), the main camera with the camera-shake service, and the HUD's
// controlsSetup with its pause, game-over and level-complete panels. Tests add nodes and set fields before
// loading.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestWorld.h"
#include "app/GameSettings.h"
#include "data/SaveKeys.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "level/controlsSetup.h"
#include "platform/SaveStore.h"
#include "player/PlayerController.h"

namespace gloam::test {

using nlohmann::json;

// Registers a stand-in under a game type's name unless the real type is already registered; true when the
// stand-in is the one in use.
template <class T>
bool useStandIn(const char* name) {
    if (const TypeInfo* t = Registry::instance().find(name)) return t == &typeInfoOf<T>();
    Registry::instance().add<T>(name);
    return true;
}

// Extra keys overwrite those of the box, except "components", whose entries are appended. The
// BoxCollider therefore stays at index 0, which trigger() relies on.
inline json box(const std::string& name, Vec3 pos, Vec3 size, json extra = json::object()) {
    json n = {{"name", name},
              {"position", {pos.x, pos.y, pos.z}},
              {"components", json::array({{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}})}};
    for (auto& [k, v] : extra.items()) {
        if (k == "components")
            for (auto& c : v) n["components"].push_back(c);
        else
            n[k] = v;
    }
    return n;
}

inline json trigger(const std::string& name, const std::string& tag, Vec3 pos, Vec3 size = {1, 2, 1}) {
    json n = box(name, pos, size, {{"tag", tag}});
    // Index 0 is the BoxCollider that box() puts first.
    n["components"][0]["isTrigger"] = true;
    return n;
}

class PlayerTest : public ::testing::Test {
  protected:
    // The sandbox member is constructed before this body runs, so it is in place when the first
    // values are saved. The saves come before the world exists, so whatever the level reads on
    // loading finds them.
    PlayerTest() {
        gamepadsetting pad;
        pad.pause = 359;
        pad.action = 353;
        pad.jump = 352;
        saveStore().save(SaveKeys::Gamepad, pad);
        saveStore().save(SaveKeys::Curcoins, int32_t{10});
        saveStore().save(SaveKeys::Curchkpnt, int32_t{-1});

        tw = std::make_unique<TestWorld>(Assets::defaultRoot(), EngineOptions{true, false});
        // Applied before the layer calls below, so that the two pairs they switch off have the
        // last word.
        GameSettings::load(Assets::defaultRoot()).apply(tw->world());
        Layers& l = tw->world().layers();
        // Ladders and ropes are solid for rays but the character passes through them.
        l.setCollision(l.nameToLayer("Ladders"), l.nameToLayer("Player"), false);
        l.setCollision(l.nameToLayer("Ropes"), l.nameToLayer("Player"), false);

        // These paths must match the ones in playerNode() and be registered before load(), which
        // is when the scene that names them is built.
        Assets& a = tw->world().assets();
        a.putJson("controllers/test_player", controller());
        a.putJson("materials/test_body", {{"floats", {{"value", 0}}}});
        a.putJson("materials/test_burnt", {{"floats", {{"value", 0}}}});
        a.putJson("materials/test_teleport", {{"floats", {{"value", 0}}}});
        a.putJson("templates/test_effect", {{"version", 1}, {"node", {{"name", "Effect"}}}});
        a.putJson("templates/test_popup", {{"version", 1}, {"node", {{"name", "Popup"}}}});
        a.putJson("templates/test_blood", {{"version", 1}, {"node", {{"name", "Blood"}}}});

        // Both vectors grow together, so events[i] happened at eventTimes[i]; timeOf() depends on
        // that. The views are copied into strings because the vectors keep them long after the
        // call.
        EventLog::instance().setObserver([this](std::string_view c, std::string_view d) {
            events.emplace_back(std::string(c), std::string(d));
            eventTimes.push_back(tw ? tw->world().time().time() : 0);
        });
        // The floor is 1 high and centred at y -0.5, so its top lies at y 0, level with the bottom
        // of the character's capsule. Tests append their own nodes to this array.
        nodes = json::array({box("Floor", {0, -0.5f, 0}, {2, 1, 60}), playerNode(), cameraNode(), hudNode()});
    }
    // The observer captures this fixture. Members are destroyed in reverse order, events and
    // eventTimes before tw, so an event logged while the world is torn down would otherwise be
    // written into destroyed vectors.
    ~PlayerTest() override { EventLog::instance().setObserver(nullptr); }

    // Declares the ten parameters with their types around a single Idle state without transitions.
    // Tests can read the parameters the character sets while the graph stays where it is.
    static json controller() {
        json params = json::array();
        for (const char* b : {"grounded", "jump", "walk", "ladder", "Up", "Forward", "movingobj"})
            params.push_back({{"name", b}, {"type", "bool"}});
        params.push_back({{"name", "wallstick"}, {"type", "float"}});
        params.push_back({{"name", "deathtype"}, {"type", "int"}});
        params.push_back({{"name", "Death"}, {"type", "trigger"}});
        return {{"parameters", params}, {"states", json::array({{{"name", "Idle"}}})}};
    }

    // References starting with "./" name children of this node, those starting with "/" name nodes
    // from the root, so renaming a child here or the HUD or camera below means changing the path
    // too. Fields left out, such as the checkpoint list, are for a test to fill through pcData().
    static json playerNode() {
        json pc = {{"type", "PlayerController"},
                   {"control", "/HUD:controlsSetup"},
                   {"maxSpeed", 8},
                   {"stepsoundoffset", 0.3},
                   {"stepsoundpushingforward", 0.5},
                   {"groundcheckpoint", "./GC1"},
                   {"groundcheckpoint2", "./GC2"},
                   {"frontcheck", "./Front"},
                   {"ignoreLayerGround", {"Player"}},
                   {"ignoreLayerWallJump", {"Player"}},
                   {"teleportmat", "materials/test_teleport"},
                   {"burntmat", "materials/test_burnt"},
                   {"burntemplate", "templates/test_effect"},
                   {"teleporttemplate", "templates/test_effect"},
                   {"acidbubbles", "templates/test_effect"},
                   {"bloodsplattered", "templates/test_blood"},
                   {"chkpntpopup", "templates/test_popup"},
                   {"tail", "./Tail"},
                   {"eye1", "./Eye1"},
                   {"eye2", "./Eye2"},
                   {"camerablood", "/Camera/LensBlood"},
                   {"body", "./Body"}};
        // The offsets fit the capsule: its centre at y 0.8 and height of 1.6 put the bottom at y
        // 0, so both ground points sit 0.1 above the feet. The front check at z 0.32 lies just
        // outside the radius of 0.3.
        json children = json::array({
            {{"name", "GC1"}, {"position", {0, 0.1, 0}}},
            {{"name", "GC2"}, {"position", {0, 0.1, 0.2}}},
            {{"name", "Front"}, {"position", {0, 0.8, 0.32}}},
            {{"name", "Body"},
             {"components",
              json::array({{{"type", "SkinnedMeshRenderer"}, {"material", "materials/test_body"}}})}},
            {{"name", "Tail"}},
            {{"name", "Eye1"}},
            {{"name", "Eye2"}},
        });
        return {
            {"name", "Player"},
            {"tag", "Player"},
            {"layer", "Player"},
            {"components",
             json::array(
                 {{{"type", "Rigidbody"},
                   {"mass", 1},
                   {"constraints", {"FreezeRotation", "FreezePositionX"}}},
                  {{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.6}, {"center", {0, 0.8, 0}}},
                  {{"type", "AudioSource"}},
                  {{"type", "Animator"}, {"controller", "controllers/test_player"}},
                  pc})},
            {"children", children}};
    }

    // The camera stands 10 units to the side on x, while the character's frozen x keeps it in the
    // y-z plane. LensBlood starts inactive, so a test can tell when it is switched on.
    static json cameraNode() {
        return {{"name", "Camera"},
                {"tag", "MainCamera"},
                {"position", {10, 1, 0}},
                {"euler", {0, -90, 0}},
                {"components",
                 json::array({{{"type", "Camera"}, {"orthographic", true}}, {{"type", "CameraShaker"}}})},
                {"children", json::array({{{"name", "LensBlood"}, {"active", false}}})}};
    }

    // All three panels start inactive, which is what makes stepUntilActive() meaningful on them.
    static json hudNode() {
        return {{"name", "HUD"},
                {"components", json::array({{{"type", "controlsSetup"},
                                             {"pausemenu", "./Pause"},
                                             {"gameover", "./GameOver"},
                                             {"lvlcomp", "./Complete"}}})},
                {"children", json::array({{{"name", "Pause"}, {"active", false}},
                                          {{"name", "GameOver"}, {"active", false}},
                                          {{"name", "Complete"}, {"active", false}}})}};
    }

    // The PlayerController entry of the player node, to set fields before load().
    json& pcData() {
        for (auto& n : nodes)
            if (n["name"] == "Player")
                for (auto& c : n["components"])
                    if (c["type"] == "PlayerController") return c;
        throw std::logic_error("no player");
    }
    // The reference points straight at an element of nodes, so adding a node afterwards can leave
    // it dangling; finish with it first. An unknown name throws, so a misspelt one fails the test
    // at once.
    json& nodeData(const std::string& name) {
        for (auto& n : nodes)
            if (n["name"] == name) return n;
        throw std::logic_error("no node " + name);
    }
    void place(Vec3 p) { nodeData("Player")["position"] = {p.x, p.y, p.z}; }

    // Takes a copy of nodes, so edits made after this call don't reach the running level. Events
    // logged during loading and the two frames are already recorded when it returns.
    void load(const std::string& sceneName = "test") {
        tw->load(json{{"version", 1}, {"nodes", nodes}}, sceneName, 6);
        // At 60 frames a second the first frame runs no 0.02 s physics step; the second runs one, so contacts
        // with what the character starts in have been delivered.
        tw->step(2);
    }

    World& world() { return tw->world(); }
    // By tag: some deaths make the character a child of the trap.
    Node& player() { return *world().findWithTag("Player"); }
    // These accessors look the component up again at each call and dereference it unchecked, so
    // they need load() first and a node that carries the component.
    PlayerController& pc() { return *player().getComponent<PlayerController>(); }
    Rigidbody& rb() { return *player().getComponent<Rigidbody>(); }
    Animator& anm() { return *player().getComponent<Animator>(); }
    controlsSetup& hud() { return *tw->find("/HUD")->getComponent<controlsSetup>(); }
    Vec3 pos() { return player().position(); }
    bool facesLeft() {
        const float y = player().eulerAngles().y;
        // A yaw of 180 is left and 0 is right; exactly 90 and 270, side-on to the level, don't
        // count as left.
        return y > 90 && y < 270;
    }

    // A key pressed for one frame.
    void tap(int code) {
        // The release comes after the step, so the key is down for that whole frame and its
        // release is seen only by the next step.
        world().input().press(code);
        tw->step(1);
        world().input().release(code);
    }
    void hold(int code) { world().input().press(code); }
    void letgo(int code) { world().input().release(code); }

    // Empty details match any event of the category.
    int count(const std::string& category, const std::string& details = "") const {
        int n = 0;
        for (auto& [c, d] : events)
            if (c == category && (details.empty() || d == details)) ++n;
        return n;
    }
    // Game time of the first event of that category and details; -1 when there was none.
    double timeOf(const std::string& category, const std::string& details = "") const {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].first == category && (details.empty() || events[i].second == details))
                return eventTimes[i];
        return -1;
    }
    // Steps until the node at path is active (at most limit seconds); the game time then.
    double stepUntilActive(const std::string& path, double limit = 12) {
        // The default limit of 12 s allows 720 frames. If the node is already active no frame
        // runs, and if it never becomes active the time at the limit is returned without a
        // failure, so the caller has to check the result. The path must exist.
        for (int i = 0; i < static_cast<int>(limit * 60) && !tw->find(path)->activeSelf(); ++i) tw->step(1);
        return world().time().time();
    }

    // Declared first so that it is constructed before the world and destroyed after it.
    StoreSandbox sandbox;
    std::unique_ptr<TestWorld> tw;
    json nodes;
    std::vector<std::pair<std::string, std::string>> events;
    std::vector<double> eventTimes;  // game time of each event
};

}  // namespace gloam::test
