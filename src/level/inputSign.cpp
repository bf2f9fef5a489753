/*
 * Keeps a sign's key cap in step with the input device. Each lateUpdate() has lookFor() work out
 * the wanted label and device from the action, the last device and the bindings read in start(),
 * and calls show() only when the result differs from the look on display. show() stores that look,
 * so text, corner radius and log entry change together, once per change.
 */
#include "level/inputSign.h"

#include "data/SaveKeys.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/KeyName.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/SaveStore.h"
#include "player/PlayerKeys.h"

namespace gloam {

namespace {

// A gamepad face button is shown by its number, as on a round button cap.
std::string signButtonName(int code) {
    // The code must be a joystick button, which lookFor() checks first; JoystickButton0 + 2 gives
    // "2".
    return std::to_string(code - KeyCode::JoystickButton0);
}

std::string signActionName(SignAction a) {
    for (const auto& [value, name] : EnumNames<SignAction>::values)
        if (value == a) return name;
    return "?";
}

// The stick is drawn as a dot between the directions it is pushed.
constexpr const char* kSignStick = "\u25CF";

}  // namespace

void inputSign::reflect(Reflector<inputSign>& r) {
    r.field("action", &inputSign::action)
        .field("anchor", &inputSign::anchor)
        .field("label", &inputSign::label)
        .field("cap", &inputSign::cap)
        .field("keyRadius", &inputSign::keyRadius)
        .field("buttonRadius", &inputSign::buttonRadius);
}

// Depends on its arguments and the fixed PlayerKeys alone. Walking and climbing use the stick on a
// gamepad, so they need no binding check.
SignLook inputSign::lookFor(SignAction action, InputDevice device, const gamepadsetting& pad) {
    const auto key = [](int code) { return keyCodeName(code); };
    const bool padJump = KeyCode::isJoystickButton(pad.jump), padGrab = KeyCode::isJoystickButton(pad.action);
    const bool onPad = device == InputDevice::Gamepad;
    SignLook look;
    look.device = device;
    switch (action) {
        case SignAction::walk:
            look.label = onPad
                             ? std::string("\u25C0 ") + kSignStick + " \u25B6"
                             : "\u25C0 " + key(PlayerKeys::Left) + "  " + key(PlayerKeys::Right) + " \u25B6";
            return look;
        case SignAction::ladder:
            look.label = onPad ? std::string("\u25B2 ") + kSignStick + " \u25BC"
                               : "\u25B2 " + key(PlayerKeys::Up) + "  " + key(PlayerKeys::Down) + " \u25BC";
            return look;
        case SignAction::jump:
        case SignAction::walljump:
            // The device in the look changes too, not just the label, so that show() also gives
            // the cap its keyboard corner radius.
            if (onPad && !padJump) look.device = InputDevice::Keyboard;
            look.label =
                look.device == InputDevice::Gamepad ? signButtonName(pad.jump) : key(PlayerKeys::Jump);
            // From one wall up to the other: the jump key between the two ways it sends the character.
            if (action == SignAction::walljump) look.label = "\u2196 " + look.label + " \u2197";
            return look;
        case SignAction::crate:
            if (onPad && !padGrab) look.device = InputDevice::Keyboard;
            look.label =
                look.device == InputDevice::Gamepad ? signButtonName(pad.action) : key(PlayerKeys::Grab);
            return look;
    }
    return look;
}

void inputSign::awake() {
    // Stays null without a cap or a rectangle; show() then falls back to keyRadius.
    rect_ = cap ? cap->node().getComponent<RectTransform>() : nullptr;
}

void inputSign::start() {
    // The settings scene is the only place the binding changes, so the level reads it once.
    pad_ = saveStore().load<gamepadsetting>(SaveKeys::Gamepad);
}

void inputSign::lateUpdate() {
    const SignLook now = lookFor(action, world().input().lastDevice(), pad_);
    // shown_ forces the first display, even if the computed look happened to equal the default
    // one.
    if (!shown_ || now != look_) show(now);
}

void inputSign::show(const SignLook& look) {
    look_ = look;
    shown_ = true;
    setText(label, look.label);
    if (cap) {
        float radius = keyRadius;
        if (look.device == InputDevice::Gamepad)
            radius = buttonRadius > 0 ? buttonRadius : (rect_ ? rect_->size().y * 0.5f : keyRadius);
        cap->cornerRadius = radius;
    }
    logEvent("sign", signActionName(action) + " " +
                         (look.device == InputDevice::Gamepad ? "gamepad " : "keyboard ") + look.label);
}

}  // namespace gloam
