// UI frame cost: 30 text labels (all ten languages) and 20 images (flat, rounded, filled, radial) laid out,
// hit-tested and drawn per frame into a 1280 x 720 frame, as the menus and the HUD do. Texts are
// cached, so the steady frame draws glyph images; the "changing" run re-renders five labels every frame (a
// coin counter, a typing dialogue line) to show what a text change costs.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "app/EngineSetup.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Raster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace gloam {
namespace {

const char* kWords[] = {"Choose your language",    "Kies je taal",         "Wähle deine Sprache",
                        "Elige tu idioma",         "Scegli la tua lingua", "Escolha o seu idioma",
                        "Choisissez votre langue", "Выберите язык",        "选择语言",
                        "언어를 선택하세요"};

nlohmann::json rect(float x, float y, float w, float h) {
    return {{"type", "RectTransform"}, {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
}

nlohmann::json menuScene() {
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < 20; ++i) {
        nlohmann::json image = {{"type", "Image"}, {"color", {0.2 + 0.03 * i, 0.2, 0.35, 0.9}}};
        if (i % 4 == 1) image["cornerRadius"] = 16;
        if (i % 4 == 2) image["fillMethod"] = "Horizontal", image["fillAmount"] = 0.6;
        if (i % 4 == 3) image["fillMethod"] = "Radial360", image["fillAmount"] = 0.7;
        children.push_back(
            {{"name", "Image" + std::to_string(i)},
             {"components", {rect(-540.0f + (i % 5) * 270.0f, 250.0f - (i / 5) * 130.0f, 240, 110), image}}});
    }
    for (int i = 0; i < 30; ++i) {
        nlohmann::json text = {{"type", "Text"},
                               {"text", kWords[i % 10]},
                               {"fontSize", 18 + (i % 3) * 6},
                               {"alignment", "MiddleCenter"},
                               {"color", {1, 1, 1}}};
        children.push_back(
            {{"name", "Label" + std::to_string(i)},
             {"components", {rect(-500.0f + (i % 6) * 200.0f, 300.0f - (i / 6) * 120.0f, 190, 60), text}}});
    }
    return {
        {"version", 1},
        {"nodes", {{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", children}}}}};
}

struct Bench {
    RasterBuffer frameBuffer{1280, 720};
    std::unique_ptr<World> world;
    UiSystem* ui = nullptr;
    Bench() {
        registerAllTypes();
        world = std::make_unique<World>();
        ui = &installUi(*world, {1280, 720});
        ui->setTarget(&frameBuffer.raster());
        world->scenes().loadSceneJson(menuScene(), "bench");
    }
    ~Bench() { world.reset(); }
    void frame() {
        frameBuffer.raster().clear(SDL_Color{10, 8, 16, 255});
        world->frame(1.0 / 60.0);
    }
};

void BM_UiMenuFrame(benchmark::State& state) {
    Bench b;
    b.frame();  // the first frame renders every text once
    for (auto _ : state) b.frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UiMenuFrame)->Unit(benchmark::kMillisecond);

void BM_UiMenuFrameChangingText(benchmark::State& state) {
    Bench b;
    std::vector<Text*> labels;
    for (int i = 0; i < 5; ++i)
        labels.push_back(b.world->find("/Canvas/Label" + std::to_string(i))->getComponent<Text>());
    int n = 0;
    for (auto _ : state) {
        for (Text* t : labels) t->text = std::to_string(n) + "x";
        ++n;
        b.frame();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UiMenuFrameChangingText)->Unit(benchmark::kMillisecond);

// A full-screen rounded panel fading in and out, as the pause menu and the fader do: a new opacity every
// frame.
void BM_UiFadingPanelFrame(benchmark::State& state) {
    registerAllTypes();
    RasterBuffer frameBuffer{1280, 720};
    World world;
    UiSystem& ui = installUi(world, {1280, 720});
    ui.setTarget(&frameBuffer.raster());
    world.scenes().loadSceneJson(
        {{"version", 1},
         {"nodes",
          {{{"name", "Canvas"},
            {"components", {{{"type", "Canvas"}}}},
            {"children",
             {{{"name", "Panel"},
               {"components",
                {rect(0, 0, 1280, 720),
                 {{"type", "Image"}, {"color", {0.1, 0.1, 0.2, 1}}, {"cornerRadius", 24}}}}}}}}}}},
        "bench");
    auto* panel = world.find("/Canvas/Panel")->getComponent<Image>();
    int n = 0;
    for (auto _ : state) {
        panel->color.a = static_cast<float>(n++ % 120) / 119.0f;
        frameBuffer.raster().clear(SDL_Color{10, 8, 16, 255});
        world.frame(1.0 / 60.0);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UiFadingPanelFrame)->Unit(benchmark::kMillisecond);

// What a level's HUD draws every frame over the picture: the on-screen controls' five translucent circles
// (the knob over its joystick ring), or the witch's stage glow, a small texture stretched over the screen.
struct HudBench {
    RasterBuffer frameBuffer{1280, 720};
    World world;
    explicit HudBench(const nlohmann::json& children) {
        registerAllTypes();
        UiSystem& ui = installUi(world, {1280, 720});
        ui.setTarget(&frameBuffer.raster());
        world.scenes().loadSceneJson(
            {{"version", 1},
             {"nodes",
              {{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", children}}}}},
            "bench");
    }
    // The frame is cleared once only: blending costs the same whatever is under it, and a clear of the whole
    // frame would cost as much as what is measured.
    void run(benchmark::State& state) {
        frameBuffer.raster().clear(SDL_Color{10, 8, 16, 255});
        for (auto _ : state) world.frame(1.0 / 60.0);
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
};

void BM_UiTouchControlsFrame(benchmark::State& state) {
    nlohmann::json circles = nlohmann::json::array();
    const float controls[][3] = {
        {-380, -150, 300}, {-380, -150, 200}, {490, -185, 190}, {260, -225, 150}, {550, 280, 110}};
    for (const auto& c : controls)
        circles.push_back({{"name", "Control" + std::to_string(circles.size())},
                           {"components",
                            {rect(c[0], c[1], c[2], c[2]),
                             {{"type", "Image"}, {"color", {1, 1, 1, 0.6}}, {"cornerRadius", c[2] / 2}}}}});
    HudBench(circles).run(state);
}
BENCHMARK(BM_UiTouchControlsFrame)->Unit(benchmark::kMicrosecond);

void BM_UiGlowFrameFrame(benchmark::State& state) {
    const nlohmann::json glow = {
        {"name", "Glow"},
        {"components",
         {rect(0, 0, 1357, 763),
          {{"type", "RawImage"}, {"texture", "textures/glowframe.png"}, {"color", {1, 0, 0, 1}}}}}};
    HudBench(nlohmann::json::array({glow})).run(state);
}
BENCHMARK(BM_UiGlowFrameFrame)->Unit(benchmark::kMicrosecond);

void BM_UiFirstFrame(benchmark::State& state) {
    // Scene load plus the first frame, fonts already open: what a menu costs to appear.
    Bench warm;
    warm.frame();
    for (auto _ : state) {
        Bench b;
        b.frame();
    }
}
BENCHMARK(BM_UiFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gloam
