#pragma once
// The short text that rises and fades on the HUD when a checkpoint is taken. Every text under it fades
// together, so a dark copy drawn just behind keeps the words readable against any sky. It rises by frames,
// not by time, so it keeps rising (and goes away) while the game is paused; its fade runs in game time and
// stands still during a pause.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class RectTransform;
class Text;

class popup : public Component {
  public:
    static void reflect(Reflector<popup>& r);

    Ref<RectTransform> rect;  // its own rectangle, found at creation
    Ref<Text> text;           // its own text (else its first child's), found at creation

    static constexpr float kStartY = -90.0f;  // canvas units, where each copy starts
    static constexpr float kGoalY = 10.0f;    // it eases 1 % of the way here each frame ...
    static constexpr float kEndY = 6.0f;      // ... and is removed once above this (frame 322)
    static constexpr float kFadeSeconds = 1.5f;

    void awake() override;
    void onEnable() override;
    void update() override;

  private:
    std::vector<Ref<Text>> texts_;  // every text under it, faded together
};

}  // namespace gloam
