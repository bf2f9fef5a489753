#pragma once
// One running game: the node tree of the active scene, the clocks, input, random, layers, assets, routines,
// the scene manager and the engine systems.
//
// The frame, in this order: pending scene load; time update; start of components not yet started; zero or
// more fixed steps (each: start of what the last step made, fixedUpdate of every component, then every
// system's fixedStep — physics, which starts what it must before its contact callbacks); input sampled once;
// start again; update; routines resumed; systems' frameUpdate (animation, audio); lateUpdate; systems' render
// (bodies and cameras drawn between their last two steps); end-of-frame routines; deferred destroys. No
// component meets a fixed step or a contact before its start. With time scale 0 no fixed step runs and scaled
// waits stand still.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/PoseInterpolation.h"
#include "engine/core/Random.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/routine/Scheduler.h"

namespace gloam {

class SceneManager;
class Template;

class World {
  public:
    explicit World(std::filesystem::path assetRoot = Assets::defaultRoot());
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose frame is running (or the last one created): routines' awaiters and the loaders use it.
    static World* current();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Random& cosmeticRandom() { return cosmeticRandom_; }
    Input& input() { return input_; }
    Layers& layers() { return layers_; }
    Assets& assets() { return assets_; }
    Scheduler& scheduler() { return scheduler_; }
    // Nodes drawn at their pose between the last two fixed steps (bodies, cameras; see PoseInterpolation).
    PoseInterpolation& interpolation() { return interpolation_; }
    SceneManager& scenes() { return *scenes_; }

    // The invisible parent of every scene root node; "/" in paths.
    Node& root() { return *root_; }
    Node* createNode(std::string name, Node* parent = nullptr);
    // Spawns a template as a new node: awake and onEnable run at once, start before its first update.
    Node* instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                      Node* parent = nullptr);
    Node* instantiate(const Template& tmpl, Node* parent = nullptr);
    // Destroys at the end of the frame (or after delay seconds of game time). References read empty after.
    void destroy(Node* node, float delay = 0.0f);
    void destroy(Component* component);

    Node* find(std::string_view absolutePath) const;
    Node* findWithTag(std::string_view tag) const;
    std::vector<Node*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        return root_->getComponentInChildren<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        return root_->getComponentsInChildren<T>(includeInactive);
    }

    template <class T, class... Args>
    T& addSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        systems_.push_back({std::type_index(typeid(T)), std::move(s)});
        return ref;
    }
    template <class T>
    T* system() const {
        for (auto& [type, s] : systems_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
        for (auto& [type, s] : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    const std::vector<std::pair<std::type_index, std::unique_ptr<System>>>& systemsList() const {
        return systems_;
    }

    // Runs one frame; realDelta is the real time since the last frame, s (headless: a fixed 1/60).
    void frame(double realDelta);
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    // Called by the scene manager: destroys every scene node at once.
    void unloadAll();
    // While paused, new nodes and components do not wake; the loaders build a whole tree, resolve its
    // references, then wake it, so each awake sees everything loaded with it. Pauses nest.
    void pauseActivation() { ++activationPaused_; }
    void resumeActivation() { --activationPaused_; }
    bool activationPaused() const { return activationPaused_ > 0; }
    // Runs awake and onEnable (tree order) for every component under node that is due them.
    void wake(Node& node);
    // Removes a node at once, without waiting for the end of the frame (a load that failed half-way).
    void destroyImmediate(Node* node) { destroyNow(node); }
    // Runs start for every woken component that is enabled and active and has not started yet. The frame
    // calls it before its fixed steps, before each step and before update; the physics calls it before it
    // delivers contacts, so no callback reaches a component before its start.
    void startPending();

  private:
    friend class Node;
    friend class Component;
    void registerComponent(Component* c);
    void componentActivation(Component* c, bool active);
    void destroyNow(Node* node);
    void destroyComponentNow(Component* c);
    void forEachComponent(auto&& fn);
    void runFixedStep();
    void flushDestroys();
    // Drops destroyed components from every list that holds them.
    void eraseDestroyed();
    // Calls one per-frame hook on every started, active and enabled component that may have it.
    template <uint8_t Hook, void (Component::*Fn)()>
    void runHook(std::vector<Component*>& list);

    std::unique_ptr<Node> root_;
    Time time_;
    Random random_;
    Random cosmeticRandom_{0x9e3779b97f4a7c15ull};
    Input input_;
    Layers layers_;
    Assets assets_;
    Scheduler scheduler_;
    PoseInterpolation interpolation_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::pair<std::type_index, std::unique_ptr<System>>> systems_;
    std::vector<Component*>
        components_;  // every live component, in creation order; null slots compacted later
    std::vector<Component*> pendingStart_;  // woken, not yet started
    // The components that may have each per-frame hook, in creation order: most have none, and a type's base
    // hook removes it from its list the first time it runs.
    std::vector<Component*> updaters_, fixedUpdaters_, lateUpdaters_;
    bool hookListsStale_ = false;
    std::vector<Ref<Object>> pendingDestroy_;
    struct Timed {
        Ref<Node> node;
        double at;
    };
    std::vector<Timed> timedDestroy_;
    bool quit_ = false;
    bool componentsDirty_ = false;
    int activationPaused_ = 0;
    uint64_t componentSerial_ = 0;
    size_t awakeCount_ = 0, destroyCount_ = 0;  // lifecycle bookkeeping, checked at the end in debug builds
    bool hookDepthGuard_ = false;               // true while the world is being torn down
    World* previousCurrent_ = nullptr;
};

}  // namespace gloam
