#include "app/Screen.h"

#include <cstdio>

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
}  // namespace

std::unique_ptr<Screen> Screen::create(World&, const EngineOptions&) {
    return std::make_unique<NoScreen>();
}

void installWindowInput(World&) {}

}  // namespace gloam
