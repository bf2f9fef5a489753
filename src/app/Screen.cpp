/*
 * Puts finished frames on show or into a PNG through one of two Screen implementations, chosen
 * once from the options. One forwards to the render system's Display; the other ignores presents
 * and refuses PNGs, so the frame loop needs no test of its own for --no-draw.
 */
#include "app/Screen.h"

#include <cstdio>

#include "engine/core/World.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"

namespace gloam {

namespace {
class NoScreen : public Screen {
  public:
    void present() override {}
    bool savePng(const std::string& path) override {
        std::fprintf(stderr, "gloamhold: nothing is drawn (--no-draw), so %s was not written\n",
                     path.c_str());
        return false;
    }
};

class DisplayScreen : public Screen {
  public:
    explicit DisplayScreen(Display& display) : display_(display) {}
    void present() override { display_.present(); }
    bool savePng(const std::string& path) override { return display_.savePng(path); }

  private:
    // Borrowed from the world's RenderSystem, which must therefore outlive this screen.
    Display& display_;
};
}  // namespace

std::unique_ptr<Screen> Screen::create(World& world, const EngineOptions& options) {
    if (!options.draw) return std::make_unique<NoScreen>();
    // The render system must already be in the world, with its display open, or a drawing run ends
    // here with null.
    auto* render = world.system<RenderSystem>();
    if (!render || !render->display()) {
        std::fprintf(stderr, "gloamhold: could not open a %s to draw into; try --headless or --no-draw\n",
                     options.headless ? "software surface" : "window");
        return nullptr;
    }
    return std::make_unique<DisplayScreen>(*render->display());
}

void installWindowInput(World& world) {
    world.input().addBackend(std::make_unique<SdlInput>());
}

}  // namespace gloam
