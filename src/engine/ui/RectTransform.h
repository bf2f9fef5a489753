#pragma once
// The rectangle of a UI element inside its parent's: anchors, pivot, anchored position and size delta, as
// canvas units with y up. Nodes inside a canvas without one fill their parent's rectangle. The node's
// localScale scales the element (and its children) about the pivot; its localPosition and rotation are not
// used by the UI.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/UiRect.h"

namespace gloam {

class Canvas;

class RectTransform : public Component {
  public:
    static void reflect(Reflector<RectTransform>& r);

    Vec2 anchorMin{0.5f};  // lower-left anchor as a fraction of the parent rectangle (0..1)
    Vec2 anchorMax{0.5f};  // upper-right anchor; equal anchors give a fixed size, apart ones stretch
    Vec2 pivot{0.5f};      // the point of this rectangle that anchoredPosition places (0..1 of its size)
    Vec2 anchoredPosition{0.0f};  // canvas units from the anchors' reference point to the pivot
    Vec2 sizeDelta{100.0f,
                   100.0f};  // canvas units added to the anchors' span: the size when the anchors meet

    // Width and height now: the anchors' span of the parent plus sizeDelta (never negative).
    Vec2 size() const;
    // Makes the rectangle this size whatever the anchors (sets sizeDelta); negative sizes count as 0.
    void setSize(const Vec2& size);

    // The rectangle relative to the pivot, in local units: min is (-pivot * size).
    UiRect rect() const;
    // Where the element is, in its canvas's units and in screen pixels (both origin bottom-left, y up).
    UiRect canvasRect() const;
    UiRect screenRect() const;
    // Where the pivot is on screen, pixels.
    Vec2 screenPosition() const;
    // Moves the element (its anchored position) so that the pivot lands on this screen point.
    void setScreenPosition(const Vec2& pixels);
    // A screen point relative to the pivot, in this element's local units (its own scale undone).
    Vec2 screenToLocal(const Vec2& pixels) const;
    // Screen pixels per canvas unit of the canvas this element is drawn on (1 outside any canvas).
    float canvasScale() const;
    // The root canvas above this element, or null.
    Canvas* canvas() const;
};

namespace ui {
// Where a node sits: its frame and the scale and root canvas of the canvas it is on.
struct Placement {
    UiFrame frame;             // local rectangle and its mapping to canvas units
    float canvasScale = 1.0f;  // screen pixels per canvas unit
    Canvas* canvas = nullptr;  // null outside any canvas: the frame is then the whole screen in pixels
};
// The frame of a child, given its parent's.
UiFrame childFrame(const UiFrame& parent, const Node& child);
// Computes a node's placement by walking up to its canvas (no cached layout is needed, so code that moves an
// element reads the new rectangle at once).
Placement placementOf(const Node& node);
// The root canvas above a node (the top-most one when canvases nest), or null.
Canvas* rootCanvasOf(const Node& node);
}  // namespace ui

}  // namespace gloam
