// The story scenes: the cost of typing a dialogue line, and each story scene drawn whole.
//   gloam_bench --benchmark_filter=Story
// BM_StoryDialogueTyping: one iteration is one typing step of the prologue's dialogue box (the box's frame
// step, the routine, the line's new prefix) plus the re-layout of the line's text that drawing the changed
// text costs; the whole world's frame runs without drawing, so the figure is an upper bound. Goal: under
// 0.1 ms of CPU a step. BM_StorySceneDrawn: frames of the prologue (5), the top of the spire (11, walked
// by its recorded playthrough) and the planet (12, its cutscene from the swing through the nova and the
// shattered planet to the end panel, then again) drawn into the 1280x720 software frame. Goal: 400 frames a
// second or more.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>

#include "BenchData.h"
#include "engine/core/Node.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"
#include "story/dialoguesystem.h"

namespace gloam {
namespace {

std::unique_ptr<World> storyWorld(int scene, bool draw, const char* replay = nullptr) {
    bench::useDataFolder();
    const GameSettings game = GameSettings::load(Assets::defaultRoot());
    bench::enterMainMenu(game);
    preferences().setString("Language", "English");
    auto world = bench::gameWorld(game, draw);
    if (replay) world->input().addBackend(std::make_unique<ScriptedInput>(ScriptedInput::fromFile(replay)));
    world->scenes().loadSceneNow(scene);
    return world;
}

void BM_StoryDialogueTyping(benchmark::State& state) {
    auto world = storyWorld(5, false);
    dialoguesystem& box = *world->find("/Dialogue")->getComponent<dialoguesystem>();
    Node& next = *world->find("/Dialogue/Box/Next");
    const Text& content = *world->find("/Dialogue/Box/Content")->getComponent<Text>();
    // Past the still and the fade: the box is open and typing.
    for (int i = 0; i < 8 * 60; ++i) world->frame(bench::kFrame);
    const TextSpec layout{"", 28, FontStyle::Normal, TextAnchor::UpperLeft, 860};
    for (auto _ : state) {
        // A frame 0.04 s long is one typing step.
        world->frame(0.04);
        TextSpec request = layout;
        request.text = content.text;
        SDL_Surface* glyphs = FontLibrary::instance().render(request);
        benchmark::DoNotOptimize(glyphs);
        if (glyphs) SDL_FreeSurface(glyphs);
        if (next.activeSelf()) {
            state.PauseTiming();
            if (box.curtextno >= static_cast<int>(box.sceneDialogues[0].Batch.size())) box.curtextno = 0;
            box.nextline();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_StoryDialogueTyping)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_StorySceneDrawn(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const char* replay = scene == 11 ? GLOAM_SOURCE_DIR "/tests/scenes/choice_no.txt" : nullptr;
    // The planet's cutscene stays on its end panel: it starts again a little after the panel shows.
    const int64_t runFrames = scene == 12 ? 16 * 60 : -1;
    auto world = storyWorld(scene, true, replay);
    int64_t frames = 0, inRun = 0;
    for (auto _ : state) {
        world->frame(bench::kFrame);
        ++frames;
        if (world->scenes().activeSceneIndex() != scene || ++inRun == runFrames) {
            state.PauseTiming();
            world = storyWorld(scene, true, replay);
            inRun = 0;
            state.ResumeTiming();
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StorySceneDrawn)->Arg(5)->Arg(11)->Arg(12)->Unit(benchmark::kMillisecond)->MinTime(10.0);

}  // namespace
}  // namespace gloam
