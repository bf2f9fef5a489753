#pragma once
// Base of the widgets the player presses (buttons, sliders, drop-downs, toggles): the interactable switch,
// the colour tint of the target graphic in each state, and whether keyboard and gamepad navigation stop on
// it.
#include <array>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/PointerHandler.h"

namespace gloam {

class Graphic;

// Automatic: arrow keys and the gamepad's pad reach it; None: only pointers do (on-screen game controls).
enum class Navigation { None, Automatic };

template <>
struct EnumNames<Navigation> {
    static constexpr std::array values = {std::pair{Navigation::None, "None"},
                                          std::pair{Navigation::Automatic, "Automatic"}};
};

class Selectable : public Component, public PointerHandler {
  public:
    static void reflect(Reflector<Selectable>& r);

    bool interactable = true;    // false: presses do nothing and the target shows disabledColor
    Ref<Graphic> targetGraphic;  // tinted by state; defaults to the graphic on this node
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};  // mouse over it
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Navigation navigation = Navigation::Automatic;
    // Keyboard and gamepad focus moves here when it becomes reachable: a screen opens, or its panel opens
    // over others, so the first Return presses something sensible.
    bool defaultFocus = false;

    // Interactable and active: what a press needs.
    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    bool isPressed() const { return pressed_; }
    bool isHighlighted() const { return hovered_ || focused_; }
    // Chosen by keyboard or gamepad navigation (the UI system sets it).
    bool isFocused() const { return focused_; }
    void setFocused(bool focused) { focused_ = focused; }
    // Puts the state's colour on the target graphic (the UI system calls it every frame).
    void refreshTint();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onPointerEnter(const PointerEvent&) override { hovered_ = true; }
    void onPointerExit(const PointerEvent&) override { hovered_ = false; }
    void onPointerDown(const PointerEvent&) override { pressed_ = true; }
    void onPointerUp(const PointerEvent&) override { pressed_ = false; }

  private:
    bool hovered_ = false, pressed_ = false, focused_ = false;
};

}  // namespace gloam
