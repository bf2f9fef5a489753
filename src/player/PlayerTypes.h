#pragma once
namespace gloam {
// Registers the player character's components: PlayerController and FixedJoystick.
void registerPlayerTypes();
}  // namespace gloam
