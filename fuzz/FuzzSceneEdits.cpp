// Structural edits of the shipped scenes and templates, loaded into a headless world and run for a few
// frames. The input is a small edit program over one shipped file: the first byte picks the file, then each
// edit is four bytes (what to do, which value of the document, and an argument). Edits put extremes and
// non-numbers where numbers stand, swap the kind of a value, drop, duplicate and reorder nodes and
// components, break reference paths, nest templates (also in themselves) and splice one part of the file into
// another. Every result must either run or be refused with the loader's LoadError; anything else is a fault.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/EngineSetup.h"
#include "app/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/reflect/LoadContext.h"
#include "platform/Preferences.h"
#include "platform/SaveStore.h"

namespace {
namespace scene_edits {

using nlohmann::json;

struct ShippedFile {
    std::string asset;  // "scenes/level1", "templates/zombie"
    json data;
    int buildIndex = -1;  // scenes: their index and name in the build list
    std::string buildName;
    bool isTemplate = false;
    int hostScene = -1;  // templates: a shipped scene that spawns them, else -1 (a scene of its own)
};

struct Shipped {
    std::vector<ShippedFile> files;
    std::vector<std::string> templateNames;
};

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Shipped& shipped() {
    static Shipped s = [] {
        Shipped out;
        const std::filesystem::path root = gloam::Assets::defaultRoot();
        const json build = json::parse(readText(root / "build.json"));
        std::vector<std::string> texts;
        for (const char* folder : {"scenes", "templates"}) {
            std::vector<std::filesystem::path> paths;
            for (const auto& e : std::filesystem::directory_iterator(root / folder))
                if (e.path().extension() == ".json") paths.push_back(e.path());
            std::sort(paths.begin(), paths.end());
            for (const auto& p : paths) {
                ShippedFile f;
                f.asset = std::string(folder) + "/" + p.stem().string();
                texts.push_back(readText(p));
                f.data = json::parse(texts.back(), nullptr, true, true);
                f.isTemplate = std::string(folder) == "templates";
                for (const auto& entry : build["scenes"])
                    if (entry["file"] == f.asset) {
                        f.buildIndex = entry["index"].get<int>();
                        f.buildName = entry["name"].get<std::string>();
                    }
                if (f.isTemplate) out.templateNames.push_back(f.asset);
                out.files.push_back(std::move(f));
            }
        }
        for (auto& f : out.files) {
            if (!f.isTemplate) continue;
            const std::string ref = "\"" + f.asset + "\"";
            for (std::size_t i = 0; i < out.files.size() && f.hostScene < 0; ++i)
                if (!out.files[i].isTemplate && texts[i].find(ref) != std::string::npos)
                    f.hostScene = static_cast<int>(i);
        }
        return out;
    }();
    return s;
}

// How deep a document nests and how many values it holds, walked without recursion (edits can nest far
// deeper than any file the game accepts).
struct Extent {
    int depth = 0;
    std::size_t values = 0;
};
Extent extentOf(const json& doc) {
    Extent e;
    std::vector<std::pair<const json*, int>> open{{&doc, 0}};
    while (!open.empty()) {
        auto [j, depth] = open.back();
        open.pop_back();
        ++e.values;
        if (!j->is_structured()) continue;
        e.depth = std::max(e.depth, depth + 1);
        for (const json& child : *j) open.push_back({&child, depth + 1});
    }
    return e;
}

class Program {
  public:
    Program(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    unsigned word() {
        const unsigned hi = byte();
        return hi << 8 | byte();
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A value of the document and where it sits, so an edit can drop, duplicate or move it.
struct Slot {
    json* value;
    json* parent;  // null for the document itself
    std::string key;
    std::size_t index = 0;
};

void collectSlots(json& j, json* parent, const std::string& key, std::size_t index, std::vector<Slot>& out) {
    out.push_back({&j, parent, key, index});
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) collectSlots(it.value(), &j, it.key(), 0, out);
    else if (j.is_array())
        for (std::size_t i = 0; i < j.size(); ++i) collectSlots(j[i], &j, "", i, out);
}

json extremeNumber(std::uint8_t arg) {
    static const double doubles[] = {0.0,
                                     -0.0,
                                     1e308,
                                     -1.1e308,
                                     5e298,
                                     18446744073709551616.0,
                                     -9223372036854775808.0,
                                     2147483648.0,
                                     -2147483649.0,
                                     4294967296.0,
                                     1e-320,
                                     -1.0,
                                     1e9,
                                     -1e9,
                                     3.4028235e38,
                                     1e39,
                                     65536.0,
                                     0.5};
    const std::size_t n = std::size(doubles);
    if (arg % (n + 4) < n) return doubles[arg % (n + 4)];
    switch (arg % (n + 4) - n) {
        case 0:
            return std::numeric_limits<std::uint64_t>::max();
        case 1:
            return std::numeric_limits<std::int64_t>::min();
        case 2:
            return std::numeric_limits<std::int32_t>::max();
        default:
            return std::numeric_limits<std::int32_t>::min();
    }
}

json numberAsText(std::uint8_t arg) {
    static const char* texts[] = {"NaN", "nan", "Infinity", "-inf", "1e999", "0x10", "", " 1", "1,5", "#ff"};
    return texts[arg % std::size(texts)];
}

json otherKind(std::uint8_t arg, const json& was) {
    switch (arg % 8) {
        case 0:
            return nullptr;
        case 1:
            return true;
        case 2:
            return "text";
        case 3:
            return json::array();
        case 4:
            return json::object();
        case 5:
            return 1;
        case 6:
            return json::array({was});
        default:
            return json::array({0, 0});
    }
}

std::string brokenPath(const std::string& path, std::uint8_t arg) {
    switch (arg % 9) {
        case 0:
            return path + "/Missing";
        case 1:
            return path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
        case 2:
            return "/" + path;
        case 3:
            return "..";
        case 4:
            return "";
        case 5:
            return path + "//";
        case 6:
            return "/";
        case 7: {
            // Once: repeated, it would grow past what a file can hold.
            if (path.size() >= 1024) return path;
            std::string longer;
            for (int i = 0; i < 64; ++i) longer += path + "/";
            return longer;
        }
        default:
            return std::string(path.size(), '/');
    }
}

std::string oddText(const std::string& text, std::uint8_t arg) {
    switch (arg % 6) {
        case 0:
            return text + std::string(1, '\0') + "tail";
        case 1:
            return text + "\x01\x1b[2J";
        case 2:
            // text a file can hold (its reader refuses what is not UTF-8): a right-to-left override and a
            // character outside the basic plane
            return text + "\u202e\U0001F47B";
        case 3:
            return std::string(70000, 'x');
        case 4:
            return "{" + text + "}";
        default:
            return text.empty() ? "%s" : text.substr(1);
    }
}

void applyEdit(json& doc, Program& program, const Shipped& files) {
    const std::uint8_t op = program.byte();
    const unsigned which = program.word();
    const std::uint8_t arg = program.byte();
    std::vector<Slot> slots;
    collectSlots(doc, nullptr, "", 0, slots);
    // Most values of a level are mesh and grid numbers; half the edits go to objects (nodes, components and
    // their records) so the structure is edited as often.
    std::vector<std::size_t> objects;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].value->is_object()) objects.push_back(i);
    const std::size_t pick = (which & 0x8000u) && !objects.empty()
                                 ? objects[(which & 0x7fffu) % objects.size()]
                                 : which % slots.size();
    Slot slot = slots[pick];
    json& v = *slot.value;
    switch (op % 13) {
        case 0:
            v = extremeNumber(arg);
            break;
        case 1:
            v = numberAsText(arg);
            break;
        case 2:
            if (v.is_number()) v = v.get<double>() * std::pow(10.0, arg % 40 * 8);
            break;
        case 3:
            v = otherKind(arg, v);
            break;
        case 4:  // drop
            if (slot.parent && slot.parent->is_object())
                slot.parent->erase(slot.key);
            else if (slot.parent)
                slot.parent->erase(slot.index);
            break;
        // duplicate: in a list a copy follows the original (same-name siblings); in an object the value also
        // takes the place of another key's
        case 5:
            if (slot.parent && slot.parent->is_array()) {
                json copy = v;
                slot.parent->insert(slot.parent->begin() + static_cast<std::ptrdiff_t>(slot.index), copy);
            } else if (slot.parent && !slot.parent->empty()) {
                auto it = slot.parent->begin();
                std::advance(it, arg % slot.parent->size());
                (*slot.parent)[it.key()] = v;
            }
            break;
        case 6:  // reorder
            if (slot.parent && slot.parent->is_array() && !slot.parent->empty())
                std::swap((*slot.parent)[slot.index], (*slot.parent)[arg % slot.parent->size()]);
            else if (v.is_array() && !v.empty())
                std::reverse(v.begin(), v.end());
            break;
        case 7:
            if (v.is_string()) v = brokenPath(v.get<std::string>(), arg);
            break;
        case 8: {  // nest a template, possibly the one being edited
            json* target = v.is_object()                             ? &v
                           : slot.parent && slot.parent->is_object() ? slot.parent
                                                                     : nullptr;
            if (target && !files.templateNames.empty())
                (*target)["template"] = files.templateNames[arg % files.templateNames.size()];
            break;
        }
        case 9: {  // splice: another part of the document replaces this one
            const Slot from = slots[program.word() % slots.size()];
            json copy = *from.value;
            v = std::move(copy);
            break;
        }
        case 10:
            if (v.is_string()) v = oddText(v.get<std::string>(), arg);
            break;
        case 11: {  // deepen: the value wrapped in lists or child nodes
            json wrapped = std::move(v);
            const bool asNodes = arg & 1;
            for (int i = 0; i < arg / 2 % 64; ++i)
                wrapped = asNodes ? json{{"name", "N"}, {"children", json::array({std::move(wrapped)})}}
                                  : json::array({std::move(wrapped)});
            v = std::move(wrapped);
            break;
        }
        default:  // a key the value does not expect
            if (v.is_object()) v[arg & 1 ? "fuzz" : "type"] = otherKind(arg >> 1, nullptr);
            break;
    }
}

struct Sandbox {
    Sandbox() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "gloam-fuzz-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        dir = tmpl;
        gloam::registerAllTypes();
        gloam::SaveStore::resetForTests(dir / "saves");
        gloam::saveStore().configure(gloam::Serializer::Xml, gloam::Encoder::Password, "lantern", true,
                                     gloam::KdfLimits::Minimum);
        gloam::Preferences::resetForTests(dir / "preferences.xml");
        gloam::GameSettings::load(gloam::Assets::defaultRoot()).apply(world);
        // Drawn, on a small surface: the renderer's conversions of scene numbers are part of what is tested.
        gloam::EngineOptions options;
        options.headless = true;
        options.width = 160;
        options.height = 90;
        gloam::installEngineSystems(world, options);
    }
    std::filesystem::path dir;
    gloam::World world{gloam::Assets::defaultRoot()};
};

}  // namespace scene_edits
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scene_edits;
    static Sandbox sandbox;
    const Shipped& files = shipped();
    Program program(data, size);
    const std::size_t pick = program.byte() % files.files.size();
    const ShippedFile& file = files.files[pick];
    json edited = file.data;
    const std::size_t originalValues = extentOf(edited).values;
    for (int edits = 0; edits < 32 && !program.done(); ++edits) {
        applyEdit(edited, program, files);
        // A file nested this deep is refused as it is read, before any of what follows could run; splicing a
        // document into itself doubles it each time, which only measures the memory of the machine.
        const Extent e = extentOf(edited);
        if (e.depth > gloam::Assets::kMaxJsonDepth || e.values > 4 * originalValues + 1000) return 0;
    }

    // One world for the whole run, as the game has: a scene load replaces the last, and the painted textures
    // stay cached (repainting them each time would cost most of a run).
    gloam::World& world = sandbox.world;
    json scene = edited;
    int index = file.buildIndex;
    std::string name = file.buildName.empty() ? file.asset : file.buildName;
    if (file.isTemplate) {
        world.assets().putJson(file.asset, edited);
        if (file.hostScene >= 0) {
            const ShippedFile& host = files.files[static_cast<std::size_t>(file.hostScene)];
            scene = host.data;
            index = host.buildIndex;
            name = host.buildName.empty() ? host.asset : host.buildName;
        } else {
            scene = {{"version", 1},
                     {"nodes", json::array({{{"name", "Edited"}, {"template", file.asset}}})}};
        }
    }
    try {
        world.scenes().loadSceneJson(scene, name, index);
        for (int frame = 0; frame < 5; ++frame) world.frame(1.0 / 60.0);
    } catch (const gloam::LoadError&) {
    }
    if (file.isTemplate) world.assets().putJson(file.asset, file.data);
    return 0;
}
