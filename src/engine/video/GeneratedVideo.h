#pragma once
// A clip drawn from a description instead of decoded from files: a twilight gradient and a few silhouettes
// moving along keyed paths — enough to show a move of the game. Frames are painted on the preparing thread.
//
// Canvas: 16 units wide, as tall as the frame's aspect gives (9 for 16:9), origin bottom-left, y up.
//   "sky": ["#1a1d3d", "#6b3f63", "#e0895a"]   gradient stops from top to bottom
//   "shapes": [{"shape": "rect" | "ellipse" | "spikes" | "ladder" | "figure", "color": "#0a0a12",
//               "count": 5 (spikes, ladder rungs), "eyes": "#ffcc66" (figure),
//               "keys": [{"t": 0, "pos": [x, y], "size": [w, h], "angle": deg, "alpha": 0..1,
//                         "color": .., "ease": "linear" | "in" | "out" | "inout" | "step"}, ...]}]
// pos is the centre, except for a figure, where it is the point between the feet. A key's ease shapes the
// way into it from the previous key ("step" jumps at the key: a cut); attributes a key leaves out keep the
// previous key's values. A figure swings its legs with the distance it walks and looks the way it last walked
// (before its first move, the way it is about to go), so a clip whose last key equals its first loops
// seamlessly.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace gloam {

class JsonReader;

struct GeneratedVideo {
    enum class Shape { Rect, Ellipse, Spikes, Ladder, Figure };
    enum class Ease { Linear, In, Out, InOut, Step };
    struct Key {
        double t = 0;
        Vec2 pos{8, 4.5f}, size{1, 1};
        float angle = 0, alpha = 1;
        Color color;
        Ease ease = Ease::Linear;
    };
    struct Item {
        Shape shape = Shape::Rect;
        int count = 5;
        bool hasEyes = false;
        Color eyes;
        std::vector<Key> keys;
    };
    std::vector<Color> sky;
    std::vector<Item> items;

    // Reads "sky" and "shapes" of r (other keys are the clip's); times must lie in 0..length.
    static GeneratedVideo parse(const JsonReader& r, double length);
    // Paints the picture at time t into out (width x height RGBA, rows top first).
    void paint(double t, int width, int height, uint8_t* out) const;
};

}  // namespace gloam
