/*
 * Computes where UI elements lie, from the anchors down to screen pixels. placementOf finds the
 * root canvas, then recurses up to it and applies childFrame once per level on the way back. The
 * RectTransform methods are conversions on top of that result, and nothing is cached, so each call
 * repeats the walk and sees changes made just before it.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace gloam {

void RectTransform::reflect(Reflector<RectTransform>& r) {
    r.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

namespace {
UiRect parentRect(const Node& node) {
    if (!node.parent()) return {};
    return ui::placementOf(*node.parent()).frame.rect;
}
}  // namespace

Vec2 RectTransform::size() const {
    return rect().size;
}

void RectTransform::setSize(const Vec2& s) {
    const UiRect p = parentRect(node());
    // Solves childFrame's size formula for sizeDelta: with a parent 800 wide and anchors at 0.25
    // and 0.75 the span is 400, so a width of 500 needs a sizeDelta of 100.
    sizeDelta = glm::max(s, Vec2(0.0f)) - (anchorMax - anchorMin) * p.size;
}

UiRect RectTransform::rect() const {
    const UiRect local = ui::placementOf(node()).frame.rect;
    // Keeps only the size of the placed rectangle; its position in the parent is replaced by one
    // measured from the pivot.
    return {-pivot * local.size, local.size};
}

UiRect RectTransform::canvasRect() const {
    return ui::placementOf(node()).frame.canvasRect();
}

UiRect RectTransform::screenRect() const {
    const ui::Placement p = ui::placementOf(node());
    return p.frame.canvasRect().scaled(p.canvasScale);
}

Vec2 RectTransform::screenPosition() const {
    const ui::Placement p = ui::placementOf(node());
    const UiRect& r = p.frame.rect;
    return p.frame.toCanvas(r.min + pivot * r.size) * p.canvasScale;
}

void RectTransform::setScreenPosition(const Vec2& pixels) {
    const ui::Placement p = ui::placementOf(node());
    // The pivot moves in the parent's units: the element's own scale is about the pivot and leaves it put.
    const Node* parent = node().parent();
    const UiFrame parentFrame = parent ? ui::placementOf(*parent).frame : UiFrame{};
    const Vec2 targetLocal = parentFrame.toLocal(pixels / p.canvasScale);
    const UiRect& r = p.frame.rect;
    const Vec2 pivotNow = r.min + pivot * r.size;
    // Only the difference is added, so the anchors need not be known: a pivot at 300 with a target
    // of 340 moves anchoredPosition by 40.
    anchoredPosition += targetLocal - pivotNow;
}

Vec2 RectTransform::screenToLocal(const Vec2& pixels) const {
    const ui::Placement p = ui::placementOf(node());
    const UiRect& r = p.frame.rect;
    // The frame's local units are those of the parent's rectangle, so the pivot is subtracted to
    // make it the origin.
    return p.frame.toLocal(pixels / p.canvasScale) - (r.min + pivot * r.size);
}

float RectTransform::canvasScale() const {
    return ui::placementOf(node()).canvasScale;
}

Canvas* RectTransform::canvas() const {
    return ui::rootCanvasOf(node());
}

namespace ui {

UiFrame childFrame(const UiFrame& parent, const Node& child) {
    const UiRect& p = parent.rect;
    UiFrame f;
    Vec2 pivotPoint;
    if (const auto* rt = child.getComponent<RectTransform>()) {
        const Vec2 aMin = p.min + rt->anchorMin * p.size;
        const Vec2 aMax = p.min + rt->anchorMax * p.size;
        // A negative sizeDelta larger than the span would turn the rectangle inside out, so the
        // size stops at 0.
        const Vec2 size = glm::max(aMax - aMin + rt->sizeDelta, Vec2(0.0f));
        // With a parent from 0 to 800, both anchors at 0.5, pivot 0, position 10 and sizeDelta
        // 100, the pivot lands at 410 and the rectangle runs from 410 to 510.
        pivotPoint = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
        f.rect = {pivotPoint - size * rt->pivot, size};
    } else {
        f.rect = p;
        pivotPoint = p.center();
    }
    const Vec2 ls(child.localScale().x, child.localScale().y);
    f.scale = parent.scale * ls;
    // Shifts the origin so that scaling leaves the pivot in place. Under an unscaled parent at
    // offset 0, pivot 100 and local scale 2 give offset -100, and -100 + 2 * 100 is 100 again.
    f.offset = parent.offset + parent.scale * pivotPoint * (Vec2(1.0f) - ls);
    return f;
}

Canvas* rootCanvasOf(const Node& node) {
    Canvas* found = nullptr;
    // The walk goes on to the top without stopping at a match, so the last canvas found is the
    // outermost.
    for (const Node* n = &node; n; n = n->parent())
        if (auto* c = n->getComponent<Canvas>()) found = c;
    return found;
}

namespace {
Placement placementBelow(const Node& node, const Canvas* root) {
    // The recursion ends here. The root canvas takes the whole screen in its own units: 1920
    // pixels at scale 2 are 960 units wide.
    if (root && &root->node() == &node) {
        const Vec2 screen = UiSystem::screenSizeOf(node.world());
        Placement p;
        p.canvas = const_cast<Canvas*>(root);
        p.canvasScale = root->scaleFor(screen);
        p.frame.rect = {Vec2(0.0f), screen / p.canvasScale};
        return p;
    }
    if (!node.parent() || !root) {
        // Outside any canvas: the screen itself, in pixels.
        Placement p;
        p.frame.rect = {Vec2(0.0f), UiSystem::screenSizeOf(node.world())};
        if (node.parent()) p.frame = childFrame(p.frame, node);
        return p;
    }
    // The parent comes first because childFrame needs its finished frame; the canvas and its scale
    // are passed down unchanged.
    Placement p = placementBelow(*node.parent(), root);
    p.frame = childFrame(p.frame, node);
    return p;
}
}  // namespace

Placement placementOf(const Node& node) {
    return placementBelow(node, rootCanvasOf(node));
}

}  // namespace ui
}  // namespace gloam
