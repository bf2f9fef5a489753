#pragma once
// Completes the preparations of VideoPlayers and advances their playback once a frame, on real time.
#include <cstddef>
#include <vector>

#include "engine/core/System.h"

namespace gloam {

class VideoPlayer;

class VideoSystem : public System {
  public:
    // deterministic: a due preparation waits for its worker (headless runs), so completion never depends on
    // how fast this machine paints frames.
    explicit VideoSystem(bool deterministic) : deterministic_(deterministic) {}
    ~VideoSystem() override;

    void frameUpdate(World& world, float dt) override;
    size_t playerCount() const { return players_.size(); }

  private:
    friend class VideoPlayer;
    void add(VideoPlayer* p);
    void remove(VideoPlayer* p);

    bool deterministic_;
    std::vector<VideoPlayer*> players_;
    std::vector<VideoPlayer*> ticking_;  // this frame's list: event handlers may enable or disable players
};

}  // namespace gloam
