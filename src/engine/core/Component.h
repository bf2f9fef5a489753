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
    // Enabled, on an active node, and past awake: the state in which hooks run.
    bool isActiveAndEnabled() const;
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
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(Collision&) {}

  private:
    friend class Node;
    friend class World;
    friend class Scheduler;
    Node* node_ = nullptr;
    mutable const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroying_ = false;
    int routineCount_ = 0;
    uint64_t serial_ = 0;  // creation order in its world
};

}  // namespace gloam
