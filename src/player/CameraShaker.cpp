/*
 * Sums the running shakes into one offset and turn per frame, applies them to the node and takes
 * them off again. ShakeOnce() only queues a shake; lateUpdate() advances and applies it. restore()
 * may be called from several places, because applied_ turns a repeat into a no-op.
 */
#include "player/CameraShaker.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

namespace {
float nonNegative(float v) {
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}
// Perlin noise re-centred on 0, one independent row per axis.
Vec3 noise3(float tick) {
    return {2 * math::perlinNoise(tick, 0.31f) - 1, 2 * math::perlinNoise(tick, 10.57f) - 1,
            2 * math::perlinNoise(tick, 20.83f) - 1};
}
}  // namespace

void CameraShaker::reflect(Reflector<CameraShaker>& r) {
    r.field("positionInfluence", &CameraShaker::positionInfluence)
        .field("rotationInfluence", &CameraShaker::rotationInfluence);
}

void CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
    Shake s{nonNegative(magnitude), nonNegative(roughness), nonNegative(fadeInTime),
            nonNegative(fadeOutTime)};
    // A random start in noise space, so two shakes started together do not move in lockstep.
    s.tick = world().cosmeticRandom().range(-100.0f, 100.0f);
    if (s.fadeIn == 0) s.fade = 1;
    shakes_.push_back(s);
}

void CameraShaker::lateUpdate() {
    // Clears an offset still applied from an earlier frame, so two never stack.
    restore();
    if (shakes_.empty()) return;
    const float dt = world().time().deltaTime();
    Vec3 amount{0.0f};
    for (Shake& s : shakes_) {
        if (!s.fadingOut) {
            // With fadeIn 0.5 and a 0.1 s frame, strength rises by 0.2. The frame that reaches 1
            // still shakes fully; fading starts on the next.
            s.fade = s.fadeIn > 0 ? std::min(1.0f, s.fade + dt / s.fadeIn) : 1.0f;
            if (s.fade >= 1.0f) s.fadingOut = true;
        } else {
            s.fade = s.fadeOut > 0 ? std::max(0.0f, s.fade - dt / s.fadeOut) : 0.0f;
        }
        s.tick += dt * s.roughness * s.fade;
        amount += noise3(s.tick) * s.magnitude * s.fade;
    }
    // Testing fadingOut as well keeps a new shake whose strength is still 0.
    std::erase_if(shakes_, [](const Shake& s) { return s.fadingOut && s.fade <= 0.0f; });

    appliedPosition_ = amount * positionInfluence;
    appliedRotation_ = eulerToQuat(amount * rotationInfluence);
    node().setPosition(node().position() + appliedPosition_);
    node().setLocalRotation(node().localRotation() * appliedRotation_);
    applied_ = true;
    startRoutine(restoreAtEndOfFrame());
}

void CameraShaker::onDisable() {
    restore();
}

Routine CameraShaker::restoreAtEndOfFrame() {
    co_await endOfFrame();
    restore();
}

void CameraShaker::restore() {
    if (!applied_) return;
    applied_ = false;
    // Subtracting the offset, rather than writing back a saved position, preserves any movement
    // made since it was applied.
    node().setPosition(node().position() - appliedPosition_);
    node().setLocalRotation(node().localRotation() * glm::inverse(appliedRotation_));
    appliedPosition_ = Vec3(0.0f);
    appliedRotation_ = Quat(1, 0, 0, 0);
}

}  // namespace gloam
