#include "story/throwing.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

namespace {

// Two rotations are the same when their quaternions are parallel (q and -q turn alike), to within the
// rounding of a few float operations.
bool sameRotation(const Quat& a, const Quat& b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f;
}

// The stick flies a fixed step per frame, not per second: the throw keeps its length in frames.
constexpr float kFlightStep = 1.0f / 3.0f;

}  // namespace

void throwing::start() {
    if (stick) defrot = stick->localEulerAngles();
    torot = Vec3(-284.506f, 147.7f, -163.163f);
}

void throwing::update() {
    if (!stick) return;
    if (rot) {
        tim += world().time().deltaTime();
        // Interpolated angle by angle, not by the shortest turn: the swing is the long way round.
        stick->setLocalEulerAngles(math::lerp(defrot, torot, tim));
        if (sameRotation(stick->localRotation(), eulerToQuat(torot))) rot = false;
    }
    if (th) {
        if (earth) stick->lookAt(earth->position());
        stick->setPosition(stick->position() + stick->forward() * kFlightStep);
    }
}

void throwing::changerot() {
    rot = true;
}

void throwing::thro() {
    if (stick) {
        stick->setParent(nullptr, true);
        if (earth) stick->lookAt(earth->position());
    }
    th = true;
    startRoutine(destroy());
}

Routine throwing::destroy() {
    co_await seconds(5.0f);
    if (nova) nova->setActive(true);
    co_await seconds(0.7f);
    if (ads) ads->play();
    co_await seconds(0.5f);
    if (eart) eart->setActive(false);
    if (shatterede) shatterede->setActive(true);
    co_await seconds(6.0f);
    if (gamovr) gamovr->setActive(true);
}

void throwing::reflect(Reflector<throwing>& r) {
    r.field("stick", &throwing::stick)
        .field("earth", &throwing::earth)
        .field("nova", &throwing::nova)
        .field("eart", &throwing::eart)
        .field("shatterede", &throwing::shatterede)
        .field("gamovr", &throwing::gamovr)
        .field("ads", &throwing::ads)
        .state("defrot", &throwing::defrot)
        .state("torot", &throwing::torot)
        .state("tim", &throwing::tim)
        .state("rot", &throwing::rot)
        .state("th", &throwing::th)
        .method("changerot", &throwing::changerot)
        .method("thro", &throwing::thro);
}

}  // namespace gloam
