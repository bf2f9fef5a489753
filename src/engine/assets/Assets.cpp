#include "engine/assets/Assets.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/assets/Template.h"
#include "engine/core/FileRead.h"

namespace gloam {

namespace {
// Templates are the one asset type the core itself needs.
const bool kTemplateLoader = [] {
    Assets::registerLoader<Template>([](Assets& assets, const std::string& name) {
        const nlohmann::json& j = assets.json(name);
        auto t = std::make_shared<Template>();
        t->name = name;
        t->file = assets.pathOf(name).string();
        if (!j.is_object() || !j.contains("node"))
            throw LoadError(t->file + ": a template file needs a \"node\"");
        if (auto v = j.find("version"); v != j.end() && (!v->is_number_integer() || v->get<int>() != 1))
            throw LoadError(t->file + ": unsupported template version " + v->dump());
        t->node = j["node"];
        return t;
    });
    return true;
}();
}  // namespace

Assets::Assets(std::filesystem::path root) : root_(std::move(root)) {
    (void)kTemplateLoader;
}

std::filesystem::path Assets::defaultRoot() {
    if (const char* env = std::getenv("GLOAM_ASSETS"); env && *env) return env;
    // An installed game finds its data beside its program (PREFIX/bin and PREFIX/share/gloamhold/assets), so
    // it runs from any folder and after the whole prefix is moved; a build tree falls through to the sources.
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path installed =
            std::filesystem::path(base).parent_path().parent_path() / "share" / "gloamhold" / "assets";
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::is_regular_file(installed / "build.json", ec)) return installed;
    }
    return GLOAM_ASSET_DIR;
}

std::map<std::type_index, std::any>& Assets::loaders() {
    static std::map<std::type_index, std::any> l;
    return l;
}

std::filesystem::path Assets::pathOf(const std::string& name) const {
    std::filesystem::path withJson = root_ / (name + ".json");
    // A name from data can be anything, a path too long for the system among them: that is a missing file
    // here, and the reader says why it cannot be opened.
    std::error_code ec;
    if (std::filesystem::exists(withJson, ec)) return withJson;
    return root_ / name;
}

const nlohmann::json& Assets::json(const std::string& name) {
    if (auto it = json_.find(name); it != json_.end()) return it->second;
    if (name.find("..") != std::string::npos || (!name.empty() && name.front() == '/'))
        throw LoadError("asset name \"" + name + "\" must stay inside the asset folder");
    const std::filesystem::path file = pathOf(name);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        throw LoadError(file.string() + ": no such asset file (asset \"" + name + "\")" +
                        (ec ? ": " + ec.message() : std::string()));
    const std::string text = readRequiredFile<LoadError>(file, kMaxJsonBytes, "the asset \"" + name + "\"");
    return json_[name] = parseJson(text, file.string());
}

nlohmann::json Assets::parseJson(const std::string& text, const std::string& file) {
    const auto depthCheck = [&file](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxJsonDepth)
            throw LoadError(file + ": nested more than " + std::to_string(kMaxJsonDepth) + " deep");
        return true;
    };
    try {
        return nlohmann::json::parse(text, depthCheck, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        throw LoadError(file + ": not valid JSON: " + e.what());
    }
}

void Assets::putJson(const std::string& name, nlohmann::json value) {
    json_[name] = std::move(value);
    for (auto it = cache_.begin(); it != cache_.end();)
        it = it->first.second == name ? cache_.erase(it) : std::next(it);
}

}  // namespace gloam
