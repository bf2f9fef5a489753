// A level's worth of animation: 50 animated characters, each with a three-state controller keying six child
// transforms, a walk-cycle event and parameters changed by game code every few frames.
#include <benchmark/benchmark.h>

#include <string>

#include "app/EngineSetup.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"

using namespace gloam;
using nlohmann::json;

namespace {

// Animated characters are built from JSON held in memory, and the cost of advancing them one frame
// at a time is measured. AnimLevel stores the controller, loads a scene whose nodes refer to it,
// and keeps the resulting animators. Before each measured step, drive changes their parameters, so
// the state machines keep switching instead of looping one clip. The walk clip's events call
// footstep on the component beside each animator, and the first benchmark turns those totals into
// a rate that proves the clips ran.
struct BenchFootsteps : Component {
    int steps = 0;
    static void reflect(Reflector<BenchFootsteps>& r) { r.method("footstep", &BenchFootsteps::footstep); }
    void footstep(int foot) { steps += foot; }
};

// Three keys swing the limb to the opposite angle at half time and back. The first and last keys
// are equal, so a looping clip wraps without a jump: length 0.8 gives keys at 0, 0.4 and 0.8.
json limbTrack(const char* path, float swing, float length) {
    return {{"path", path},
            {"property", "euler"},
            {"keys", {{0, {swing, 0, 0}}, {length / 2, {-swing, 0, 0}}, {length, {swing, 0, 0}}}}};
}

json controller() {
    json idle{{"length", 1.0}, {"loop", true}, {"tracks", json::array()}};
    json walk{{"length", 0.8}, {"loop", true}, {"tracks", json::array()}};
    for (const char* limb : {"ArmL", "ArmR", "LegL", "LegR", "Head"}) {
        idle["tracks"].push_back(limbTrack(limb, 3, 1.0f));
        walk["tracks"].push_back(limbTrack(limb, 30, 0.8f));
    }
    idle["tracks"].push_back({{"path", "Body"},
                              {"property", "position"},
                              {"keys", {{0, {0, 0, 0}}, {0.5, {0, 0.05, 0}}, {1, {0, 0, 0}}}}});
    walk["tracks"].push_back(
        {{"path", "Body"},
         {"property", "position"},
         {"keys",
          {{0, {0, 0, 0}}, {0.2, {0, 0.1, 0}}, {0.4, {0, 0, 0}}, {0.6, {0, 0.1, 0}}, {0.8, {0, 0, 0}}}}});
    // Both events carry 1, which footstep adds to its total, so steps counts deliveries. Their
    // times match the two peaks of the Body track.
    walk["events"] = {{{"time", 0.2}, {"method", "footstep"}, {"arg", 1}},
                      {{"time", 0.6}, {"method", "footstep"}, {"arg", 1}}};
    // The copy is taken after the events are added, so they must be erased here; otherwise jumps
    // would count as footsteps too.
    json jump = walk;
    jump["loop"] = false;
    jump.erase("events");
    // Conditions are spelled with json::array because a braced list of pairs that start with a
    // string, such as walk and If, would become a JSON object. Idle needs both walk and a speed
    // above 0.1 to leave.
    return {{"parameters",
             {{{"name", "walk"}, {"type", "bool"}},
              {{"name", "speed"}, {"type", "float"}},
              {{"name", "jump"}, {"type", "trigger"}}}},
            {"clips", {{"idle", idle}, {"walk", walk}, {"jump", jump}}},
            {"states",
             {{{"name", "Idle"},
               {"clip", "idle"},
               {"transitions",
                {{{"to", "Walk"},
                  {"conditions",
                   json::array({json::array({"walk", "If"}), json::array({"speed", "Greater", 0.1})})}}}}},
              {{"name", "Walk"},
               {"clip", "walk"},
               {"transitions",
                {{{"to", "Idle"}, {"conditions", json::array({json::array({"walk", "IfNot"})})}}}}},
              {{"name", "Jump"}, {"clip", "jump"}, {"transitions", {{{"to", "Idle"}, {"exitTime", 1}}}}}}},
            {"anyState", {{{"to", "Jump"}, {"conditions", json::array({json::array({"jump", "If"})})}}}}};
}

struct AnimLevel {
    World world;
    std::vector<Animator*> animators;

    explicit AnimLevel(int count) {
        // Types are registered before the scene loads, since its nodes name their components by
        // string. Each benchmark run builds a new level, so registration repeats within one
        // process.
        registerAllTypes();
        Registry::instance().add<BenchFootsteps>("BenchFootsteps");
        installAnimation(world);
        world.assets().putJson("controllers/bench", controller());
        json nodes = json::array();
        for (int i = 0; i < count; ++i) {
            json children = json::array();
            // These names must match the track paths in controller().
            for (const char* limb : {"Body", "ArmL", "ArmR", "LegL", "LegR", "Head"})
                children.push_back({{"name", limb}});
            nodes.push_back({{"name", "Zombie" + std::to_string(i)},
                             {"position", {0, 0, i * 2.0}},
                             {"components",
                              {{{"type", "Animator"}, {"controller", "controllers/bench"}},
                               {{"type", "BenchFootsteps"}}}},
                             {"children", children}});
        }
        world.scenes().loadSceneJson({{"version", 1}, {"nodes", nodes}}, "bench");
        animators = world.findObjectsOfType<Animator>();
    }

    // What game code does between frames: a few characters start or stop walking, one jumps now and then.
    void drive(long frame) {
        // Adding the index staggers the changes: with 50 animators, frame 0 toggles numbers 0 and
        // 45, and frame 44 toggles 1 and 46. At 60 frames a second, 45 frames last 0.75 s, long
        // enough to pass both footstep times.
        for (size_t i = 0; i < animators.size(); ++i) {
            if ((frame + static_cast<long>(i)) % 45 == 0) {
                const bool walking = !animators[i]->getBool("walk");
                animators[i]->setBool("walk", walking);
                animators[i]->setFloat("speed", walking ? 1.0f : 0.0f);
            }
            if ((frame + static_cast<long>(i)) % 240 == 0) animators[i]->setTrigger("jump");
        }
    }
};

// The animation system's share of a frame.
void BM_AnimatorsPerFrame(benchmark::State& state) {
    AnimLevel level(static_cast<int>(state.range(0)));
    AnimationSystem* system = level.world.system<AnimationSystem>();
    long frame = 0;
    for (auto _ : state) {
        // The parameter changes are timed along with the update.
        level.drive(frame++);
        system->frameUpdate(level.world, 1.0f / 60.0f);
    }
    state.counters["animators"] = static_cast<double>(level.animators.size());
    // Footstep events delivered per frame: shows the walk states are really entered and their events fire.
    int steps = 0;
    for (Animator* a : level.animators) steps += a->node().getComponent<BenchFootsteps>()->steps;
    // The postfix increment leaves frame equal to the number of iterations run.
    state.counters["events/frame"] = static_cast<double>(steps) / static_cast<double>(frame);
}
BENCHMARK(BM_AnimatorsPerFrame)->Arg(50)->Unit(benchmark::kMicrosecond);

// A whole world frame with only animation installed, for the per-frame cost around it.
void BM_WorldFrameWithAnimators(benchmark::State& state) {
    AnimLevel level(static_cast<int>(state.range(0)));
    long frame = 0;
    for (auto _ : state) {
        // The same drive sequence as above keeps the two timings comparable.
        level.drive(frame++);
        level.world.frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_WorldFrameWithAnimators)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
