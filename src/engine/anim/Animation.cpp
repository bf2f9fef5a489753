/*
 * Plays one clip at a time on a node. play() picks a clip and its binding and resets the clock;
 * advance() then moves the clock, fires the events passed over, applies the pose and stops a
 * finished clip. Because an event can call back into play() or stop(), both raise generation_, and
 * advance() compares it to learn whether its clip is still the current one.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ClipBinding.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace gloam {

namespace {
// A clip that does not loop ends when its time is within this of its length: frame deltas of 1/60 s added
// up in floating point must end a one-second clip on the 60th frame, not the 61st.
constexpr double kEndSlack = 1e-6;
}  // namespace

void Animation::reflect(Reflector<Animation>& r) {
    r.field("clip", &Animation::clip)
        .field("clips", &Animation::clips)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("speed", &Animation::speed)
        .state("time", &Animation::time_)
        .method("play", static_cast<bool (Animation::*)()>(&Animation::play))
        .method("playClip", static_cast<bool (Animation::*)(const std::string&)>(&Animation::play))
        .method("stop", &Animation::stop)
        .method("rewind", &Animation::rewind);
}

// A clip already started by other code before this point is left playing.
void Animation::start() {
    if (playAutomatically && clip && !playing_) play();
}

void Animation::onEnable() {
    if (auto* s = world().system<AnimationSystem>()) s->add(this);
}

void Animation::onDisable() {
    if (auto* s = world().system<AnimationSystem>()) s->remove(this);
}

namespace {
// The default clip is tried first, then the list in order, so the first match wins when two clips
// share a short name.
std::shared_ptr<AnimationClip> pick(const Animation& a, const std::string& name) {
    auto matches = [&](const std::shared_ptr<AnimationClip>& c) {
        return c && (c->name == name || c->shortName() == name);
    };
    if (matches(a.clip)) return a.clip;
    for (auto& c : a.clips)
        if (matches(c)) return c;
    return nullptr;
}
}  // namespace

const AnimationClip* Animation::findClip(const std::string& name) const {
    return pick(*this, name).get();
}

// Bindings are matched by clip identity, not by name, and kept, so replaying a clip reuses its
// binding.
std::shared_ptr<ClipBinding> Animation::bindingFor(const std::shared_ptr<AnimationClip>& c) {
    for (auto& b : bindings_)
        if (&b->clip() == c.get()) return b;
    bindings_.push_back(std::make_shared<ClipBinding>(c, node(), node().path() + ":Animation"));
    return bindings_.back();
}

bool Animation::play() {
    if (!clip) {
        logWarning(node().path() + ":Animation: play() without a default clip");
        return false;
    }
    return play(clip->name);
}

bool Animation::play(const std::string& name) {
    const std::shared_ptr<AnimationClip> found = pick(*this, name);
    if (!found) {
        logWarning(node().path() + ":Animation: no clip \"" + name + "\"");
        return false;
    }
    if (playing_ == found) return true;
    ++generation_;
    playing_ = found;
    binding_ = bindingFor(found);
    binding_->forgetChanges();
    time_ = 0;
    // Event times are never negative in a loaded clip, so a cursor of -1 lies before an event at
    // time 0 and lets it fire.
    eventCursor_ = -1;
    return true;
}

void Animation::stop() {
    ++generation_;
    playing_.reset();
    binding_.reset();
    time_ = 0;
    eventCursor_ = -1;
}

void Animation::rewind() {
    if (!playing_) return;
    time_ = 0;
    eventCursor_ = -1;
}

bool Animation::isPlaying(const std::string& name) const {
    return playing_ && (playing_->name == name || playing_->shortName() == name);
}

std::vector<Animation*> Animation::allIn(Node& root) {
    return root.getComponentsInChildren<Animation>(true);
}

int Animation::playAll(Node& root) {
    int n = 0;
    // A node whose default clip is already playing counts too, since play() returns true for it.
    for (Animation* a : allIn(root)) n += a->play() ? 1 : 0;
    return n;
}

void Animation::advance(float deltaTime) {
    if (!playing_) return;
    // Held: an event may stop this animation or play another clip.
    const std::shared_ptr<AnimationClip> c = playing_;
    const std::shared_ptr<ClipBinding> binding = binding_;
    const unsigned gen = generation_;
    time_ += static_cast<double>(deltaTime) * std::max(0.0f, speed);
    const bool ends = !c->loop && time_ + kEndSlack >= c->length;
    // The slack can end a clip at 0.9999999 s of 1 s; raising the time to the full length lets
    // events and keys at the very end be reached.
    if (ends) time_ = std::max<double>(time_, c->length);
    bool intact = true;
    forEachEventIn(*c, eventCursor_, time_, [&](const ClipEvent& e) {
        sendClipEvent(e, node(), c->name);
        intact = gen == generation_;
        return intact;
    });
    // Once an event has stopped or changed the clip, time_ belongs to the new state, so neither
    // the cursor nor the old clip's pose may be written.
    if (!intact) return;
    eventCursor_ = time_;
    binding->apply(c->localTime(time_), ClipBinding::RootMode::Absolute);
    // The pose is applied before stopping, so the last one stays. The second comparison keeps a
    // clip started in the meantime from being stopped.
    if (ends && gen == generation_) stop();
}

}  // namespace gloam
