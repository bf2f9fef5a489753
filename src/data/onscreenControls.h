#pragma once
// When the level HUD shows its on-screen joystick, jump and action buttons: a choice the player makes in the
// settings, kept under its own save key ("onscreen"). On a desktop they would cover the hazards a keyboard or
// gamepad player has to see; on a touch screen they are the only way to play.
#include <cstdint>
#include <string>

namespace gloam {

class Input;

enum class OnscreenControls : int32_t {
    automatic = 0,  // hidden until a finger touches the screen in this run, shown on a touch-screen device
    always = 1,
    never = 2,
};

// The saved choice; a value from a newer or damaged save reads as automatic.
OnscreenControls loadOnscreenControls();
// Saves at once; every level HUD running follows on its next frame.
void saveOnscreenControls(OnscreenControls mode);
// Counts the saves of this run, so a HUD notices a change without reading the store every frame.
uint64_t onscreenControlsChanges();

// Whether the controls show now under that choice, with what the input has seen of touch.
bool onscreenControlsShown(OnscreenControls mode, const Input& input);

// The next choice in the settings' cycle: automatic, always, never, automatic ...
OnscreenControls nextOnscreenControls(OnscreenControls mode);

}  // namespace gloam
