#include "engine/assets/SceneManager.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/LoadContext.h"

namespace gloam {

void SceneManager::loadBuildList() {
    const std::string file = (world_.assets().root() / "build.json").string();
    const nlohmann::json& j = world_.assets().json("build");
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw LoadError(file + ": needs a \"scenes\" list");
    std::vector<BuildEntry> entries;
    for (auto& s : j["scenes"]) {
        if (!s.is_object() || !s.contains("index") || !s["index"].is_number_integer() ||
            !s.contains("name") || !s["name"].is_string() || !s.contains("file") || !s["file"].is_string())
            throw LoadError(file +
                            ": each scene needs \"index\" (integer), \"name\" and \"file\": " + s.dump());
        BuildEntry e{s["index"].get<int>(), s["name"].get<std::string>(), s["file"].get<std::string>()};
        for (auto& other : entries)
            if (other.index == e.index)
                throw LoadError(file + ": index " + std::to_string(e.index) + " twice");
        entries.push_back(std::move(e));
    }
    build_ = std::move(entries);
}

const BuildEntry* SceneManager::entry(int index) const {
    for (auto& e : build_)
        if (e.index == index) return &e;
    return nullptr;
}

static std::string missingMessage(int index) {
    return "scene index " + std::to_string(index) + " is not in the build list (assets/build.json)";
}

void SceneManager::loadScene(int index) {
    // A button or a level end that points at a scene not built yet (levels still to come, chapter two) must
    // not end the game: the player stays where they are, and the message says what is missing.
    if (!entry(index)) {
        logError(missingMessage(index) + "; staying on scene " + std::to_string(activeIndex_));
        return;
    }
    pending_ = index;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    op->index_ = index;
    const BuildEntry* e = entry(index);
    if (!e) {
        // Never activates; the scene that asked goes on running.
        logError(missingMessage(index) + "; staying on scene " + std::to_string(activeIndex_));
        return op;
    }
    // Reading and parsing happen on a worker; building nodes stays on the main thread.
    std::filesystem::path file = world_.assets().pathOf(e->file);
    op->data_ = std::async(std::launch::async, [file] {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) throw LoadError(file.string() + ": no such scene file");
        const std::string text = readRequiredFile<LoadError>(file, Assets::kMaxJsonBytes, "the scene");
        return Assets::parseJson(text, file.string());
    });
    async_.push_back(op);
    return op;
}

void SceneManager::loadSceneNow(int index) {
    const BuildEntry* e = entry(index);
    if (!e) throw LoadError(missingMessage(index));
    activate(world_.assets().json(e->file), *e);
}

void SceneManager::loadSceneJson(const nlohmann::json& scene, const std::string& name, int index) {
    activate(scene, BuildEntry{index, name, "<" + name + ">"});
}

void SceneManager::activate(const nlohmann::json& data, const BuildEntry& e) {
    world_.unloadAll();
    activeIndex_ = e.index;
    activeName_ = e.name;
    std::string file = e.file;
    if (!file.empty() && file.front() != '<') file = world_.assets().pathOf(e.file).string();
    SceneLoader::loadScene(world_, data, file);
    logEvent("scene", std::to_string(e.index) + " " + e.name);
    for (auto& s : world_.systemsList()) s.second->sceneLoaded(world_);
}

void SceneManager::processPending() {
    for (auto it = async_.begin(); it != async_.end();) {
        auto& op = **it;
        // Once activation is allowed, finish reading rather than skip frames: the frame a scene changes on
        // must not depend on how fast the worker was, or replays would differ from run to run.
        if (!op.ready_ && op.data_.valid() &&
            (op.allowSceneActivation ||
             op.data_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
            op.data_.wait();
            op.ready_ = true;
        }
        if (op.ready_ && op.allowSceneActivation && !pending_) {
            nlohmann::json data = op.data_.get();  // rethrows a reading error as LoadError
            op.done_ = true;
            auto keep = *it;
            it = async_.erase(it);
            activate(data, *entry(keep->index_));
            return;  // one scene change per frame
        }
        ++it;
    }
    if (pending_) {
        const int index = *pending_;
        pending_.reset();
        // A direct load supersedes background loads still in flight.
        async_.clear();
        loadSceneNow(index);
    }
}

}  // namespace gloam
