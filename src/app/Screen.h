#pragma once
// Where frames go: a window, a headless software surface, or nowhere (--no-draw).
#include <memory>
#include <string>

#include "app/EngineSetup.h"

namespace gloam {

class World;

class Screen {
  public:
    virtual ~Screen() = default;
    // Null after printing why (no display, no renderer).
    static std::unique_ptr<Screen> create(World& world, const EngineOptions& options);
    virtual void present() = 0;
    // False after printing why.
    virtual bool savePng(const std::string& path) = 0;
};

// The window's keyboard, gamepad, mouse and touch.
void installWindowInput(World& world);

}  // namespace gloam
