#pragma once
// One control copy of the layout editor: pressed, it becomes the selected control (the size and
// transparency sliders take it over); dragged, it follows the pointer, but never past the screen's edges.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/PointerHandler.h"

namespace gloam {

class Image;
class settingmenu;

class dragui : public Component, public PointerHandler {
  public:
    static void reflect(Reflector<dragui>& r);

    float minsize = 50.0f;   // the smallest size the size slider offers for this control, canvas units
    float maxsize = 300.0f;  // the largest

    // --- Set by code
    Image* thisimg = nullptr;           // the image on this node
    settingmenu* settingmen = nullptr;  // the settings menu above this node
    Vec2 lastpos{0.0f};                 // the anchored position before the latest drag step, canvas units

    void start() override;
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

    // The selection step of a press.
    void select();
    // One drag step to a screen point (pixels, origin bottom-left): the pivot goes there, unless that would
    // bring the control closer than half its size to an edge; then the whole step is refused.
    void dragTo(const Vec2& pointer);
};

}  // namespace gloam
