#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace gloam {

bool Input::anyKey() const {
    return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() const {
    return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; });
}

float Input::getAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::press(int code) {
    if (!valid(code)) return;
    if (KeyCode::isJoystickButton(code))
        lastDevice_ = InputDevice::Gamepad;
    else if (!KeyCode::isMouseButton(code))
        lastDevice_ = InputDevice::Keyboard;
    if (!pendingHeld_[code]) pendingDown_[code] = true;
    pendingHeld_[code] = true;
    // Tapped twice between two frames: one longer press, its release still to come.
    tapped_[code] = false;
}

void Input::release(int code) {
    if (!valid(code)) return;
    if (pendingHeld_[code]) (pendingDown_[code] ? tapped_ : pendingUp_)[code] = true;
    pendingHeld_[code] = false;
}

void Input::setAxis(const std::string& name, float value) {
    // Only the gamepad's stick sets the named axes; a stick resting near its centre is not a deliberate use.
    if (std::abs(value) >= kStickInUse) lastDevice_ = InputDevice::Gamepad;
    axes_[name] = std::clamp(value, -1.0f, 1.0f);
}

void Input::releaseAll() {
    for (int c = 1; c < KeyCode::Max; ++c) release(c);
    for (auto& [n, v] : axes_) v = 0;
}

void Input::sample(World& world, uint64_t frame) {
    sampleFrame_ = frame;
    for (auto& b : backends_) b->poll(world, frame);
    for (int c = 0; c < KeyCode::Max; ++c) held_[c] = pendingHeld_[c] || tapped_[c];
    down_ = pendingDown_;
    up_ = pendingUp_;
    pendingDown_.fill(false);
    pendingUp_ = tapped_;
    tapped_.fill(false);
}

}  // namespace gloam
