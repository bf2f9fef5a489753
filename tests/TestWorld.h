#pragma once
// A world for tests: every type registered, the engine systems installed headless, fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/EngineSetup.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"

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

// A fresh empty folder under the system temp directory, removed at the end of the test.
class TempDir {
  public:
    TempDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("gloam-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

  private:
    static int& counter() {
        static int c = 0;
        return c;
    }
    std::filesystem::path path_;
};

}  // namespace gloam::test
