#pragma once
// Base class of everything attached to a node. The world calls the hooks; see World.h for the frame order.
#include <cstdint>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace gloam {

class Node;
class World;
class Collider;
struct Collision;
struct TypeInfo;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    Node& node() const { return *node_; }
    World& world() const;
    // The registered type of this component (null for types never registered, which tests may use).
    const TypeInfo* typeInfo() const;

    bool enabled() const { return enabled_; }
    // Disabling stops update/fixedUpdate/lateUpdate and fires onDisable; routines keep running.
    void setEnabled(bool on);
    // Enabled, on an active node, and past awake: the state in which hooks run. Kept up to date on the rare
    // changes, so the per-frame loops read one flag instead of visiting the node.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }
    // Its start has run.
    bool started() const { return started_; }

    // Starts a routine owned by this component: it runs at once up to its first wait and ends when this
    // component's node is destroyed or deactivated.
    void startRoutine(Routine routine);
    void stopAllRoutines();

    // Hooks. Every one is optional.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    // The base versions of the per-frame hooks tell the world the type has none, and it stops calling them.
    virtual void update();
    virtual void fixedUpdate();
    virtual void lateUpdate();
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(Collision&) {}

  private:
    friend class Node;
    friend class World;
    friend class Scheduler;
    // Bits of the per-frame hooks this component may have; cleared when a base hook runs.
    enum : uint8_t { kUpdateHook = 1, kFixedUpdateHook = 2, kLateUpdateHook = 4 };
    void dropHook(uint8_t hook);
    void refreshActive();
    Node* node_ = nullptr;
    mutable const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroying_ = false;
    bool activeAndEnabled_ = false;
    uint8_t hooks_ = kUpdateHook | kFixedUpdateHook | kLateUpdateHook;
    int routineCount_ = 0;
    uint64_t serial_ = 0;  // creation order in its world
};

}  // namespace gloam
