#pragma once
// Scenes by build index (assets/build.json), loaded at the start of the next frame, at once, or in the
// background and held until allowed.
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gloam {

class World;

struct BuildEntry {
    int index = 0;
    std::string name;  // the scene's name, as game code compares it ("The Graveyard")
    std::string file;  // asset name of the scene file, "scenes/menu"
};

// A background load. The scene is read on a worker thread; it replaces the active scene at the first frame
// start at which allowSceneActivation is true (finishing the read then if the worker is still busy).
class AsyncOperation {
  public:
    bool allowSceneActivation = true;
    bool isDone() const { return done_; }
    // 0..0.9 while reading, 0.9 while held, 1 when done.
    float progress() const { return done_ ? 1.0f : ready_ ? 0.9f : 0.0f; }

  private:
    friend class SceneManager;
    int index_ = -1;
    bool ready_ = false;
    bool done_ = false;
    std::future<nlohmann::json> data_;
};

class SceneManager {
  public:
    explicit SceneManager(World& world) : world_(world) {}

    // Reads assets/build.json: {"scenes": [{"index": 0, "name": "Startup", "file": "scenes/startup"}, ...]}.
    void loadBuildList();
    void setBuildList(std::vector<BuildEntry> entries) { build_ = std::move(entries); }
    const std::vector<BuildEntry>& buildList() const { return build_; }
    const BuildEntry* entry(int index) const;

    // Replaces the active scene at the start of the next frame. An index missing from the build list is
    // logged as an error and the active scene stays (an asynchronous load of one never completes).
    void loadScene(int index);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int index);
    // Replaces the active scene now (program start, tests). Throws LoadError.
    void loadSceneNow(int index);
    // Loads a scene from JSON given in code (tests). Throws LoadError.
    void loadSceneJson(const nlohmann::json& scene, const std::string& name, int index = -1);

    int activeSceneIndex() const { return activeIndex_; }
    const std::string& activeSceneName() const { return activeName_; }

    // Called by the world at the start of each frame.
    void processPending();

  private:
    void activate(const nlohmann::json& data, const BuildEntry& e);
    World& world_;
    std::vector<BuildEntry> build_;
    int activeIndex_ = -1;
    std::string activeName_;
    std::optional<int> pending_;
    std::vector<std::shared_ptr<AsyncOperation>> async_;
};

}  // namespace gloam
