#pragma once
// Sample-rate conversion of interleaved float audio. SDL's audio stream drops the last ~1024 frames of a
// rate change when flushed (SDL 2.26), which cuts the tail off every short sound, so rates are changed here
// and SDL converts only formats and channel counts, which it does losslessly.
#include <cstddef>
#include <vector>

namespace gloam {

// Cubic (Catmull-Rom) interpolation; the result has frames x outRate / inRate frames, rounded.
std::vector<float> resample(const float* in, size_t frames, int channels, double inRate, double outRate);

}  // namespace gloam
