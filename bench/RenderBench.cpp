// The frame at 1280x720 into the software surface: a level-like view of 400 primitives with about 200
// particles alive and 30 UI text labels over it. Goal: 200 frames per second or more.
//   gloam_bench --benchmark_filter=Render
// GLOAM_RENDER_SHOT=FILE saves the benchmark's frame as a PNG (the look of the silhouette style).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>

#include "app/EngineSetup.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace gloam {
namespace {

using nlohmann::json;

// The size goes into the renderer's own "size" field and the node keeps no scale, unlike shape(),
// which scales the node. The json arguments take plain brace lists: three numbers in braces become
// a json array.
json box(const std::string& name, json pos, json size, const std::string& mat, json euler = {0, 0, 0}) {
    // Each brace level matters here: a list of pairs that start with a string becomes a json
    // object, and the extra level around it makes "components" an array holding one object.
    return {{"name", name},
            {"position", pos},
            {"euler", euler},
            {"components", {{{"type", "MeshRenderer"}, {"mesh", "Box"}, {"size", size}, {"material", mat}}}}};
}

// For meshes without a "size" field: the node's scale gives the dimensions. There is no rotation
// argument, so a tilted piece has to go through box() or be written out.
json shape(const std::string& name, const std::string& mesh, json pos, json scale, const std::string& mat) {
    return {{"name", name},
            {"position", pos},
            {"scale", scale},
            {"components", {{{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", mat}}}}};
}

// The number alive settles near rate times life while that stays under maxParticles. A flame with
// rate 55 and life 0.9 holds about 50, well below the cap of 120; raising either value far enough
// would make the cap decide the load instead.
json particles(const std::string& name, json pos, const std::string& mat, float rate, float life, float speed,
               float size, float gravity, json colour, json gradient) {
    return {{"name", name},
            {"position", pos},
            {"euler", {-90, 0, 0}},  // forward turned to +y: they rise
            {"components",
             {{{"type", "ParticleSystem"},
               {"material", mat},
               {"emissionRate", rate},
               {"startLifetime", life},
               {"startSpeed", speed},
               {"startSize", size},
               {"gravityModifier", gravity},
               {"startColor", colour},
               {"colorOverLifetime", gradient},
               {"shapeRadius", 0.15},
               {"shapeAngle", 15},
               {"maxParticles", 120}}}}};
}

// A twilight graveyard: sky, moon, hills and ruins in the fog, ground, a wall with a ladder, crates, spikes,
// acid, torches, a zombie and the devil burning away.
json benchScene() {
    json n = json::array();
    // Counts mesh nodes only; camera, lights, settings, particle systems and the HUD are pushed
    // straight into n and stay out of it. The props placed by hand come to 121, so the tuft loop
    // at the end adds 279. A new prop made through add() therefore replaces a tuft and the total
    // stays at 400.
    int count = 0;
    // Use this for a node with one renderer. A node pushed directly with renderers in its children
    // needs count raised by hand, as for the devil and the zombie, or the tuft loop overshoots
    // 400.
    auto add = [&](json node) {
        n.push_back(std::move(node));
        ++count;
    };
    // The yaw of -90 turns the view towards -x, so x is depth, z runs across the picture and y is
    // up. The projection is orthographic: moving a prop along x changes its fog and what it
    // covers, not its size on screen.
    n.push_back({{"name", "Cam"},
                 {"tag", "MainCamera"},
                 {"position", {20, 1.5, 0}},
                 {"euler", {0, -90, 0}},
                 {"components",
                  {{{"type", "Camera"},
                    {"orthographic", true},
                    {"orthographicSize", 6},
                    {"skyTopColor", {0.06, 0.06, 0.17}},
                    {"skyBottomColor", {0.85, 0.45, 0.32}}}}}});
    // With the camera at x = 20, depth is 20 - x. Props near x = 0 lie at about 20, before the fog
    // starts; the towers at x = -28 lie at 48, or (48 - 22) / 98 = 27% of the way through the
    // range, and the hills at x = -70 lie at 90, or 69%.
    n.push_back({{"name", "Env"},
                 {"components",
                  {{{"type", "RenderSettings"},
                    {"fog", true},
                    {"fogMode", "Linear"},
                    {"fogStartDistance", 22},
                    {"fogEndDistance", 120},
                    {"fogColor", {0.62, 0.36, 0.36}},
                    {"ambientLight", {0.28, 0.26, 0.4}},
                    {"customReflection", "materials/probe_dusk"}}}}});
    n.push_back({{"name", "Volume"},
                 {"components",
                  {{{"type", "PostProcessVolume"},
                    {"profile",
                     {{"bloom", {{"intensity", 1.2}, {"skipIterations", 2}}},
                      {"colorAdjustments", {{"saturation", 10}, {"contrast", 8}}}}}}}}});
    n.push_back(
        {{"name", "Sun"},
         {"euler", {25, 140, 0}},
         {"components",
          {{{"type", "Light"}, {"color", {1, 0.72, 0.55}}, {"intensity", 0.9}, {"shadows", "Soft"}}}}});

    // At depth 115 the moon is the farthest prop, still short of the fog's end at 120.
    add(shape("Moon", "Sphere", {-95, 7.5, 9}, {4.5, 4.5, 4.5}, "materials/moon"));
    for (int i = 0; i < 4; ++i)  // far hills
        add(shape("Hill" + std::to_string(i), "Sphere", {-70, -7.5 + (i % 2), -21 + i * 14},
                  {16, 8 + 2 * (i % 2), 9}, "materials/hills_far"));
    for (int i = 0; i < 10; ++i) {  // ruined towers in the middle distance
        // The remainder gives the heights 3, 5, 7, 4, 6 and then repeats, an uneven skyline that
        // is the same in each run. Fixed formulas in place of random numbers keep the measured
        // load comparable.
        const float z = -20 + i * 4.5f, h = 3.0f + static_cast<float>((i * 7) % 5);
        // A box is placed by its centre, so half the height is added to -3 to keep the foot at y =
        // -3 whatever h is.
        add(box("Tower" + std::to_string(i), {-28, -3 + h / 2, z}, {2, h, 1.6}, "materials/stone_far"));
        add(shape("Roof" + std::to_string(i), "Cylinder", {-28, -3 + h + 0.6, z}, {1.9, 0.6, 1.9},
                  "materials/stone_far"));
    }
    for (int i = 0; i < 14; ++i) {  // gravestones, leaning a little
        // The i % 3 term shifts stones by 0, 0.4 or 0.8 to break the even spacing of 1.9; heights
        // cycle through 0.7, 0.85, 1.0 and 1.15.
        const float z = -13 + i * 1.9f + 0.4f * static_cast<float>(i % 3),
                    h = 0.7f + 0.15f * static_cast<float>(i % 4);
        // Gives -12, -6, 0, 6 and 12 degrees in turn. The turn is about z, the axis across the
        // picture, so the stones tip towards or away from the camera.
        const json lean = {0, 0, 6.0 * ((i % 5) - 2)};
        add(box("Grave" + std::to_string(i), {-6, -3 + h / 2, z}, {0.3, h, 0.6}, "materials/stone", lean));
        add(shape("GraveTop" + std::to_string(i), "Cylinder", {-6, -3 + h, z}, {0.3, 0.15, 0.6},
                  "materials/stone"));
    }
    for (int i = 0; i < 14; ++i) {  // ground tiles with a mossy top
        const float z = -13 + i * 2.0f;
        // Tile 9 would be centred at z = -13 + 18 = 5, which is where the pit and its acid go.
        // Moving the pit means changing this index as well.
        if (i == 9) continue;  // the acid pit
        add(box("Ground" + std::to_string(i), {0, -4, z}, {3, 2, 2}, "materials/ground"));
        // The moss spans y -3.01 to -2.89, sinking slightly into the tile's top at -3, and its
        // front at x = 1.55 stands 0.05 before the tile's front. This keeps the two from having
        // faces in the same plane.
        add(box("Moss" + std::to_string(i), {0.1, -2.95, z}, {2.9, 0.12, 2}, "materials/ground_top"));
    }
    add(box("AcidPit", {0, -4.6, 5}, {3, 0.8, 2}, "materials/ground"));
    // Spans y -4.2 to -3.0, so it rests on the pit floor's top and its surface is level with the
    // ground tiles.
    add(box("Acid", {0.2, -3.6, 5}, {2.6, 1.2, 2}, "materials/acid"));
    for (int i = 0; i < 4; ++i)  // the wall
        add(box("Wall" + std::to_string(i), {0, -1.25 + i * 1.5, -10.5}, {2.5, 1.5, 2}, "materials/stone"));
    add(box("LadderL", {1.3, 0.3, -8.9}, {0.15, 6.6, 0.12}, "materials/ladder"));
    add(box("LadderR", {1.3, 0.3, -8.1}, {0.15, 6.6, 0.12}, "materials/ladder"));
    // Rungs are 0.8 wide about z = -8.5, reaching exactly to the rails' centres at -8.9 and -8.1.
    for (int i = 0; i < 11; ++i)
        add(box("Rung" + std::to_string(i), {1.3, -2.6 + i * 0.58, -8.5}, {0.12, 0.1, 0.8},
                "materials/ladder"));
    for (int i = 0; i < 3; ++i) {  // crates with braces
        // The third crate stands on the other two: -1.25 is one crate height, 1.1, above -2.35,
        // and its z of -3.85 is midway between -4.5 and -3.2. The z computed here is unused for
        // it.
        const float z = -4.5f + i * 1.3f, y = i == 2 ? -1.25f : -2.35f;
        add(box("Crate" + std::to_string(i), {0.4, y, i == 2 ? -3.85f : z}, {1.1, 1.1, 1.1},
                "materials/wood"));
        // The crate's front face is at x = 0.4 + 0.55 = 0.95, so a thin bar centred at 1.0 lies
        // just before it; turning 45 degrees about x sets it diagonally across that face.
        add(box("Brace" + std::to_string(i), {1.0, y, i == 2 ? -3.85f : z}, {0.05, 0.2, 1.25},
                "materials/wood_dark", {45, 0, 0}));
    }
    // A pyramid: vertices 0 to 3 are the base corners and 4 is the tip. The first four triangles
    // are the sides and the last two the base. They share one winding direction, so keep the index
    // order when editing.
    const json spike = {
        {"vertices", {{-0.2, 0, -0.2}, {0.2, 0, -0.2}, {0.2, 0, 0.2}, {-0.2, 0, 0.2}, {0, 0.7, 0}}},
        {"triangles", {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 2, 1, 0, 3, 2}}};
    // The step of 0.4 equals the spike's base width, so neighbours touch. Their feet at y = -2.9
    // meet the top of SpikeBase.
    for (int i = 0; i < 8; ++i)
        add({{"name", "Spike" + std::to_string(i)},
             {"position", {0.6, -2.9, 7.2 + i * 0.4}},
             {"components",
              {{{"type", "MeshRenderer"},
                {"mesh", "Custom"},
                {"meshData", spike},
                {"material", "materials/metal"}}}}});
    add(box("SpikeBase", {0.6, -2.95, 8.6}, {0.6, 0.1, 3.4}, "materials/hazard"));

    // The devil: body, head, horns, tail, glowing eyes; its body burns away.
    n.push_back(
        {{"name", "Devil"},
         {"position", {0.5, -1.9, 1.5}},
         {"children",
          {{{"name", "Body"},
            {"components",
             {{{"type", "SkinnedMeshRenderer"},
               {"mesh", "Capsule"},
               {"size", {0.5, 0.45, 0.45}},
               {"material", "materials/burnt"},
               {"parts",
                {{{"shape", "Sphere"}, {"position", {0, 0.78, 0.05}}, {"scale", {0.55, 0.5, 0.55}}},
                 {{"shape", "Box"},
                  {"position", {0, 1.05, -0.15}},
                  {"rotation", {-30, 0, 0}},
                  {"scale", {0.08, 0.3, 0.08}}},
                 {{"shape", "Box"},
                  {"position", {0, 1.05, 0.25}},
                  {"rotation", {30, 0, 0}},
                  {"scale", {0.08, 0.3, 0.08}}},
                 {{"shape", "Box"}, {"position", {0, -0.6, -0.12}}, {"scale", {0.14, 0.35, 0.14}}},
                 {{"shape", "Box"}, {"position", {0, -0.6, 0.12}}, {"scale", {0.14, 0.35, 0.14}}}}}}}}},
           {{"name", "Tail"},
            {"position", {0, -0.2, -0.45}},
            {"euler", {-60, 0, 0}},
            {"components",
             {{{"type", "MeshRenderer"},
               {"mesh", "Box"},
               {"size", {0.06, 0.06, 0.7}},
               {"material", "materials/devil"}}}}},
           {{"name", "Eye1"},
            {"position", {0.25, 0.82, 0.0}},
            {"scale", {0.09, 0.09, 0.09}},
            {"components",
             {{{"type", "MeshRenderer"}, {"mesh", "Sphere"}, {"material", "materials/eye_glow"}}}}},
           {{"name", "Eye2"},
            {"position", {0.25, 0.82, 0.18}},
            {"scale", {0.09, 0.09, 0.09}},
            {"components",
             {{{"type", "MeshRenderer"}, {"mesh", "Sphere"}, {"material", "materials/eye_glow"}}}}}}}});
    // One for each child with a renderer: Body, Tail, Eye1 and Eye2. The root draws nothing, and
    // the shapes listed in the body's "parts" are not counted separately.
    count += 4;
    // The root carries only the position; the children's positions are relative to it, so moving
    // the root moves body and eye together.
    n.push_back(
        {{"name", "Zombie"},
         {"position", {0.2, -1.85, -1.5}},
         {"children",
          {{{"name", "ZBody"},
            {"components",
             {{{"type", "MeshRenderer"},
               {"mesh", "Capsule"},
               {"size", {0.55, 0.55, 0.5}},
               {"material", "materials/zombie"},
               {"parts",
                {{{"shape", "Sphere"}, {"position", {0, 0.85, 0.1}}, {"scale", {0.45, 0.45, 0.45}}},
                 {{"shape", "Box"},
                  {"position", {0, 0.3, 0.45}},
                  {"rotation", {80, 0, 0}},
                  {"scale", {0.12, 0.6, 0.12}}}}}}}}},
           {{"name", "ZEye"},
            {"position", {0.22, 0.9, 0.2}},
            {"scale", {0.07, 0.07, 0.07}},
            {"components",
             {{{"type", "MeshRenderer"}, {"mesh", "Sphere"}, {"material", "materials/zombie_eye"}}}}}}}});
    // ZBody and ZEye.
    count += 2;
    for (int t = 0; t < 2; ++t) {  // torches: a post, a flame, a light
        const float z = t == 0 ? -6.5f : 10.5f;
        add(box("Post" + std::to_string(t), {0.3, -2.0, z}, {0.15, 1.8, 0.15}, "materials/wood_dark"));
        // The light sits at x = 1.5, nearer the camera than the post at 0.3, so it falls on the
        // sides that are in view.
        n.push_back({{"name", "TorchLight" + std::to_string(t)},
                     {"position", {1.5, -0.8, z}},
                     {"components",
                      {{{"type", "Light"},
                        {"lightType", "Point"},
                        {"color", {1, 0.55, 0.2}},
                        {"range", 5},
                        {"intensity", 1.4}}}}});
        // The colour keys are pairs of time and colour. As they begin with a number, not a string,
        // they stay nested arrays and do not turn into an object. Alpha runs from 1 to 0, so a
        // particle fades out before it is removed.
        n.push_back(particles("Flame" + std::to_string(t), {0.4, -1.05, z}, "materials/fire", 55, 0.9, 1.2,
                              0.22, -0.05, {1, 0.8, 0.4, 1},
                              {{0, {1, 0.9, 0.5, 1}}, {1, {0.6, 0.1, 0.0, 0}}}));
    }
    // Starts at the acid's surface, y = -3.0. The empty array gives no colour keys.
    n.push_back(particles("Bubbles", {0.6, -3.0, 5}, "materials/acid", 30, 1.2, 0.6, 0.12, -0.02,
                          {0.6, 1, 0.4, 0.9}, json::array()));
    n.push_back(particles("Embers", {0.6, -1.6, 1.5}, "materials/spark", 30, 1.0, 1.5, 0.08, -0.1,
                          {1, 0.6, 0.2, 1}, {{0, {1, 1, 1, 1}}, {1, {1, 0.3, 0, 0}}}));
    // Distant grass tufts fill up to 400 primitives.
    for (int i = 0; count < 400; ++i)
        add(box("Tuft" + std::to_string(i),
                {-10.0 - (i % 5) * 3.0, -3.0 + (i % 3) * 0.2, -24 + (i * 0.37) - 48 * (i / 130)},
                {0.2, 0.6 + (i % 4) * 0.2, 0.08}, "materials/ground_top", {0, 0, 8.0 * ((i % 5) - 2)}));
    // 30 labels of the HUD and its pop-ups, drawn by the UI over the 3D pass (when the UI is part of the
    // build).
    if (Registry::instance().find("Text")) {
        json labels = json::array();
        // Three columns and ten rows from the top left corner, where y is negative going down. The
        // steps of 420 and 34 exceed the label size of 400 by 32, so labels do not overlap; the
        // last, i = 29, is at (860, -326).
        for (int i = 0; i < 30; ++i)
            labels.push_back(
                {{"name", "Label" + std::to_string(i)},
                 {"components",
                  {{{"type", "RectTransform"},
                    {"anchorMin", {0, 1}},
                    {"anchorMax", {0, 1}},
                    {"pivot", {0, 1}},
                    {"anchoredPosition", {20 + (i % 3) * 420, -20 - (i / 3) * 34}},
                    {"sizeDelta", {400, 32}}},
                   {{"type", "Text"},
                    {"text", "Checkpoint " + std::to_string(i) + " - coins x" + std::to_string(i * 7)},
                    {"fontSize", 22},
                    {"color", {1, 0.95, 0.85, 1}}}}}});
        n.push_back({{"name", "HUD"}, {"components", {{{"type", "Canvas"}}}}, {"children", labels}});
    }
    return {{"version", 1}, {"nodes", n}};
}

struct BenchWorld {
    // The comma expression runs registerAllTypes() before the World is constructed. Registration
    // must also come before benchScene(), whose lookup of "Text" decides whether the labels are
    // added.
    BenchWorld() : world((registerAllTypes(), Assets::defaultRoot())) {
        installEngineSystems(world, EngineOptions{});
        world.scenes().loadSceneJson(benchScene(), "bench", -1);
        // 90 steps are 1.5 seconds, longer than the longest particle life of 1.2, so by then
        // particles die as well as appear. A longer life in the scene needs more steps here.
        for (int i = 0; i < 90; ++i) world.frame(1.0 / 60.0);  // particles reach their steady state
        rs = world.system<RenderSystem>();
        // The devil is half burnt away, so the frame shows the dissolve too.
        if (Node* body = world.find("/Devil/Body"))
            if (auto* m = body->getComponent<MeshRenderer>()) m->material()->setFloat("value", 0.35f);
        // Draws once more so that the changed material value is in the picture before it may be
        // saved.
        world.frame(1.0 / 60.0);
        // Runs for each BenchWorld, so with the variable set both benchmarks write to the same
        // path. It happens in setup, outside the timed loops.
        if (const char* shot = std::getenv("GLOAM_RENDER_SHOT")) rs->display()->savePng(shot);
    }
    World world;
    // Borrowed from world, so use it only while this object lives.
    RenderSystem* rs = nullptr;
};

void BM_RenderFrame3D(benchmark::State& state) {
    BenchWorld b;
    for (auto _ : state) {
        // Only the drawing is repeated. The world does not advance, so each iteration draws the
        // same particles in the same places.
        b.rs->render(b.world);
    }
    // These values describe the last frame drawn, not a sum over the iterations.
    state.counters["items"] = static_cast<double>(b.rs->lastFrame().items);
    state.counters["rects"] = static_cast<double>(b.rs->lastFrame().rects);
    state.counters["polyPx"] = b.rs->lastFrame().polygonPixels;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// In milliseconds, the goal of 200 frames per second reads as 5 ms.
BENCHMARK(BM_RenderFrame3D)->Unit(benchmark::kMillisecond);

// The whole frame: simulation, particles, the 3D pass and whatever the UI system draws on top.
void BM_RenderWorldFrame(benchmark::State& state) {
    BenchWorld b;
    for (auto _ : state) {
        // The step is fixed and not taken from the clock, so a slow machine simulates the same
        // frames as a fast one.
        b.world.frame(1.0 / 60.0);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderWorldFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gloam
