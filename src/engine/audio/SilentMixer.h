#pragma once
// The back end of headless runs and of machines without a sound device: nothing is heard, but it tracks
// its voices as a mixer would (volume, pause), so tests can see what would be audible.
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace gloam {

class SilentMixer : public AudioBackend {
  public:
    const char* name() const override { return "silent"; }
    int start(const std::shared_ptr<AudioClip>& clip, double offset, bool loop, float volume,
              float pitch) override;
    void stop(int handle) override;
    void setVolume(int handle, float volume) override;
    void setPaused(int handle, bool paused) override;
    void setMasterVolume(float volume) override { master_ = volume; }

    // Voices started and not yet stopped.
    int voiceCount() const { return live_; }
    // What a voice would be heard at: its volume times the master volume; 0 for a paused or stopped one.
    float audibleVolume(int handle) const;
    float masterVolume() const { return master_; }
    // audibleVolume of every voice started and not stopped, in handle order.
    std::vector<float> audibleVolumes() const;

  private:
    struct Voice {
        bool live = false, paused = false;
        float volume = 0;
    };
    std::vector<Voice> voices_;
    std::vector<int> free_;
    int live_ = 0;
    float master_ = 1;
};

}  // namespace gloam
