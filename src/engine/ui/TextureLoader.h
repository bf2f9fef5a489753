#pragma once
// Pictures for images and raw images by asset name: "textures/devil.png" reads the PNG (or any format
// SDL_image knows); "textures/glow" reads assets/textures/glow.json, a picture made in data since the game
// ships little drawn art:
//   {"width": 64, "height": 64, "color": [r, g, b, a], "to": [r, g, b, a]}   // "to": a vertical gradient
// or a still drawn like a generated video clip (engine/video/GeneratedVideo.h: a sky and silhouettes, keyed
// at time 0):
//   {"width": 320, "height": 180, "sky": ["#161a3a", "#c76b4f"], "shapes": [{"shape": "ellipse", ...}]}
namespace gloam {

// Registers the loader (registerUiTypes calls it).
void registerTextureLoader();

}  // namespace gloam
