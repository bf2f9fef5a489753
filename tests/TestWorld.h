#pragma once
// A world for tests: every type registered, the engine systems installed headless, fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/EngineSetup.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "platform/PlatformTestUtil.h"
#include "platform/Preferences.h"
#include "platform/SaveStore.h"

namespace gloam::test {

class TestWorld {
  public:
    explicit TestWorld(std::filesystem::path assetRoot = Assets::defaultRoot(), EngineOptions options = {})
        : world_((registerAllTypes(), assetRoot)) {
        options.headless = true;
        installEngineSystems(world_, options);
    }

    World& world() { return world_; }
    World* operator->() { return &world_; }

    // Loads a scene given as JSON text or object, at once.
    void load(const nlohmann::json& scene, const std::string& name = "test", int index = -1) {
        world_.scenes().loadSceneJson(scene, name, index);
    }
    void step(int frames = 1, double dt = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) world_.frame(dt);
    }
    // Steps until seconds of frame time have passed.
    void run(double seconds, double dt = 1.0 / 60.0) {
        const int frames = static_cast<int>(seconds / dt + 0.5);
        step(frames, dt);
    }
    Node* find(const std::string& path) { return world_.find(path); }

  private:
    World world_;
};

// For tests that follow what happens rather than what is drawn: frames are simulated but not drawn, which is
// most of a headless frame's time (the pixel tests, and the scene-drawing one, keep drawing).
inline EngineOptions undrawn() {
    EngineOptions options;
    options.draw = false;
    return options;
}

// The two stores pointed at a fresh folder for one test, configured with the cheapest key derivation.
class StoreSandbox {
  public:
    StoreSandbox() {
        registerAllTypes();
        SaveStore::resetForTests(dir_ / "saves");
        saveStore().configure(Serializer::Xml, Encoder::Password, "lantern", true, KdfLimits::Minimum);
        Preferences::resetForTests(dir_ / "preferences.xml");
    }
    const TempDir& dir() const { return dir_; }

  private:
    TempDir dir_;
};

}  // namespace gloam::test
