#pragma once
// Pictures for images and raw images by asset name: "textures/devil.png" reads the PNG (or any format
// SDL_image knows); "textures/glow" reads assets/textures/glow.json, a picture made in data since the game
// ships little drawn art:
//   {"width": 64, "height": 64, "color": [r, g, b, a], "to": [r, g, b, a]}   // "to": a vertical gradient
namespace gloam {

// Registers the loader (registerUiTypes calls it).
void registerTextureLoader();

}  // namespace gloam
