#pragma once
// Template part of AnimationClip.h.
#include <algorithm>
#include <cmath>

namespace gloam {

template <class F>
void forEachEventIn(const AnimationClip& clip, double from, double to, F&& f, int maxPasses) {
    if (clip.events.empty() || !(to > from)) return;
    if (!clip.loop || clip.length <= 0.0f) {
        for (const ClipEvent& e : clip.events) {
            const double t = e.time;
            if (t > from && t <= to && !f(e)) return;
        }
        return;
    }
    const double len = clip.length;
    const long long last = static_cast<long long>(std::floor(to / len));
    long long first = std::max(0LL, static_cast<long long>(std::floor(from / len)));
    if (last - first + 1 > maxPasses) first = last - maxPasses + 1;
    for (long long k = first; k <= last; ++k) {
        const double base = static_cast<double>(k) * len;
        for (const ClipEvent& e : clip.events) {
            const double t = base + e.time;
            if (t > from && t <= to && !f(e)) return;
        }
    }
}

}  // namespace gloam
