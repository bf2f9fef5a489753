/*
 * Moves and sizes the level camera once per physics step. start() finds the target and its
 * controller and sets started_, without which fixedUpdate() does nothing. Each step then eases the
 * orthographic size towards a goal taken from walkingSpeed, unless the size is pixel-perfect, and
 * eases the position towards followPoint(). The look and offset setters only store terms of that
 * sum, so their effect arrives through the same smoothing.
 */
#include "player/CameraControl.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "player/PlayerController.h"

namespace gloam {

void CameraControl::reflect(Reflector<CameraControl>& r) {
    r.field("FollowsPlayer", &CameraControl::FollowsPlayer)
        .field("HorizontalLookDistance", &CameraControl::HorizontalLookDistance)
        .field("CameraOffset", &CameraControl::CameraOffset)
        .field("LookAheadTrigger", &CameraControl::LookAheadTrigger)
        .field("ManualUpDownLookDistance", &CameraControl::ManualUpDownLookDistance)
        .field("ResetSpeed", &CameraControl::ResetSpeed)
        .field("CameraSpeed", &CameraControl::CameraSpeed)
        .field("MinimumZoom", &CameraControl::MinimumZoom)
        .field("MaximumZoom", &CameraControl::MaximumZoom)
        .field("ZoomSpeed", &CameraControl::ZoomSpeed)
        .field("PixelPerfect", &CameraControl::PixelPerfect)
        .field("ReferenceVerticalResolution", &CameraControl::ReferenceVerticalResolution)
        .field("ReferencePixelsPerUnit", &CameraControl::ReferencePixelsPerUnit)
        .state("_offsetZ", &CameraControl::_offsetZ)
        .state("_lastTargetPosition", &CameraControl::_lastTargetPosition)
        .state("_currentVelocity", &CameraControl::_currentVelocity)
        .state("_lookAheadPos", &CameraControl::_lookAheadPos)
        .state("_shakeIntensity", &CameraControl::_shakeIntensity)
        .state("_shakeDecay", &CameraControl::_shakeDecay)
        .state("_shakeDuration", &CameraControl::_shakeDuration)
        .state("_currentZoom", &CameraControl::_currentZoom)
        .state("_lookDirectionModifier", &CameraControl::_lookDirectionModifier)
        .method("LookUp", &CameraControl::LookUp)
        .method("LookDown", &CameraControl::LookDown)
        .method("changexaxis", &CameraControl::changexaxis)
        .method("ResetLookUpDown", &CameraControl::ResetLookUpDown)
        .method("MakeCameraPixelPerfect", &CameraControl::MakeCameraPixelPerfect)
        .method("FollowPlayer", &CameraControl::FollowPlayer)
        .method("Zoom", &CameraControl::Zoom)
        .method("TeleportCameraToTarget", &CameraControl::TeleportCameraToTarget);
}

void CameraControl::start() {
    _camera = node().getComponent<Camera>();
    FollowsPlayer = true;
    _currentZoom = MinimumZoom;
    _target = world().findWithTag("Player");
    PlayerController* controller = _target ? _target->getComponent<PlayerController>() : nullptr;
    // Returning here leaves started_ false, so no step follows or zooms, and the camera keeps its
    // parent.
    if (!controller) {
        logWarning(
            "CameraController : The Player character doesn't have a PlayerController associated to it, the "
            "Camera won't work.");
        return;
    }
    _targetController = controller;
    _lastTargetPosition = _target->position();
    // Only the z distance is kept: a camera at z -10 with the target at 0 gives -10. The starting
    // x and y do not enter the follow point.
    _offsetZ = node().position().z - _target->position().z;
    node().setParent(nullptr, true);
    started_ = true;
    // fixedUpdate() does not recompute the pixel-perfect size, so a later change of screen height
    // needs another call.
    if (PixelPerfect)
        MakeCameraPixelPerfect();
    else
        Zoom();
}

void CameraControl::fixedUpdate() {
    if (!started_ || !FollowsPlayer) return;
    if (!PixelPerfect) Zoom();
    FollowPlayer();
}

// Replaces a running shake instead of adding to it. With p = (0.5, 1, 2) the offset starts within
// 0.5 units and ends after about half a second.
void CameraControl::Shake(Vec3 p) {
    _shakeIntensity = p.x;
    _shakeDuration = p.y;
    _shakeDecay = p.z;
}

void CameraControl::LookUp() {
    _lookDirectionModifier = Vec3(0, ManualUpDownLookDistance, 0);
}

void CameraControl::LookDown() {
    _lookDirectionModifier = Vec3(0, -ManualUpDownLookDistance, 0);
}

void CameraControl::changexaxis(float x) {
    CameraOffset.x = x;
}

void CameraControl::ResetLookUpDown() {
    _lookDirectionModifier = Vec3(0.0f);
}

Vec3 CameraControl::followPoint() const {
    // A lost target is replaced by its last known position. With the target at (10, 2, 0),
    // look-ahead 3 and _offsetZ -10, the sum is (13, 2, -10) before manual look and CameraOffset.
    const Vec3 target = _target ? _target->position() : _lastTargetPosition;
    return target + _lookAheadPos + Vec3(0, 0, 1) * _offsetZ + _lookDirectionModifier + CameraOffset;
}

float CameraControl::pixelPerfectSize(int screenHeight, int referenceVerticalResolution,
                                      float referencePixelsPerUnit) {
    if (referencePixelsPerUnit <= 0 || referenceVerticalResolution <= 0 || screenHeight <= 0) return 0;
    // With 32 pixels per unit and a 768 reference, height 2160 gives half 33.75 against 12; the
    // ratio 2.8 rounds to 3 and the size is 11.25. Height 360 rounds to 0, which the lower bound
    // of 1 keeps out of the division.
    const float half = static_cast<float>(screenHeight) / referencePixelsPerUnit / 2.0f;
    const float reference = static_cast<float>(referenceVerticalResolution) / referencePixelsPerUnit / 2.0f;
    // Halves go to the even integer (2.5 -> 2, 0.5 -> 0): the default rounding mode of nearbyint.
    const float scale = std::max(1.0f, std::nearbyint(half / reference));
    return half / scale;
}

void CameraControl::MakeCameraPixelPerfect() {
    if (ReferencePixelsPerUnit <= 0 || ReferenceVerticalResolution <= 0) {
        logWarning("CameraControl: ReferencePixelsPerUnit and ReferenceVerticalResolution must be above 0");
        return;
    }
    // The camera's own height is used only without a render system; height 0 leaves the size
    // unchanged.
    auto* rs = world().system<RenderSystem>();
    const int height = rs ? rs->screenHeight() : _camera ? _camera->pixelHeight() : 0;
    // Pixel-exact art is blurred by multisampling.
    QualitySettings::of(world()).setAntiAliasing(0);
    if (_camera && height > 0)
        _camera->orthographicSize =
            pixelPerfectSize(height, ReferenceVerticalResolution, ReferencePixelsPerUnit);
}

void CameraControl::FollowPlayer() {
    if (!_target) return;
    const float t = world().time().fixedDeltaTime();
    const Vec3 targetPos = _target->position();
    // At the defaults a step of 0.15 along x sets the look-ahead to 3 at once, and -0.15 to -3.
    // Smaller steps let it shrink by 0.5 units per second, reaching zero in six seconds.
    const float dx = targetPos.x - _lastTargetPosition.x;
    if (std::abs(dx) > LookAheadTrigger)
        _lookAheadPos = Vec3(1, 0, 0) * HorizontalLookDistance * math::sign(dx);
    else
        _lookAheadPos = math::moveTowards(_lookAheadPos, Vec3(0.0f), t * ResetSpeed);

    Vec3 next = math::smoothDamp(node().position(), followPoint(), _currentVelocity, CameraSpeed, t);
    // The shake goes into the stored position, so the next step's smoothing starts from the shaken
    // place and draws it back.
    if (_shakeDuration > 0) {
        next += world().cosmeticRandom().insideUnitSphere() * _shakeIntensity * _shakeDuration;
        _shakeDuration -= _shakeDecay * t;
    }
    node().setPosition(next);
    _lastTargetPosition = targetPos;
}

void CameraControl::Zoom() {
    if (PixelPerfect || !_targetController) return;
    const float s = std::abs(_targetController->walkingSpeed);
    // The resting pace (12) shows the closest view; any other divisor widens it in proportion.
    const float f = s == 12.0f ? 0.0f : s / 10.0f;
    // With sizes 5 and 10, walkingSpeed 12 aims at 5, 4 at 7 and 10 at 10. The goal is not
    // clamped: 20 aims at 15.
    const float goal = MinimumZoom + f * (MaximumZoom - MinimumZoom);
    float velocity = 0;
    _currentZoom = math::smoothDamp(_currentZoom, goal, velocity, ZoomSpeed, world().time().fixedDeltaTime());
    if (_camera) _camera->orthographicSize = _currentZoom;
}

void CameraControl::TeleportCameraToTarget() {
    if (!_target) return;
    node().setPosition(followPoint());
    // Leftover velocity would push the camera off the point on the next step, and an old target
    // position would make the jump count as movement and trigger the look-ahead.
    _currentVelocity = Vec3(0.0f);
    _lastTargetPosition = _target->position();
}

}  // namespace gloam
