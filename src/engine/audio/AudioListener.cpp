/*
 * Holds the master volume in an atomic float; relaxed ordering suffices because no other data is
 * published with it.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace gloam {

namespace {
std::atomic<float> g_volume{1.0f};
}

float AudioListener::volume() {
    return g_volume.load(std::memory_order_relaxed);
}

void AudioListener::setVolume(float v) {
    if (std::isfinite(v)) g_volume.store(std::clamp(v, 0.0f, 1.0f), std::memory_order_relaxed);
}

}  // namespace gloam
