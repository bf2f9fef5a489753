#pragma once
// Small camera-facing sprites that live a while: dust, smoke, flames, sparks, glows (tiny ones squares, larger
// ones soft round glows). Simulated on game time in update (a paused game freezes them), drawn with the
// renderer material (additive materials glow).
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/anim/MaterialTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Gradient.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MaterialSet.h"

namespace gloam {

class FrameRenderer;

enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box };
enum class SimulationSpace { Local, World };

template <>
struct EnumNames<ParticleShape> {
    static constexpr std::array values = {
        std::pair{ParticleShape::Point, "Point"}, std::pair{ParticleShape::Sphere, "Sphere"},
        std::pair{ParticleShape::Hemisphere, "Hemisphere"}, std::pair{ParticleShape::Cone, "Cone"},
        std::pair{ParticleShape::Box, "Box"}};
};
template <>
struct EnumNames<SimulationSpace> {
    static constexpr std::array values = {std::pair{SimulationSpace::Local, "Local"},
                                          std::pair{SimulationSpace::World, "World"}};
};

class ParticleSystem : public Component, public MaterialTarget {
  public:
    static void reflect(Reflector<ParticleSystem>& r);

    float duration = 5;                 // s of one emission cycle
    bool looping = true;                // false: stops emitting after duration
    bool playOnAwake = true;            // plays whenever it becomes enabled
    float startLifetime = 2;            // s each particle lives
    float startSpeed = 2;               // world units per second along the emission direction
    float startSize = 0.2f;             // world units across
    Color startColor = Color::white();  // multiplied by colorOverLifetime and the material's colour
    float randomness = 0.25f;           // 0..1: lifetime, speed and size each vary by up to this fraction
    float gravityModifier = 0;          // 1 falls like a dropped stone; negative rises (smoke, embers)
    float emissionRate = 10;            // particles per second while emitting
    int burstCount = 0;                 // particles emitted at once on play
    int maxParticles = 500;             // emission stops while this many are alive
    ParticleShape shape = ParticleShape::Cone;  // where particles start and which way they go
    float shapeRadius = 0.5f;                   // world units (sphere, hemisphere, cone base)
    float shapeAngle = 25;                      // cone half-angle, degrees, about the node's forward
    Vec3 shapeBox{1};                           // box size, world units
    Gradient colorOverLifetime;                 // over each particle's life 0..1; empty keeps startColor
    Curve sizeOverLifetime;                     // size factor over life 0..1; empty keeps startSize
    SimulationSpace simulationSpace = SimulationSpace::Local;  // Local: particles move with the node
    int randomSeed = 0;  // 0: derived from the node's name (same every run)

    void play();
    // Stops emitting; particles alive fade out over their remaining life.
    void stop();
    // Removes every particle at once.
    void clear();
    void emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // s since play.
    float time() const { return time_; }

    // The renderer material: the system's own copy, the shared asset, or a replacement.
    std::shared_ptr<Material> material() { return materials_.material(0); }
    std::shared_ptr<Material> sharedMaterial() const { return materials_.sharedMaterial(0); }
    void setMaterial(const std::shared_ptr<Material>& m) { materials_.setMaterial(m, 0); }
    Material* targetMaterial() override { return material().get(); }

    void collect(FrameRenderer& frame);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    struct Particle {
        Vec3 position, velocity;
        float age, lifetime, size;
        Color color;
    };
    float random01();
    void spawnOne();

    std::vector<Particle> particles_;
    MaterialSet materials_;
    std::shared_ptr<Material> materialData_;  // data "material"
    uint64_t rng_ = 0;
    float time_ = 0, emitDebt_ = 0;
    bool playing_ = false, emitting_ = false;
};

}  // namespace gloam
