#pragma once
// Builds nodes from scene and template data. Everything is checked: an unknown component, field, path or a
// wrong type throws LoadError naming the file, the node path and the field, before any component wakes.
//
// Scene file: {"version": 1, "nodes": [node, ...]}. A node:
//   {"name": "Door", "tag": "Finish", "layer": "Ladders" | 8, "active": true,
//    "position": [x, y, z], "euler": [x, y, z], "scale": [x, y, z],
//    "template": "templates/crate",                       // spawn a template here; the keys below override
//    it "components": [{"type": "BoxCollider", "enabled": true, "size": [1, 1, 1]}, ...], "overrides":
//    {"Body/Eye": {"active": false, "components": [...]}},   // only with "template" "grid": {...}, //
//    compact level geometry, see GridExpander "children": [node, ...]}
// With a template, a "components" entry whose type the spawned root already has sets fields on that
// component; other entries add components.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace gloam {

class World;
class Node;
class Template;
class LoadContext;

class SceneLoader {
  public:
    // Builds the scene's nodes under the world root and wakes them. Throws LoadError.
    static void loadScene(World& world, const nlohmann::json& scene, const std::string& file);
    // Spawns a template under parent (world root when null), optionally at a world position and rotation.
    static Node* instantiate(World& world, const Template& tmpl, Node* parent, const Vec3* position,
                             const Quat* rotation);

    // Expands compact forms (such as level grids) into ordinary node lists before building. The program
    // installs expanders for the keys it knows; the key's value and the node's JSON are passed in.
    using Expander = std::function<nlohmann::json(const nlohmann::json& value, LoadContext& ctx)>;
    static void registerExpander(const std::string& key, Expander expander);

  private:
    static Node* build(World& world, const nlohmann::json& j, Node* parent, LoadContext& ctx);
    static void applyComponents(World& world, Node& node, const nlohmann::json& list, LoadContext& ctx,
                                bool mergeExisting);
    static void applyNodeKeys(World& world, Node& node, const nlohmann::json& j, LoadContext& ctx);
    static Node* spawnTemplate(World& world, const Template& tmpl, Node* parent);
};

}  // namespace gloam
