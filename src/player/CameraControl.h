#pragma once
// The main camera of a level: follows the character tagged "Player" with a look-ahead in the direction it
// moves along x, smooths the follow, zooms with the character's pace (or holds a pixel-perfect size), and can
// add a short positional shake and a manual look up or down. Scene code disables it while a cutscene or a
// kill owns the camera; while disabled it does nothing and the camera stays where it is.
//
// The operations are virtual so a level's own camera can change one step and keep the rest.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class Camera;
class PlayerController;

class CameraControl : public Component {
  public:
    static void reflect(Reflector<CameraControl>& r);

    bool FollowsPlayer = false;           // the physics step follows only while true; set true at start
    float HorizontalLookDistance = 3.0f;  // world units of look-ahead
    Vec3 CameraOffset{0.0f};        // world units from the follow point (scene data; cutscenes change it)
    float LookAheadTrigger = 0.1f;  // world units of target x movement per step that set the look-ahead
    float ManualUpDownLookDistance = 3.0f;  // world units of the manual look up / down
    float ResetSpeed = 0.5f;                // world units per second at which the look-ahead returns to zero
    float CameraSpeed = 0.3f;               // s, smoothing time of the follow
    float MinimumZoom = 5.0f;               // orthographic size at rest
    float MaximumZoom = 10.0f;              // orthographic size reference for full pace
    float ZoomSpeed = 0.4f;                 // s, smoothing time of the zoom
    bool PixelPerfect = false;              // hold the pixel-perfect size instead of zooming
    int ReferenceVerticalResolution = 768;  // pixels: the screen height the art was made for
    float ReferencePixelsPerUnit = 32.0f;   // pixels of the art per world unit

    Ref<Node> _target;                                               // the character, found at start
    float _offsetZ = 0;                                              // camera z minus target z at start
    Vec3 _lastTargetPosition{0.0f};                                  // target position at the previous step
    Vec3 _currentVelocity{0.0f};                                     // state of the follow smoothing
    Vec3 _lookAheadPos{0.0f};                                        // current look-ahead
    Ref<PlayerController> _targetController;                         // its walkingSpeed drives the zoom
    float _shakeIntensity = 0, _shakeDecay = 0, _shakeDuration = 0;  // positional shake, set by Shake
    float _currentZoom = 0;                                          // current orthographic size
    Ref<Camera> _camera;                                             // this object's camera
    Vec3 _lookDirectionModifier{0.0f};                               // manual look up or down

    void start() override;
    void fixedUpdate() override;

    // p = (intensity, duration, decay per second): shakes within intensity x remaining duration.
    virtual void Shake(Vec3 p);
    virtual void LookUp();
    virtual void LookDown();
    virtual void changexaxis(float x);
    virtual void ResetLookUpDown();
    virtual void MakeCameraPixelPerfect();
    virtual void FollowPlayer();
    virtual void Zoom();
    // Puts the camera on the follow point at once, without smoothing or shake (a checkpoint resume).
    virtual void TeleportCameraToTarget();

    // Where the camera heads for: target + look-ahead + (0, 0, _offsetZ) + manual look + CameraOffset.
    Vec3 followPoint() const;
    // The orthographic size that shows the art at a whole number of screen pixels per art pixel: the screen
    // holds half = height / pixelsPerUnit / 2 units, scaled down by the nearest integer (halves to even, at
    // least 1) of its ratio to the reference screen.
    static float pixelPerfectSize(int screenHeight, int referenceVerticalResolution,
                                  float referencePixelsPerUnit);

  private:
    bool started_ = false;  // a target with a controller was found
};

}  // namespace gloam
