/*
 * Registers a pin with the world's UI system while it is enabled, and on request moves its element
 * to the target's place on screen.
 */
#include "engine/ui/WorldPin.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace gloam {

void WorldPin::reflect(Reflector<WorldPin>& r) {
    r.field("target", &WorldPin::target).field("offset", &WorldPin::offset);
}

// The offset is added along the world's axes, so turning the target does not swing it.
void WorldPin::place() {
    Node* t = target.get();
    RectTransform* rect = node().getComponent<RectTransform>();
    Camera* cam = Camera::main(world());
    if (!t || !rect || !cam) return;
    const Vec3 p = cam->worldToScreenPoint(t->position() + offset);
    rect->setScreenPosition(Vec2(p.x, p.y));
}

void WorldPin::onEnable() {
    if (auto* ui = world().system<UiSystem>()) ui->addPin(this);
}

void WorldPin::onDisable() {
    if (auto* ui = world().system<UiSystem>()) ui->removePin(this);
}

}  // namespace gloam
