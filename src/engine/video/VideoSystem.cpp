/*
 * Keeps the enabled players in a list and ticks them with one shared clock reading per frame.
 */
#include "engine/video/VideoSystem.h"

#include "engine/core/World.h"
#include "engine/video/VideoPlayer.h"

namespace gloam {

VideoSystem::~VideoSystem() {
    for (VideoPlayer* p : players_) p->systemIndex_ = -1;
}

void VideoSystem::add(VideoPlayer* p) {
    if (p->systemIndex_ >= 0) return;
    p->systemIndex_ = static_cast<int>(players_.size());
    players_.push_back(p);
}

void VideoSystem::remove(VideoPlayer* p) {
    const int i = p->systemIndex_;
    if (i < 0 || i >= static_cast<int>(players_.size()) || players_[static_cast<size_t>(i)] != p) return;
    // The last player fills the gap: removing A from A, B, C leaves C, B. The order of the list is
    // not kept.
    players_[static_cast<size_t>(i)] = players_.back();
    players_[static_cast<size_t>(i)]->systemIndex_ = i;
    players_.pop_back();
    p->systemIndex_ = -1;
}

void VideoSystem::frameUpdate(World& world, float) {
    // Real time, not game time: see VideoPlayer.h.
    const double now = world.time().realtimeSinceStartup();
    ticking_ = players_;
    // A player removed during the pass has index -1 and is skipped; one added waits for the next
    // frame.
    for (VideoPlayer* p : ticking_)
        if (p->systemIndex_ >= 0) p->tick(now, deterministic_);
}

}  // namespace gloam
