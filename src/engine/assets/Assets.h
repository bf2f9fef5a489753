#pragma once
// Loads and caches the game's data files under the asset folder: templates, materials, sounds, controllers,
// timelines. Each asset type registers a loader; a reference "sounds/jump" in data names the asset.
#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/reflect/LoadContext.h"

namespace gloam {

class Assets {
  public:
    // Larger JSON (a scene, a template, the settings) is refused as damaged, not parsed.
    static constexpr std::size_t kMaxJsonBytes = 16u << 20;
    // Deeper nesting is refused too: copying and reading such a tree would recurse until the stack ran out,
    // and the game's own files nest less than twenty deep.
    static constexpr int kMaxJsonDepth = 256;
    // Parses a data file's text (comments allowed). Throws LoadError naming the file when the text is not
    // JSON or nests deeper than kMaxJsonDepth.
    static nlohmann::json parseJson(const std::string& text, const std::string& file);

    explicit Assets(std::filesystem::path root = defaultRoot());
    // GLOAM_ASSETS in the environment, else the folder the build was configured with.
    static std::filesystem::path defaultRoot();

    const std::filesystem::path& root() const { return root_; }
    void setRoot(std::filesystem::path root) {
        root_ = std::move(root);
        cache_.clear();
        json_.clear();
    }

    // The file of an asset name: root/name.json when it exists, else root/name (names may carry extensions).
    std::filesystem::path pathOf(const std::string& name) const;
    // The parsed JSON of an asset file, cached. Throws LoadError naming the file on a missing or bad file.
    const nlohmann::json& json(const std::string& name);
    // Makes an in-memory JSON asset (tests write scenes and templates this way).
    void putJson(const std::string& name, nlohmann::json value);

    template <class T>
    using Loader = std::function<std::shared_ptr<T>(Assets&, const std::string& name)>;

    // One loader per asset type; a loader throws LoadError on bad data.
    template <class T>
    static void registerLoader(Loader<T> loader) {
        loaders()[std::type_index(typeid(T))] = std::any(std::move(loader));
    }

    template <class T>
    std::shared_ptr<T> load(const std::string& name) {
        const auto key = std::make_pair(std::type_index(typeid(T)), name);
        if (auto it = cache_.find(key); it != cache_.end()) return std::static_pointer_cast<T>(it->second);
        auto lit = loaders().find(std::type_index(typeid(T)));
        if (lit == loaders().end()) throw LoadError("no loader for the asset type of \"" + name + "\"");
        auto asset = std::any_cast<const Loader<T>&>(lit->second)(*this, name);
        if (!asset) throw LoadError("asset \"" + name + "\" could not be loaded");
        cache_[key] = asset;
        return asset;
    }

    // Puts an asset object directly (tests, generated assets).
    template <class T>
    void put(const std::string& name, std::shared_ptr<T> asset) {
        cache_[std::make_pair(std::type_index(typeid(T)), name)] = std::move(asset);
    }

  private:
    static std::map<std::type_index, std::any>& loaders();
    std::filesystem::path root_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
    std::map<std::string, nlohmann::json> json_;
};

}  // namespace gloam
