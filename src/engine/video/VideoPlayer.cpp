/*
 * Plays a clip by preparing all its frames on a worker thread and then copying the due one into
 * the texture. play() and prepare() start a Job; tick(), called once a frame, takes over its
 * result when due, fires the events and advances playback. The position is not summed up frame by
 * frame but derived from an anchor pair: a clip position and the real time at which it held.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoSystem.h"

namespace gloam {

namespace {
constexpr double kEpsilon = 1e-9;  // frame deltas summed as doubles: 0.5 s after 30 frames of 1/60 must count
}

// One preparation: the worker fills frames; the main thread reads them only after done (or after joining).
struct VideoPlayer::Job {
    std::shared_ptr<const VideoClip> clip;
    std::vector<uint8_t> frames;
    std::string error;
    std::atomic<bool> cancel{false}, done{false};
    double startedAt = 0;
    std::thread thread;

    void run() {
        try {
            const size_t bytes = clip->frameBytes();
            frames.resize(bytes * static_cast<size_t>(clip->frameCount));
            for (int i = 0; i < clip->frameCount && !cancel.load(std::memory_order_relaxed); ++i)
                clip->renderFrame(i, frames.data() + bytes * static_cast<size_t>(i));
        } catch (const std::exception& e) {
            // An exception leaving a thread function would end the program, so failures, including
            // running out of memory in resize, travel to finishJob() as text.
            error = e.what();
        }
        // The release store pairs with the acquire load in tick(), so a main thread that sees done
        // also sees the finished frames and error.
        done.store(true, std::memory_order_release);
    }
    void join() {
        if (thread.joinable()) thread.join();
    }
    ~Job() {
        cancel = true;  // a player that goes away never waits for more than the frame being painted
        join();
    }
};

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::reflect(Reflector<VideoPlayer>& r) {
    r.field("clip", &VideoPlayer::clip)
        .field("targetTexture", &VideoPlayer::targetTexture)
        .field("isLooping", &VideoPlayer::isLooping)
        .field("playOnAwake", &VideoPlayer::playOnAwake)
        .field("playbackSpeed", &VideoPlayer::playbackSpeed)
        .field("prepareCompleted", &VideoPlayer::prepareCompleted)
        .field("loopPointReached", &VideoPlayer::loopPointReached)
        .method("prepare", &VideoPlayer::prepare)
        .method("play", &VideoPlayer::play)
        .method("pause", &VideoPlayer::pause)
        .method("stop", &VideoPlayer::stop);
}

double VideoPlayer::now() const {
    return world().time().realtimeSinceStartup();
}

bool VideoPlayer::canRun(const char* what) {
    if (!clip) {
        if (!warned_) logWarning("VideoPlayer on " + node().path() + ": " + what + " without a clip");
        warned_ = true;
        return false;
    }
    if (isActiveAndEnabled()) return true;
    if (!warned_)
        logWarning("VideoPlayer on " + node().path() + ": " + what + " ignored, the player is disabled");
    warned_ = true;
    return false;
}

int VideoPlayer::frameCount() const {
    return clip ? clip->frameCount : 0;
}
double VideoPlayer::frameRate() const {
    return clip ? clip->frameRate : 0.0;
}
double VideoPlayer::length() const {
    return clip ? clip->length() : 0.0;
}

void VideoPlayer::startJob() {
    job_ = std::make_unique<Job>();
    job_->clip = clip;
    job_->startedAt = now();
    error_.clear();
    try {
        // The raw pointer stays valid: the Job lives on the heap, moving job_ does not move it,
        // and its destructor joins before the members go.
        job_->thread = std::thread([j = job_.get()] { j->run(); });
    } catch (const std::system_error&) {
        job_->run();  // no thread to be had: prepare here; the delay still holds
    }
}

void VideoPlayer::prepare() {
    if (!canRun("prepare()")) return;
    if (prepared_ && preparedClip_ == clip) {
        // The event is left to the next tick(), so it does not fire inside this call.
        completionPending_ = true;
        return;
    }
    if (job_ && job_->clip == clip) return;
    // stop() clears the flag play() may have just set, so it is carried across.
    const bool wanted = playWhenPrepared_;
    stop();
    playWhenPrepared_ = wanted;
    startJob();
}

void VideoPlayer::play() {
    if (!canRun("play()")) return;
    if (!prepared_ || preparedClip_ != clip) {
        playWhenPrepared_ = true;
        prepare();
        return;
    }
    if (isPlaying()) return;
    const double t = now();
    if (!paused_ && anchorTime_ >= length() - kEpsilon) anchorTime_ = 0;  // played to the end: from the start
    anchorClock_ = t;
    playing_ = true;
    paused_ = false;
}

void VideoPlayer::pause() {
    if (!isPlaying()) return;
    // Must come before paused_ is set, since headAt() returns the old anchor once the player no
    // longer counts as playing.
    anchorTime_ = headAt(now());
    paused_ = true;
}

void VideoPlayer::stop() {
    // Joins the worker, so this can block until the frame in progress is done.
    job_.reset();
    frames_.clear();
    frames_.shrink_to_fit();
    preparedClip_.reset();
    prepared_ = playing_ = paused_ = false;
    playWhenPrepared_ = completionPending_ = false;
    anchorTime_ = 0;
    shownFrame_ = -1;
}

double VideoPlayer::headAt(double t) const {
    if (!isPlaying()) return anchorTime_;
    // With anchor 1 s taken at clock 10 and speed 2, clock 10.5 gives 2 s. The result may pass the
    // end; time() and tick() wrap or cap it.
    return anchorTime_ + (t - anchorClock_) * std::clamp(playbackSpeed, 0.0f, 10.0f);
}

double VideoPlayer::time() const {
    const double h = headAt(now());
    const double len = length();
    if (len <= 0) return 0;
    return isLooping ? std::fmod(h, len) : std::min(h, len);
}

void VideoPlayer::setTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    anchorTime_ = std::clamp(seconds, 0.0, length());
    anchorClock_ = now();
    // At the very end the index equals the frame count, 60 for 3 s at 20 per second, so it is
    // capped to the last frame, 59.
    if (prepared_)
        show(std::min<long>(frameCount() - 1, static_cast<long>(anchorTime_ * frameRate() + kEpsilon)));
}

void VideoPlayer::show(long index) {
    // Skipping the frame already shown saves a copy: a 12 per second clip in a 60 per second game
    // changes on about one tick in five.
    if (!prepared_ || index == shownFrame_ || index < 0 || index >= preparedClip_->frameCount) return;
    const size_t bytes = preparedClip_->frameBytes();
    std::memcpy(targetTexture->editPixels().data(), frames_.data() + bytes * static_cast<size_t>(index),
                bytes);
    shownFrame_ = index;
}

void VideoPlayer::finishJob(double t) {
    // In headless runs this is where the main thread waits for a worker still painting; otherwise
    // done is already set.
    job_->join();
    std::unique_ptr<Job> job = std::move(job_);
    if (!job->error.empty()) {
        error_ = job->error;
        playWhenPrepared_ = false;
        logError("video \"" + job->clip->name + "\" cannot be prepared: " + error_);
        return;
    }
    frames_ = std::move(job->frames);
    preparedClip_ = job->clip;
    prepared_ = true;
    if (!targetTexture) targetTexture = std::make_shared<Texture>();
    if (targetTexture->width() != preparedClip_->width || targetTexture->height() != preparedClip_->height)
        targetTexture->resize(preparedClip_->width, preparedClip_->height);
    anchorTime_ = 0;
    shownFrame_ = -1;
    show(0);
    completionPending_ = true;
    if (playWhenPrepared_) {
        playWhenPrepared_ = false;
        anchorClock_ = t;
        playing_ = true;
        paused_ = false;
    }
}

void VideoPlayer::tick(double t, bool waitForWorker) {
    const VideoClip* current = job_ ? job_->clip.get() : preparedClip_.get();
    if (current && current != clip.get()) stop();  // the clip was replaced: what was prepared is of no use

    if (job_ && t - job_->startedAt + kEpsilon >= job_->clip->prepareTime &&
        (waitForWorker || job_->done.load(std::memory_order_acquire)))
        finishJob(t);

    if (completionPending_) {
        // Cleared before the call so that a listener calling prepare() again gets its own event on
        // the next tick.
        completionPending_ = false;
        prepareCompleted.invoke();
    }
    if (!isPlaying()) return;
    const double len = length();
    double h = headAt(t);
    if (h >= len - kEpsilon) {
        if (isLooping && len > 0) {
            // The overshoot is kept: a 3 s clip at 3.05 s goes on from 0.05 s. A head just short
            // of the end would stay there after fmod and fire again next tick, so it becomes 0.
            anchorTime_ = std::fmod(h, len);
            if (anchorTime_ >= len - kEpsilon) anchorTime_ = 0;
            anchorClock_ = t;
            h = anchorTime_;
        } else {
            anchorTime_ = len;
            playing_ = false;
            h = len;
        }
        loopPointReached.invoke();
        if (!prepared_) return;  // a listener stopped the player
    }
    show(std::min<long>(frameCount() - 1, static_cast<long>(h * frameRate() + kEpsilon)));
}

void VideoPlayer::onEnable() {
    if (VideoSystem* v = world().system<VideoSystem>()) v->add(this);
    if (playOnAwake && clip) play();
}

void VideoPlayer::onDisable() {
    // The prepared frames go too, so enabling the player again means preparing anew.
    stop();
    if (VideoSystem* v = world().system<VideoSystem>()) v->remove(this);
}

void VideoPlayer::onDestroy() {
    job_.reset();
}

}  // namespace gloam
