/*
 * Keeps the list of enabled sources and drives them from one clock reading per frame. Sources add
 * and remove themselves, and each stores its own index in the list so removal needs no search. The
 * sources also use the back end directly and report their starts to a bounded log.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioSystem::~AudioSystem() {
    // Sources outliving the system (the world destroys systems before its nodes) must not call back.
    for (AudioSource* s : sources_) s->systemIndex_ = -1;
}

void AudioSystem::add(AudioSource* s) {
    if (s->systemIndex_ >= 0) return;
    s->systemIndex_ = static_cast<int>(sources_.size());
    sources_.push_back(s);
}

// Moves the last source into the gap: removing A from A, B, C leaves C, B. The removed source's
// index is cleared last because it may itself be the one moved.
void AudioSystem::remove(AudioSource* s) {
    const int i = s->systemIndex_;
    if (i < 0 || i >= static_cast<int>(sources_.size()) || sources_[static_cast<size_t>(i)] != s) return;
    sources_[static_cast<size_t>(i)] = sources_.back();
    sources_[static_cast<size_t>(i)]->systemIndex_ = i;
    sources_.pop_back();
    s->systemIndex_ = -1;
}

void AudioSystem::frameUpdate(World& world, float) {
    const float master = AudioListener::volume();
    // sentMaster_ starts at -1, outside the volume range, so the first frame sends the volume.
    if (master != sentMaster_) {
        backend_->setMasterVolume(master);
        sentMaster_ = master;
    }
    // Real time, not game time: see AudioSource.h.
    const double now = world.time().realtimeSinceStartup();
    for (AudioSource* s : sources_) s->advance(now, *backend_);
    backend_->frameDone();
}

void AudioSystem::record(const AudioSource& s, const AudioClip& clip, float volume, bool oneShot) {
    if (played_.size() >= kPlayLogSize) played_.pop_front();
    const World& w = s.world();
    played_.push_back(
        {w.time().frameCount(), clip.name, s.node().path(), volume, AudioListener::volume(), oneShot});
}

// Counts only starts still in the log; older ones have dropped out.
int AudioSystem::playCount(std::string_view clipName) const {
    return static_cast<int>(
        std::count_if(played_.begin(), played_.end(), [&](const Played& p) { return p.clip == clipName; }));
}

size_t AudioSystem::playingCount() const {
    return static_cast<size_t>(
        std::count_if(sources_.begin(), sources_.end(), [](const AudioSource* s) { return s->isPlaying(); }));
}

}  // namespace gloam
