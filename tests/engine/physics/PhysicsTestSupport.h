#pragma once
// Shared pieces of the physics tests: a component that writes down every contact it hears, and scene helpers.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"

namespace gloam::test {

// Notes "enter Other", "exit Other", "hit Other" (Other = the other collider's node name) in a shared
// journal, prefixed by its own node's name.
struct ContactProbe : Component {
    static std::vector<std::string>& journal() {
        static std::vector<std::string> j;
        return j;
    }
    static void reflect(Reflector<ContactProbe>&) {}
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void onCollisionEnter(Collision& c) override {
        note("hit", *c.collider);
        lastCollision = c;
    }
    void note(const char* what, Collider& other) {
        journal().push_back(node().name() + " " + what + " " + other.node().name());
    }
    Collision lastCollision;
};

// Moves its node along z by `step` world units every fixed step, the way the character walks.
struct Walker : Component {
    float step = 0.1f;
    static void reflect(Reflector<Walker>& r) { r.field("step", &Walker::step); }
    void fixedUpdate() override { node().translate(Vec3(0, 0, step), Space::World); }
};

inline void registerPhysicsTestTypes() {
    static const bool done = [] {
        Registry::instance().add<ContactProbe>("ContactProbe");
        Registry::instance().add<Walker>("Walker");
        return true;
    }();
    (void)done;
}

// A world with a scene given as JSON text of its node list.
class PhysicsWorld : public TestWorld {
  public:
    explicit PhysicsWorld(const std::string& nodes) {
        registerPhysicsTestTypes();
        ContactProbe::journal().clear();
        load(nlohmann::json::parse(R"({"version": 1, "nodes": )" + nodes + "}"));
    }
    PhysicsSystem& physics() { return *world().system<PhysicsSystem>(); }
    template <class T>
    T& get(const std::string& path) {
        Node* n = find(path);
        EXPECT_NE(n, nullptr) << path;
        T* c = n ? n->getComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    // Runs fixed steps of 0.02 s, one per frame.
    void steps(int n) { step(n, 0.02); }
};

// A static floor whose top face is at y = 0.
inline const char* kFloor =
    R"({"name": "Floor", "position": [0, -0.5, 0],
        "components": [{"type": "BoxCollider", "size": [4, 1, 40]}]})";

}  // namespace gloam::test
