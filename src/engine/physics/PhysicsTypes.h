#pragma once
// The physics module's entry points for the program: type registration and the system.
namespace gloam {

class World;

// Registers Rigidbody, the colliders and their data types. Safe to call more than once.
void registerPhysicsTypes();
// Adds the PhysicsSystem to a world; gravity comes from "gravity" in assets/settings.json when given there.
// Throws LoadError when that value is malformed.
void installPhysics(World& world);

}  // namespace gloam
