#pragma once
// The UI module's entry points for the program: type registration (with the replay verbs) and the system.
namespace gloam {

class World;
class UiSystem;

struct UiOptions {
    int width = 1280, height = 720;  // screen size until a renderer reports its own, pixels
};

// Registers Canvas, RectTransform, Image, RawImage, Text, Button, Toggle, Slider, Dropdown, Joystick and
// EventTrigger, the picture loader (TextureLoader.h) and the replay verbs `click PATH`, `drag PATH DX DY` and
// `joystick X Y`. Safe to call again.
void registerUiTypes();
// Adds the UI system; install it after the renderer so the UI draws over the 3D frame.
UiSystem& installUi(World& world, const UiOptions& options);

}  // namespace gloam
