#pragma once
// Binds pointer events of a node to calls in data: "on release, call FixedJoystick.resetjoy".
#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/PointerHandler.h"

namespace gloam {

class EventTrigger : public Component, public PointerHandler {
  public:
    static void reflect(Reflector<EventTrigger>& r);

    EventList pointerDown, pointerUp, pointerClick;  // each fired with no argument
    EventList beginDrag, drag, endDrag;
    EventList pointerEnter, pointerExit;

    void onPointerEnter(const PointerEvent&) override { pointerEnter.invoke(); }
    void onPointerExit(const PointerEvent&) override { pointerExit.invoke(); }
    void onPointerDown(const PointerEvent&) override { pointerDown.invoke(); }
    void onPointerUp(const PointerEvent&) override { pointerUp.invoke(); }
    void onPointerClick(const PointerEvent&) override { pointerClick.invoke(); }
    void onBeginDrag(const PointerEvent&) override { beginDrag.invoke(); }
    void onDrag(const PointerEvent&) override { drag.invoke(); }
    void onEndDrag(const PointerEvent&) override { endDrag.invoke(); }
};

}  // namespace gloam
