#pragma once
// The reflecting crate: a push-and-pull crate that catches the witch's stage-3 projectile and, 3 s later,
// sends a new one from its `point` at the witch. It also stands itself upright when tipped past 43 degrees.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class Rigidbody;
class Template;

class reshoot : public Component {
  public:
    static constexpr float kHold = 3;       // s of game time the returned projectile waits before flying
    static constexpr float kMaxPitch = 43;  // degrees either way before the crate is set upright

    std::shared_ptr<Template> attack;  // the returned projectile; carries witchfinalattack
    Ref<Node> point;                   // where it is spawned (position and rotation)
    Ref<Node> witch;                   // what it is aimed at
    Ref<Rigidbody> rb;                 // the crate's own, found at creation
    Ref<Node> temp;                    // the returned projectile last spawned
    Vec3 defpos{0, 180, 0};            // Euler angles of the upright rotation

    void awake() override;
    void update() override;
    void shoot();
    Routine attacknow();

    static void reflect(Reflector<reshoot>& r);
};

}  // namespace gloam
