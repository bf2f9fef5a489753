#pragma once
// A wordless sign at the spot where the level first asks for an action: its key cap shows the key or the
// gamepad button that does it, following the device the player used last (keyboard keys until a gamepad
// button or stick is used, then the gamepad's, and back on the next key). Gamepad buttons are the player's
// saved binding, keyboard keys the ones the character reads.
//
// It sits on a screen-space canvas below the HUD and pins its key cap to a point of the world (the board of a
// signpost in the scene), so the cap stays on the board as the camera moves.
#include <array>
#include <string>
#include <utility>

#include "data/gamepadsetting.h"
#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class Image;
class RectTransform;
class Text;

enum class SignAction { walk, jump, walljump, ladder, crate };

template <>
struct EnumNames<SignAction> {
    static constexpr std::array values = {
        std::pair{SignAction::walk, "walk"}, std::pair{SignAction::jump, "jump"},
        std::pair{SignAction::walljump, "walljump"}, std::pair{SignAction::ladder, "ladder"},
        std::pair{SignAction::crate, "crate"}};
};

struct SignLook {
    InputDevice device = InputDevice::Keyboard;  // whose keys the cap shows
    std::string label;                           // the cap's text
    bool operator==(const SignLook&) const = default;
};

class inputSign : public Component {
  public:
    static void reflect(Reflector<inputSign>& r);

    SignAction action = SignAction::walk;
    Ref<Node> anchor;        // the world point the key cap is pinned to; unset: the cap stays where laid out
    Ref<Text> label;         // the cap's text
    Ref<Image> cap;          // the cap: a rounded key for the keyboard, a round button for the gamepad
    float keyRadius = 10;    // canvas units, the key cap's corner radius
    float buttonRadius = 0;  // canvas units for the gamepad's round button; 0: half the cap's height

    // What the cap shows for this action on that device with these gamepad bindings. A gamepad action whose
    // button is not bound falls back to the keyboard's keys, which still work.
    static SignLook lookFor(SignAction action, InputDevice device, const gamepadsetting& pad);

    const SignLook& look() const { return look_; }

    void awake() override;
    void start() override;
    void lateUpdate() override;

  private:
    void show(const SignLook& look);
    void pin();

    gamepadsetting pad_;
    RectTransform* rect_ = nullptr;
    SignLook look_;
    bool shown_ = false;
};

}  // namespace gloam
