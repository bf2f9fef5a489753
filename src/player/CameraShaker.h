#pragma once
// The camera-shake service of the main camera: short, fading shakes started by code ("shake once with
// magnitude 1.6, roughness 2.8, fade in 0.5 s, fade out 0.8 s"), as the character's deaths use.
//
// Each frame, after every other component has moved the camera (lateUpdate), the sum of the running shakes is
// added to the camera's position and rotation; after the frame is drawn it is taken off again. So the camera
// controller's follow, which smooths from the camera's position, never sees the shake, and the shake never
// drifts the camera.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class CameraShaker : public Component {
  public:
    static void reflect(Reflector<CameraShaker>& r);

    Vec3 positionInfluence{0.15f, 0.15f, 0.15f};  // world units of offset per unit of magnitude, per axis
    Vec3 rotationInfluence{1.0f, 1.0f, 1.0f};     // degrees of turn per unit of magnitude, per axis

    // Starts one shake: it rises to full strength over fadeInTime seconds of game time, then fades out over
    // fadeOutTime. Roughness is how fast the shake jitters (noise units per second). Non-finite or negative
    // values are taken as 0. Shakes add up; each ends by itself.
    void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
    // Shakes still running.
    size_t activeShakes() const { return shakes_.size(); }
    // The offset added in the current frame (zero outside lateUpdate .. end of frame), world units.
    const Vec3& currentOffset() const { return appliedPosition_; }

    void lateUpdate() override;
    void onDisable() override;

  private:
    struct Shake {
        float magnitude, roughness, fadeIn, fadeOut;
        float fade = 0;  // 0..1 strength
        bool fadingOut = false;
        float tick = 0;  // position in noise space
    };
    Routine restoreAtEndOfFrame();
    void restore();

    std::vector<Shake> shakes_;
    Vec3 appliedPosition_{0.0f};
    Quat appliedRotation_{1, 0, 0, 0};
    bool applied_ = false;
};

}  // namespace gloam
