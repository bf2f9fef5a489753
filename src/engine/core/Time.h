#pragma once
// The clocks of one world. The world advances them; everything else only reads.
#include <cstdint>

namespace gloam {

class Time {
  public:
    // Scaled frame delta, s. Inside a fixed step it is the fixed delta, so code reads one value in both
    // loops.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Length of one physics step of game time, s (default 0.02).
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0 ? s : fixedDeltaTime_; }
    // 0 stops physics, scaled waits and scaled time; 1 is normal speed.
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    // Game time since the world started, s (scaled).
    double time() const { return time_; }
    // Real time since the world started, s (unscaled; simulated in headless runs).
    double realtimeSinceStartup() const { return realTime_; }
    // Frames completed so far; the first frame is frame 0.
    uint64_t frameCount() const { return frameCount_; }
    // Requested frames per second for frame pacing in a window; -1 means as fast as possible.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // A stall longer than this is treated as this long, so physics never takes a giant step, s.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    bool inFixedStep() const { return inFixedStep_; }
    // True while World::frame runs; between frames, frameCount() is the index of the frame to come.
    bool inFrame() const { return inFrame_; }

  private:
    friend class World;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f, timeScale_ = 1.0f;
    float maximumDeltaTime_ = 0.3333f;
    double time_ = 0, realTime_ = 0, fixedTime_ = 0, fixedAccumulator_ = 0;
    uint64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
    bool inFixedStep_ = false;
    bool inFrame_ = false;
};

}  // namespace gloam
