/*
 * Registers the physics component types with the engine's registry and adds a configured
 * PhysicsSystem to a world.
 */
#include "engine/physics/PhysicsTypes.h"

#include <filesystem>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerEvent.h"

namespace gloam {

void registerPhysicsTypes() {
    Registry& r = Registry::instance();
    r.add<Collider>("Collider");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<MeshCollider>("MeshCollider");
    r.add<Rigidbody>("Rigidbody");
    r.add<TriggerEvent>("TriggerEvent");
}

void installPhysics(World& world) {
    PhysicsSystem& physics = world.addSystem<PhysicsSystem>(world);
    // Without a settings file the system keeps its built-in gravity. When there is one, configure
    // reports a bad value as text, which is turned into a LoadError that begins with the file's
    // path.
    if (std::filesystem::exists(world.assets().root() / "settings.json")) {
        if (auto error = physics.configure(world.assets().json("settings")))
            throw LoadError((world.assets().root() / "settings.json").string() + ": " + *error);
    }
}

}  // namespace gloam
