#pragma once
// Base of everything the UI draws (images, raw images, texts): a colour, whether the pointer can hit it, and
// a colour cross-fade. Graphics draw in tree order under their canvas, each into its node's rectangle.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/UiRect.h"

namespace gloam {

class RectTransform;
class UiPainter;
class Graphic;

// One graphic as the layout placed it for this frame.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    UiRect screenRect;      // pixels, origin bottom-left, y up
    Vec2 pixelScale{1.0f};  // screen pixels per local unit of the graphic (canvas scale x node scales)
};

class Graphic : public Component {
  public:
    static void reflect(Reflector<Graphic>& r);

    Color color = Color::white();  // base colour incl. alpha; a texture is multiplied by it
    bool raycastTarget = true;     // false: the pointer passes through to what lies below

    // Fades the displayed colour from what is shown now to target over duration seconds of game time (real
    // time with ignoreTimeScale). The fade holds its end colour until `color` is changed; a new fade starts
    // from the colour displayed at that moment, so restarting it every frame eases out.
    void crossFadeColor(const Color& target, float duration, bool ignoreTimeScale);
    bool isFading() const;
    // The colour drawn: the cross-fade (or color) times the tint of a button using this graphic.
    Color displayedColor() const;
    // A selectable's state colour (normal, highlighted, pressed, disabled); white when none.
    void setTint(const Color& tint) { tint_ = tint; }
    const Color& tint() const { return tint_; }

    RectTransform* rectTransform() const;
    // Called by the UI system each frame a fade runs; false once the fade no longer needs updates.
    bool advanceFade(float scaledDelta, float unscaledDelta);
    // Draws into the item's rectangle (only while enabled on an active node under a canvas).
    virtual void draw(UiPainter& painter, const UiDrawItem& item) = 0;

  private:
    Color fadedColor() const;
    struct Fade {
        Color from, to;
        Color base;  // `color` when the fade started: a change of it ends the fade
        float duration = 0, elapsed = 0;
        bool unscaled = false;
        bool on = false;
    } fade_;
    Color tint_ = Color::white();
};

}  // namespace gloam
