/*
 * Keeps voices in a growing array whose indices are the handles. Stopping puts an index on a free
 * list, and the next start takes the latest one from there, so a handle is valid only until its
 * stop.
 */
#include "engine/audio/SilentMixer.h"

namespace gloam {

int SilentMixer::start(const std::shared_ptr<AudioClip>&, double, bool, float volume, float) {
    int h;
    if (!free_.empty()) {
        h = free_.back();
        free_.pop_back();
    } else {
        h = static_cast<int>(voices_.size());
        voices_.emplace_back();
    }
    // Overwrites the whole slot, so a reused handle does not inherit the pause or volume of its
    // former voice.
    voices_[h] = Voice{true, false, volume};
    ++live_;
    return h;
}

void SilentMixer::stop(int handle) {
    // The live test makes a second stop do nothing; otherwise the handle would enter free_ twice
    // and two later voices would share it.
    if (handle < 0 || handle >= static_cast<int>(voices_.size()) || !voices_[handle].live) return;
    voices_[handle].live = false;
    free_.push_back(handle);
    --live_;
}

void SilentMixer::setVolume(int handle, float volume) {
    if (handle >= 0 && handle < static_cast<int>(voices_.size())) voices_[handle].volume = volume;
}

void SilentMixer::setPaused(int handle, bool paused) {
    if (handle >= 0 && handle < static_cast<int>(voices_.size())) voices_[handle].paused = paused;
}

float SilentMixer::audibleVolume(int handle) const {
    if (handle < 0 || handle >= static_cast<int>(voices_.size())) return 0;
    const Voice& v = voices_[handle];
    return v.live && !v.paused ? v.volume * master_ : 0.0f;
}

std::vector<float> SilentMixer::audibleVolumes() const {
    std::vector<float> out;
    for (size_t h = 0; h < voices_.size(); ++h)
        if (voices_[h].live) out.push_back(audibleVolume(static_cast<int>(h)));
    return out;
}

}  // namespace gloam
