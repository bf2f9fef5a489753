#pragma once
// The witch's stage-3 projectile: it turns to the character when released, flies 1/6 of a unit a frame along
// its forward axis and, on meeting something within 1 unit, explodes, or is caught by a crate (a "Moveable"
// on the layer "Default"), whose `reshoot` sends a new projectile back at the witch.
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class Template;

// The frame step shared by the witch's projectile and the returned one: move, look ahead, explode or be
// caught, and go.
void flyAndStrike(Component& self, const std::shared_ptr<Template>& explosion,
                  std::optional<RaycastHit>& hit);

class finalattack : public Component {
  public:
    static constexpr float kStep = 1.0f / 6;  // world units per frame
    static constexpr float kRay = 1;          // world units looked ahead

    std::shared_ptr<Template> explosion;
    std::optional<RaycastHit> hit;
    Ref<Node> player;  // the object tagged "Player", found at creation

    void awake() override;
    void start() override;
    void update() override;

    static void reflect(Reflector<finalattack>& r);
};

}  // namespace gloam
