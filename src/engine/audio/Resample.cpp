/*
 * Maps each output frame to a fractional input position and blends the four input frames around
 * it, channel by channel, with a cubic curve through the input samples.
 */
#include "engine/audio/Resample.h"

#include <algorithm>
#include <cmath>

namespace gloam {

std::vector<float> resample(const float* in, size_t frames, int channels, double inRate, double outRate) {
    if (frames == 0 || channels <= 0 || inRate <= 0 || outRate <= 0) return {};
    const size_t ch = static_cast<size_t>(channels);
    if (inRate == outRate) return std::vector<float>(in, in + frames * ch);
    const size_t outFrames =
        std::max<size_t>(1, static_cast<size_t>(std::llround(frames * outRate / inRate)));
    std::vector<float> out(outFrames * ch);
    const double step = inRate / outRate;
    const auto last = static_cast<ptrdiff_t>(frames) - 1;
    // Neighbours beyond either end repeat the edge frame.
    auto at = [&](ptrdiff_t i, size_t c) {
        return in[static_cast<size_t>(std::clamp<ptrdiff_t>(i, 0, last)) * ch + c];
    };
    for (size_t o = 0; o < outFrames; ++o) {
        // Multiplied afresh, since a running sum would gather rounding error. From 22050 to 44100
        // Hz step is 0.5: output frame 3 sits at 1.5, so i is 1, t is 0.5 and frames 0 to 3 are
        // blended.
        const double pos = o * step;
        const auto i = static_cast<ptrdiff_t>(pos);
        const float t = static_cast<float>(pos - i);
        for (size_t c = 0; c < ch; ++c) {
            const float p0 = at(i - 1, c), p1 = at(i, c), p2 = at(i + 1, c), p3 = at(i + 2, c);
            out[o * ch + c] =
                p1 +
                0.5f * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
        }
    }
    return out;
}

}  // namespace gloam
