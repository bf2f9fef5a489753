#pragma once
// A value between minValue and maxValue, set by dragging its handle (or pressing along it) or by code.
// Every change of the value fires onValueChanged with the new value — from code as from the player — so
// handlers bound in data run inside setValue, setMinValue and setMaxValue.
#include <array>
#include <utility>

#include "engine/reflect/EventList.h"
#include "engine/ui/Selectable.h"

namespace gloam {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SliderDirection> {
    static constexpr std::array values = {std::pair{SliderDirection::LeftToRight, "LeftToRight"},
                                          std::pair{SliderDirection::RightToLeft, "RightToLeft"},
                                          std::pair{SliderDirection::BottomToTop, "BottomToTop"},
                                          std::pair{SliderDirection::TopToBottom, "TopToBottom"}};
};

class Slider : public Selectable {
  public:
    static void reflect(Reflector<Slider>& r);

    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;    // stretched from the start to the value (its anchors are set)
    Ref<RectTransform> handleRect;  // moved to the value (its anchors are set); its parent is the drag area
    EventList onValueChanged;       // fired with the new value (float) on every change

    float value() const { return value_; }
    // Clamps to the range (and rounds with wholeNumbers); fires onValueChanged when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Changing a bound clamps the value again, which fires onValueChanged if it moved.
    void setMinValue(float v);
    void setMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool on);
    // 0..1 along the range (0 when the range is empty).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void awake() override;
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    bool useDragThreshold() const override { return false; }

  private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void updateVisuals();
    void valueFromPointer(const PointerEvent& e);
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    Vec2 grabOffset_{0.0f};  // where on the handle it was grabbed, so a grab does not make it jump
};

}  // namespace gloam
