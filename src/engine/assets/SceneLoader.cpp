/*
 * Turns parsed scene and template JSON into nodes, checking the data as it goes. loadScene and
 * instantiate each open a BuildScope, which holds activation back while the recursive build runs.
 * For one node, build first expands registered keys, then creates the node or spawns its template,
 * and then applies node keys, components, overrides and children in that order. The LoadContext
 * handed down carries the file, node path and field that errors report, and its deferred work runs
 * once the tree is complete. Nodes wake after that, and an exception on the way removes what was
 * built.
 */
#include "engine/assets/SceneLoader.h"

#include <map>
#include <set>

#include "engine/assets/Template.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

namespace {
// Being a function-local static, the map exists from the first call on, so an expander may be
// registered during another file's static initialisation. It is ordered, so build tries expanders
// in key order, not in order of registration.
std::map<std::string, SceneLoader::Expander>& expanders() {
    static std::map<std::string, SceneLoader::Expander> e;
    return e;
}

// The keys accepted once expansion is done. Expander keys such as "grid" are absent because build
// erases them before it checks against this set; "comment" is accepted and then not read.
const std::set<std::string>& nodeKeys() {
    static const std::set<std::string> k{"name",       "tag",       "layer",    "active",
                                         "position",   "euler",     "scale",    "template",
                                         "components", "overrides", "children", "comment"};
    return k;
}

// Builds with activation paused, then wakes what was built in an explicit commit, so an exception from an
// awake or onEnable reaches the caller as any load error does. A failed build is removed by rollback; the
// destructor runs no hook, it only ends the pause.
struct BuildScope {
    World& world;
    Node& parent;
    // The parent's child count before the build. Children at this index or beyond are taken as
    // built by this scope: with 3 before and 5 now, those are children 3 and 4.
    size_t before;
    // True while this scope still owes the world a resumeActivation. endPause is reached from run,
    // rollback and the destructor, and this flag makes the repeated calls harmless.
    bool paused = true;
    BuildScope(World& w, Node& p) : world(w), parent(p), before(p.childCount()) { world.pauseActivation(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
    ~BuildScope() { endPause(); }

    void endPause() {
        if (paused) world.resumeActivation();
        paused = false;
    }
    // Copies the pointers out first, so that the loops which wake or destroy nodes do not index a
    // child list that those very calls may change.
    std::vector<Node*> built() const {
        std::vector<Node*> out;
        for (size_t i = before; i < parent.childCount(); ++i) out.push_back(parent.child(i));
        return out;
    }
    void rollback() {
        endPause();
        for (Node* n : built()) world.destroyImmediate(n);
    }
    // Runs fn (the build) and wakes its result; whatever throws on the way removes everything built.
    template <class F>
    void run(F&& fn) {
        try {
            fn();
            endPause();
            // If the world is still paused after this scope has ended its own pause, another pause
            // is in force around it, and the nodes are left unwoken here.
            if (!world.activationPaused())
                for (Node* n : built()) world.wake(*n);
        } catch (...) {
            rollback();
            throw;
        }
    }
};

// Both "/" and an empty parent mean the top level, so "/" and "Door" give "/Door" without a
// doubled slash. The name may itself be a path: "/Door" and "Body/Eye" give "/Door/Body/Eye".
std::string childPath(const std::string& parent, const std::string& name) {
    return (parent == "/" || parent.empty() ? "/" : parent + "/") + name;
}
}  // namespace

// Registering a key again replaces its earlier expander.
void SceneLoader::registerExpander(const std::string& key, Expander expander) {
    expanders()[key] = std::move(expander);
}

// Serves new nodes, spawned template roots and override targets alike. A key that is absent leaves
// the node's present value alone, which is how a template's settings survive. ctx.field is set
// before each read so that a failure names the key, and the caller's field is put back at the end.
void SceneLoader::applyNodeKeys(World& world, Node& node, const nlohmann::json& j, LoadContext& ctx) {
    const std::string nodeField = ctx.field;
    for (const char* key : {"tag", "layer", "active", "position", "euler", "scale"})
        if (j.contains(key)) {
            ctx.field = key;
            ctx.claimField(&node, key);
        }
    auto readVec = [&](const char* key, auto setter) {
        if (auto it = j.find(key); it != j.end()) {
            ctx.field = key;
            Vec3 v;
            Codec<Vec3>::read(v, *it, ctx);
            setter(v);
        }
    };
    if (auto it = j.find("tag"); it != j.end()) {
        ctx.field = "tag";
        std::string tag;
        Codec<std::string>::read(tag, *it, ctx);
        node.setTag(tag);
    }
    if (auto it = j.find("layer"); it != j.end()) {
        ctx.field = "layer";
        // A layer is given by name or by number. The lookup signals an unknown name with a
        // negative result; a number must lie in 0..31, so 8 passes and 32 is refused.
        if (it->is_string()) {
            const int l = world.layers().nameToLayer(it->get<std::string>());
            if (l < 0) ctx.fail("unknown layer \"" + it->get<std::string>() + "\"");
            node.setLayer(l);
        } else {
            int l = 0;
            Codec<int>::read(l, *it, ctx);
            if (l < 0 || l > 31) ctx.fail("layer " + std::to_string(l) + " is not in 0..31");
            node.setLayer(l);
        }
    }
    if (auto it = j.find("active"); it != j.end()) {
        ctx.field = "active";
        bool a = true;
        Codec<bool>::read(a, *it, ctx);
        node.setActive(a);
    }
    // These three are relative to the parent, unlike the position and rotation that instantiate
    // sets afterwards.
    readVec("position", [&](const Vec3& v) { node.setLocalPosition(v); });
    readVec("euler", [&](const Vec3& v) { node.setLocalEulerAngles(v); });
    readVec("scale", [&](const Vec3& v) { node.setLocalScale(v); });
    ctx.field = nodeField;
}

// With mergeExisting, an entry goes to the first component of exactly its type, and one is added
// only if there is none. Two entries of the same type then both write to one component, even if
// the first entry has just added it. Without mergeExisting they add two components.
void SceneLoader::applyComponents(World&, Node& node, const nlohmann::json& list, LoadContext& ctx,
                                  bool mergeExisting) {
    ctx.field = "components";
    if (!list.is_array()) ctx.fail("expected a list of components");
    for (auto& entry : list) {
        ctx.field = "components";
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            ctx.fail("each component needs a \"type\" string");
        const std::string type = entry["type"].get<std::string>();
        const TypeInfo* info = Registry::instance().find(type);
        if (!info || !info->isComponent) ctx.fail("unknown component \"" + type + "\"");
        Component* comp = nullptr;
        if (mergeExisting)
            for (auto& c : node.components())
                if (c->typeInfo() == info) {
                    comp = c.get();
                    break;
                }
        // A type that has no create function can still have its fields set when the node already
        // carries such a component, because the check is made only after the search found none.
        if (!comp) {
            if (!info->create) ctx.fail("component \"" + type + "\" cannot be created from data");
            comp = node.addComponent(info->create());
        }
        // The field readers take an untyped pointer to the concrete object, so the conversion is
        // left to the type's own function; a base pointer need not hold the same address.
        void* obj = info->fromComponent(comp);
        for (auto& [key, value] : entry.items()) {
            if (key == "type") continue;
            ctx.field = type + "." + key;
            ctx.claimField(comp, key);
            // Handled ahead of the field lookup because it goes through the setter that components
            // share, so a registered field of this name would not be reached.
            if (key == "enabled") {
                bool on = true;
                Codec<bool>::read(on, value, ctx);
                comp->setEnabled(on);
                continue;
            }
            const FieldInfo* f = info->field(key);
            if (!f) ctx.fail("unknown field \"" + key + "\" of " + type);
            if (!f->isData) ctx.fail("\"" + key + "\" of " + type + " is run-time state, not data");
            ctx.self = &node;
            f->read(obj, value, ctx);
        }
    }
    // Keeps a later error in the same node from being blamed on the last component field.
    ctx.field.clear();
}

// Uses a context of its own, so errors inside the template name the template's file and paths
// rather than the scene's. It opens no BuildScope and relies on the one its caller holds. Deferred
// work finishes here, before build renames the root and applies the scene's changes to it.
Node* SceneLoader::spawnTemplate(World& world, const Template& tmpl, Node* parent) {
    LoadContext tctx;
    tctx.file = tmpl.file;
    tctx.world = &world;
    tctx.assets = &world.assets();
    Node* node = build(world, tmpl.node, parent, tctx);
    node->setTemplateName(tmpl.name);
    // The root is known only once build returns, and must be set before the deferred work runs,
    // since template paths starting with "/" begin there.
    tctx.root = node;
    tctx.runDeferred();
    return node;
}

// Creates one node and, by recursion, everything below it. ctx.nodePath is extended for this node
// and put back on success; after a throw it stays as it was at the failure.
Node* SceneLoader::build(World& world, const nlohmann::json& jIn, Node* parent, LoadContext& ctx) {
    if (!jIn.is_object()) ctx.fail("a node must be an object");
    nlohmann::json expanded;
    const nlohmann::json* jp = &jIn;
    for (auto& [key, expander] : expanders()) {
        if (!jIn.contains(key)) continue;
        // The input is copied only when an expander applies, and only once, so several expanders
        // add to the same copy. A node with one child and an expander that returns two ends up
        // with three children, the written one first.
        if (expanded.is_null()) expanded = jIn;
        nlohmann::json extra = expander(jIn[key], ctx);
        expanded.erase(key);
        if (!expanded.contains("children")) expanded["children"] = nlohmann::json::array();
        for (auto& e : extra) expanded["children"].push_back(e);
        jp = &expanded;
    }
    const nlohmann::json& j = *jp;
    if (!j.contains("name") || !j["name"].is_string()) ctx.fail("every node needs a \"name\" string");
    const std::string name = j["name"].get<std::string>();
    if (name.empty() || name.find('/') != std::string::npos || name.find(':') != std::string::npos)
        ctx.fail("node name \"" + name + "\" must be non-empty without '/' or ':'");
    const std::string parentPath = ctx.nodePath;
    ctx.nodePath = childPath(parentPath, name);
    // Runs on the expanded form and before the node is created, so a misspelt key stops the load
    // with nothing made for this node.
    for (auto& [key, v] : j.items())
        if (!nodeKeys().count(key)) ctx.fail("unknown node key \"" + key + "\"");

    Node* node = nullptr;
    if (auto it = j.find("template"); it != j.end()) {
        ctx.field = "template";
        if (!it->is_string()) ctx.fail("expected a template name");
        std::shared_ptr<Template> tmpl;
        try {
            tmpl = world.assets().load<Template>(it->get<std::string>());
        } catch (const LoadError& e) {
            // Reported again through ctx, so the message names the node that asked for the
            // template as well as what went wrong in loading it.
            ctx.fail(e.what());
        }
        node = spawnTemplate(world, *tmpl, parent);
        node->setName(name);
        ctx.field.clear();
    } else {
        if (j.contains("overrides")) ctx.fail("\"overrides\" needs a \"template\"");
        node = world.createNode(name, parent);
    }
    ctx.self = node;
    applyNodeKeys(world, *node, j, ctx);
    if (auto it = j.find("components"); it != j.end())
        applyComponents(world, *node, *it, ctx, j.contains("template"));
    // Paths are relative to the spawned root. This comes before the node's own children are built,
    // so an override reaches what the template brought, not children listed beside it.
    if (auto it = j.find("overrides"); it != j.end()) {
        if (!it->is_object()) ctx.fail("\"overrides\" maps child paths to node keys");
        const std::string base = ctx.nodePath;
        for (auto& [path, o] : it->items()) {
            Node* target = node->find(path);
            ctx.nodePath = childPath(base, path);
            if (!target) ctx.fail("the template has no child \"" + path + "\" to override");
            if (!o.is_object()) ctx.fail("an override must be an object");
            // Narrower than nodeKeys: an override cannot rename its target, give it children or
            // spawn another template there.
            for (auto& [key, v] : o.items())
                if (key != "active" && key != "position" && key != "euler" && key != "scale" &&
                    key != "tag" && key != "layer" && key != "components")
                    ctx.fail("unknown override key \"" + key + "\"");
            ctx.self = target;
            applyNodeKeys(world, *target, o, ctx);
            if (auto c = o.find("components"); c != o.end()) applyComponents(world, *target, *c, ctx, true);
        }
        ctx.nodePath = base;
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) ctx.fail("\"children\" must be a list of nodes");
        for (auto& c : *it) build(world, c, node, ctx);
    }
    ctx.nodePath = parentPath;
    ctx.self = nullptr;
    return node;
}

void SceneLoader::loadScene(World& world, const nlohmann::json& scene, const std::string& file) {
    LoadContext ctx;
    ctx.file = file;
    ctx.world = &world;
    ctx.assets = &world.assets();
    ctx.root = &world.root();
    if (!scene.is_object()) ctx.fail("a scene file must be an object");
    // The version may be left out. The type is tested before the value, so 1.0 and "1" are refused
    // just as 2 is.
    if (auto v = scene.find("version"); v != scene.end() && (!v->is_number_integer() || v->get<int>() != 1))
        ctx.fail("unsupported scene version " + v->dump());
    for (auto& [key, v] : scene.items())
        if (key != "version" && key != "nodes" && key != "comment")
            ctx.fail("unknown scene key \"" + key + "\"");
    BuildScope scope(world, world.root());
    scope.run([&] {
        if (auto it = scene.find("nodes"); it != scene.end()) {
            if (!it->is_array()) ctx.fail("\"nodes\" must be a list");
            for (auto& n : *it) build(world, n, &world.root(), ctx);
        }
        // Inside run, so a failure here also removes the nodes, and before any of them wakes.
        ctx.runDeferred();
    });
}

Node* SceneLoader::instantiate(World& world, const Template& tmpl, Node* parent, const Vec3* position,
                               const Quat* rotation) {
    Node* target = parent ? parent : &world.root();
    BuildScope scope(world, *target);
    Node* node = nullptr;
    // Filled while the node still exists, because run wakes it before returning and the raw
    // pointer could not tell whether it survived.
    Ref<Node> made;
    scope.run([&] {
        node = spawnTemplate(world, tmpl, target);
        // World placement is set after the template's own values and before waking, so the node's
        // awake already sees its final place.
        if (position) node->setPosition(*position);
        if (rotation) node->setRotation(*rotation);
        made = node;
    });
    // Its own awake may have destroyed it at once.
    return made.get();
}

}  // namespace gloam
