#pragma once
// The on-screen joystick: a drag inside its background moves the handle within it and gives horizontal and
// vertical values in -1..1 (up and right positive); releasing puts both back to 0. Game code subclasses it
// (the game's FixedJoystick adds resetjoy through setInput and handle()).
#include <array>
#include <utility>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/PointerHandler.h"

namespace gloam {

class RectTransform;

enum class AxisOptions { Both, Horizontal, Vertical };

template <>
struct EnumNames<AxisOptions> {
    static constexpr std::array values = {std::pair{AxisOptions::Both, "Both"},
                                          std::pair{AxisOptions::Horizontal, "Horizontal"},
                                          std::pair{AxisOptions::Vertical, "Vertical"}};
};

class Joystick : public Component, public PointerHandler {
  public:
    static void reflect(Reflector<Joystick>& r);

    float handleRange = 1.0f;                     // how far the handle travels, in background radii
    float deadZone = 0.0f;                        // inputs shorter than this (0..1) read as 0
    AxisOptions axisOptions = AxisOptions::Both;  // an axis left out always reads 0
    Ref<RectTransform> background;                // the area dragged in; defaults to this node's rectangle
    Ref<RectTransform> handle;                    // the knob; its anchored position follows the input

    float horizontal() const { return input_.x; }
    float vertical() const { return input_.y; }
    Vec2 direction() const { return input_; }
    // Sets the value as a drag would (clamped to length 1, axis options applied); leaves the handle alone.
    void setInput(const Vec2& input);
    // Puts the handle where the current value says.
    void moveHandleToInput();
    RectTransform* handleRect() const { return handle.get(); }

    void awake() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    bool useDragThreshold() const override { return false; }

  private:
    Vec2 input_{0.0f};
};

}  // namespace gloam
