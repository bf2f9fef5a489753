#pragma once
// An on/off switch: a click flips isOn, shows or hides its check graphic and fires onValueChanged(bool).
#include "engine/reflect/EventList.h"
#include "engine/ui/Selectable.h"

namespace gloam {

class Toggle : public Selectable {
  public:
    static void reflect(Reflector<Toggle>& r);

    Ref<Graphic> graphic;      // the check mark, enabled while on
    EventList onValueChanged;  // fired with the new state (bool) whenever it changes, also from code

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void awake() override;
    void onPointerClick(const PointerEvent&) override;

  private:
    void show();
    bool isOn_ = true;
};

}  // namespace gloam
