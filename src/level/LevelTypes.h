#pragma once
namespace gloam {
// Registers the level flow's components (controlsSetup, checkPoint, popup) and the camera components
// (CameraControl, CameraShake and the camera-shake service CameraShaker).
void registerLevelTypes();
}  // namespace gloam
