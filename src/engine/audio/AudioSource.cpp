/*
 * Tracks play heads by arithmetic on a clock anchor instead of asking the back end, so timing
 * holds even for a voice without a handle. play() and playOneShot() go through startVoice(), which
 * sets the anchor and hands the clip to the back end; advance(), run by the audio system, then
 * ends finished voices and passes on changed settings. One paused_ flag covers the main voice and
 * the one-shots alike. mainActive_ tells whether main_ is in use, while a one-shot lives as long
 * as it holds a clip.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace gloam {

namespace {
// Play heads are sums of frame deltas; this absorbs their rounding so a 0.5 s clip ends after 30 frames of
// 1/60.
constexpr double kEpsilon = 1e-9;

// The floor above zero keeps the play head moving, so a non-looping clip does reach its end: a
// pitch of 0 becomes 0.05.
float clampPitch(float p) {
    return std::isfinite(p) ? std::clamp(p, 0.05f, 4.0f) : 1.0f;
}
float clampVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

void AudioSource::reflect(Reflector<AudioSource>& r) {
    r.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("pause", &AudioSource::pause)
        .method("unPause", &AudioSource::unPause);
}

// Anchored at 0.5 s with pitch 2, a voice reads 1.5 s half a second later; while paused the clock
// is left out.
double AudioSource::Voice::head(double now, bool paused) const {
    return paused ? anchorHead : anchorHead + (now - anchorClock) * pitch;
}

bool AudioSource::Voice::finished(double now, bool paused) const {
    return !loop && head(now, paused) >= clip->length - kEpsilon;
}

double AudioSource::now() const {
    return world().time().realtimeSinceStartup();
}

AudioSystem* AudioSource::audio() const {
    return world().system<AudioSystem>();
}

// Warns once per source, since warnedInactive_ is not cleared again; later refusals are silent.
bool AudioSource::canPlay(const char* what) {
    if (isActiveAndEnabled() && audio()) return true;
    if (!warnedInactive_)
        logWarning(std::string("AudioSource on ") + node().path() + ": " + what +
                   " ignored, the source is disabled or inactive");
    warnedInactive_ = true;
    return false;
}

// Takes pitch and volume from the component but loop from the voice, so callers set v.loop first.
// A voice started while paused_ is set is held in the back end too, to match its frozen head.
void AudioSource::startVoice(Voice& v, double offset) {
    v.anchorClock = now();
    v.anchorHead = offset;
    v.pitch = clampPitch(pitch);
    v.sentVolume = clampVolume(volume * v.volumeScale);
    v.restartOnWrap = v.loop && offset > 0;
    v.handle = audio()->backend().start(v.clip, offset, v.loop, v.sentVolume, v.pitch);
    if (paused_ && v.handle >= 0) audio()->backend().setPaused(v.handle, true);
}

// The audio system can be gone before its sources, hence the null check. The cleared clip marks a
// one-shot for removal in advance().
void AudioSource::endVoice(Voice& v) {
    if (v.handle >= 0)
        if (AudioSystem* a = audio()) a->backend().stop(v.handle);
    v.handle = -1;
    v.clip.reset();
}

void AudioSource::play() {
    if (!clip || !canPlay("play()")) return;
    if (mainActive_) endVoice(main_);
    paused_ = false;
    for (Voice& v : oneShots_)
        if (v.handle >= 0) audio()->backend().setPaused(v.handle, false);
    // A start time at or past the end falls back to 0: 3 s set for a 2 s clip plays from the
    // start. It is used up by this one play().
    const double offset = startAt_ < clip->length ? std::max(0.0, startAt_) : 0.0;
    startAt_ = 0;
    main_ = Voice{};
    main_.clip = clip;
    main_.loop = loop;
    mainActive_ = true;
    startVoice(main_, offset);
    audio()->record(*this, *clip, clampVolume(volume), false);
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        logWarning("AudioSource on " + node().path() + ": playOneShot without a clip");
        return;
    }
    if (!canPlay("playOneShot()")) return;
    Voice v;
    v.clip = oneShot;
    // Only the lower bound is applied here; the product with volume is clamped later, so volume
    // 0.5 with scale 2 gives full volume.
    v.volumeScale = std::max(0.0f, volumeScale);
    startVoice(v, 0);
    audio()->record(*this, *oneShot, clampVolume(volume * v.volumeScale), true);
    oneShots_.push_back(std::move(v));
}

void AudioSource::stop() {
    if (mainActive_) endVoice(main_);
    mainActive_ = false;
    for (Voice& v : oneShots_) endVoice(v);
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::pause() {
    if (paused_) return;
    const double t = now();
    auto hold = [&](Voice& v) {
        // The head must be taken before anchorClock moves, or the time played since the last
        // anchor would be lost.
        v.anchorHead = v.head(t, false);
        v.anchorClock = t;
        if (v.handle >= 0) audio()->backend().setPaused(v.handle, true);
    };
    if (mainActive_) hold(main_);
    for (Voice& v : oneShots_) hold(v);
    paused_ = true;
}

void AudioSource::unPause() {
    if (!paused_) return;
    const double t = now();
    auto resume = [&](Voice& v) {
        // Moving only the clock leaves the pause out: a head held at 2 s goes on from 2 s.
        v.anchorClock = t;
        if (v.handle >= 0) audio()->backend().setPaused(v.handle, false);
    };
    if (mainActive_) resume(main_);
    for (Voice& v : oneShots_) resume(v);
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    const double t = now();
    // An ended voice may still be waiting for advance() to clear it, so the clock decides, not
    // mainActive_ alone.
    if (mainActive_ && !main_.finished(t, false)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const Voice& v) { return !v.finished(t, false); });
}

double AudioSource::time() const {
    if (!mainActive_) return startAt_;
    const double h = main_.head(now(), paused_);
    const double len = main_.clip->length;
    // A looping head keeps growing, so 7 s into a 3 s clip reads as 1 s.
    if (main_.loop) return len > 0 ? std::fmod(h, len) : 0.0;
    return std::min(h, len);
}

void AudioSource::setTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    seconds = std::max(0.0, seconds);
    // A voice that has run out but is not yet cleared counts as stopped, so the time is kept for
    // the next play().
    if (!mainActive_ || main_.finished(now(), paused_)) {
        startAt_ = seconds;
        return;
    }
    const double offset = std::min(seconds, main_.clip->length);
    // Stops just the handle; endVoice() would also drop the clip that startVoice() needs next.
    if (main_.handle >= 0) audio()->backend().stop(main_.handle);
    startVoice(main_, offset);
}

void AudioSource::onEnable() {
    if (AudioSystem* a = audio()) a->add(this);
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
    if (AudioSystem* a = audio()) a->remove(this);
}

void AudioSource::advance(double t, AudioBackend& backend) {
    if (mainActive_) {
        Voice& v = main_;
        // Assigning another clip ends the old sound here; the new one waits for play().
        if (v.clip != clip || v.finished(t, paused_)) {
            endVoice(v);
            mainActive_ = false;
        } else {
            const float p = clampPitch(pitch);
            const double len = v.clip->length;
            // A 10 s loop started at 4 s wraps once its head reaches 10 s.
            const bool wrapped = v.restartOnWrap && v.head(t, paused_) >= len;
            if (p != v.pitch || loop != v.loop || wrapped) {
                // The back end cannot change these on a sounding voice: restart it where the head is.
                const double h = v.head(t, paused_);
                const double at = len > 0 ? std::fmod(h, len) : 0.0;
                v.loop = loop;
                if (v.handle >= 0) backend.stop(v.handle);
                // Starting at exactly 0 leaves restartOnWrap false, so the back end loops the
                // whole clip by itself from then on.
                startVoice(v, wrapped ? 0.0 : at);
            }
            const float vol = clampVolume(volume);
            if (vol != v.sentVolume) {
                v.sentVolume = vol;
                if (v.handle >= 0) backend.setVolume(v.handle, vol);
            }
        }
    }
    if (oneShots_.empty()) return;
    for (Voice& v : oneShots_) {
        if (v.finished(t, paused_)) {
            endVoice(v);
            continue;
        }
        // One-shots follow volume changes but keep the pitch they started with.
        const float vol = clampVolume(volume * v.volumeScale);
        if (vol != v.sentVolume) {
            v.sentVolume = vol;
            if (v.handle >= 0) backend.setVolume(v.handle, vol);
        }
    }
    std::erase_if(oneShots_, [](const Voice& v) { return !v.clip; });
}

}  // namespace gloam
