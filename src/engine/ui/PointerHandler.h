#pragma once
// Pointer input for UI components: mouse and touch presses, clicks and drags. The UI system hit-tests the
// graphics top-most first, then hands the events to the handlers on the nearest node (the graphic's own or an
// ancestor's) that has any; every handler on that node receives them.
#include <cstdint>

#include "engine/core/Math.h"

namespace gloam {

class Node;

struct PointerEvent {
    int64_t pointerId = -1;     // -1 the mouse; touches and replays use their own ids
    int button = 0;             // 0 left button or touch, 1 right, 2 middle
    Vec2 position{0.0f};        // screen pixels, origin bottom-left, y up
    Vec2 delta{0.0f};           // screen pixels moved since this pointer's previous event
    Vec2 pressPosition{0.0f};   // screen pixels where the press began
    Vec2 canvasPosition{0.0f};  // position in units of the target's canvas (origin bottom-left)
    Vec2 canvasDelta{0.0f};     // delta in canvas units
    float canvasScale = 1.0f;   // screen pixels per canvas unit of the target's canvas
    bool dragging = false;      // a drag has begun (the pointer moved past the threshold)
    Node* target = nullptr;     // the node whose handlers receive the event
};

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    // Pressed and released over the same handler node.
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
    // False: the drag begins with the first movement instead of after a few pixels (sliders, joysticks).
    virtual bool useDragThreshold() const { return true; }
};

}  // namespace gloam
