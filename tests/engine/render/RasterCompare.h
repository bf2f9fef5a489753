#pragma once
// Comparing two ways of drawing the same thing pixel for pixel, over a background that shows any difference.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/render/Raster.h"

namespace gloam::test {

// Every pixel differs from its neighbours, so a blend at a wrong weight, a skipped pixel or one drawn twice
// shows.
inline void varyingBackground(Raster& r) {
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const auto v = static_cast<uint8_t>((x * 37 + y * 91) ^ (x * y));
            r.fillRect(SDL_Rect{x, y, 1, 1},
                       {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v * 7), 255},
                       BlendMode::Opaque);
        }
}

inline void expectSameFrames(const Raster& a, const Raster& b, const std::string& what) {
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << what << ", pixel " << x << "," << y;
}

}  // namespace gloam::test
