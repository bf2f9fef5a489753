/*
 * Runs one timeline through the Stopped, Playing and Paused states and turns frame time into poses
 * and signals. play() binds the asset if needed and rewinds when stopped; advance() then moves
 * time_, applies the tracks and fires the signals between signalCursor_ and the new time. Signal
 * handlers may call back into the director, so each state change or jump bumps generation_, and
 * advance() gives up its frame once that number differs from the one it started with.
 */
#include "engine/timeline/PlayableDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace gloam {

namespace {
// Passes of a looping timeline walked in one frame at most (a tiny timeline after a long stall).
constexpr int kMaxPassesPerFrame = 64;
}  // namespace

void PlayableDirector::reflect(Reflector<PlayableDirector>& r) {
    r.field("playableAsset", &PlayableDirector::timeline_)
        .field("playOnAwake", &PlayableDirector::playOnAwake)
        .field("wrapMode", &PlayableDirector::wrapMode)
        .field("timeUpdateMode", &PlayableDirector::timeUpdateMode)
        .field("stopped", &PlayableDirector::stopped)
        .state("time", &PlayableDirector::time_)
        .method("play", &PlayableDirector::play)
        .method("pause", &PlayableDirector::pause)
        .method("resume", &PlayableDirector::resume)
        .method("stop", &PlayableDirector::stop);
}

bool PlayableDirector::ensureBound() {
    if (timeline_.isBound()) return true;
    if (!timeline_.asset) {
        logWarning(node().path() + ":PlayableDirector: no timeline to play");
        return false;
    }
    return timeline_.tryBind(node(), node().path() + ":PlayableDirector");
}

void PlayableDirector::setPlayableAsset(std::shared_ptr<TimelineAsset> asset) {
    // Stopping comes first so that post-playback states reach the old timeline's targets before
    // the asset is replaced.
    stopInternal(true);
    timeline_.asset = std::move(asset);
    if (timeline_.asset) timeline_.tryBind(node(), node().path() + ":PlayableDirector");
}

void PlayableDirector::play() {
    if (state_ == PlayState::Playing || !ensureBound()) return;
    if (state_ == PlayState::Stopped) {
        time_ = 0;
        // Signals fire in (from, to], so a cursor of 0 would skip a signal at time 0; -1 lets it
        // through.
        signalCursor_ = -1;
        timeline_.capture();
    }
    state_ = PlayState::Playing;
    ++generation_;
}

void PlayableDirector::pause() {
    if (state_ != PlayState::Playing) return;
    state_ = PlayState::Paused;
    ++generation_;
}

void PlayableDirector::resume() {
    if (state_ != PlayState::Paused) return;
    state_ = PlayState::Playing;
    ++generation_;
}

void PlayableDirector::stop() {
    stopInternal(true);
}

void PlayableDirector::stopInternal(bool notify) {
    if (state_ == PlayState::Stopped) return;
    // Set before anything else: if post-playback disables the director itself, the nested call
    // from onDisable() returns at the check above.
    state_ = PlayState::Stopped;
    ++generation_;
    timeline_.applyPostPlayback();
    time_ = 0;
    signalCursor_ = -1;
    // Comes last, so a listener that calls play() starts from a fully reset director.
    if (notify) stopped.invoke();
}

void PlayableDirector::setTime(double t) {
    time_ = std::clamp(t, 0.0, duration());
    // A signal exactly at the new time counts as already passed.
    signalCursor_ = time_;
    ++generation_;
}

void PlayableDirector::evaluate() {
    if (ensureBound()) timeline_.evaluate(time_);
}

void PlayableDirector::onEnable() {
    if (auto* s = world().system<AnimationSystem>()) s->add(this);
    if (playOnAwake) play();
}

void PlayableDirector::onDisable() {
    // A director going away with its scene tells nobody: the listeners may be half destroyed themselves.
    stopInternal(!node().isDestroying());
    if (auto* s = world().system<AnimationSystem>()) s->remove(this);
}

void PlayableDirector::advance(float deltaTime, float unscaledDeltaTime) {
    if (state_ != PlayState::Playing || timeUpdateMode == DirectorUpdateMode::Manual) return;
    if (!timeline_.isBound() && !ensureBound()) {
        stopInternal(false);
        return;
    }
    const unsigned gen = generation_;
    const auto keepGoing = [&] { return gen == generation_ && isActiveAndEnabled(); };
    // The cursor moves before signals fire, so a signal that pauses the director does not fire again on
    // resume.
    const auto fire = [&](double to) {
        // The tracks applied just before may have disabled the director.
        if (!keepGoing()) return false;
        const double from = signalCursor_;
        signalCursor_ = to;
        timeline_.fireSignals(from, to, keepGoing);
        return keepGoing();
    };
    const double d = duration();
    time_ += timeUpdateMode == DirectorUpdateMode::UnscaledGameTime ? unscaledDeltaTime : deltaTime;

    if (wrapMode == DirectorWrapMode::Loop && d > 0) {
        // With d = 1, time_ = 2.5 and the cursor at 0.8, the passes fire (0.8, 1] and (-1, 1],
        // which leaves 0.5 to pose and (-1, 0.5] to fire.
        for (int pass = 0; time_ >= d && pass < kMaxPassesPerFrame; ++pass) {
            // time_ is left alone here, since a handler may have stopped the director or jumped
            // elsewhere.
            if (!fire(d)) return;
            time_ -= d;
            signalCursor_ = -1;
        }
        // Whole passes beyond the cap are dropped together with their signals.
        if (time_ >= d) time_ = std::fmod(time_, d);
        timeline_.evaluate(time_);
        fire(time_);
        return;
    }
    if (time_ < d) {
        timeline_.evaluate(time_);
        fire(time_);
        return;
    }
    time_ = d;
    timeline_.evaluate(d);
    if (!fire(d)) return;
    // Hold keeps playing at d; the cursor is already there, so later frames fire the empty range
    // (d, d].
    if (wrapMode == DirectorWrapMode::None) stopInternal(true);
}

}  // namespace gloam
