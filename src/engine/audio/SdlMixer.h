#pragma once
// Real output through SDL_mixer. Every voice (a source's clip, each one-shot) gets a mixer channel of its
// own, chosen and released by this back end only, so a channel the device finished early is never handed
// to another voice while the audio system still counts it as playing. Clips are converted once to the
// device format (and once per pitch) and cached while the clip lives; a clip already in the device's format
// is played from its own samples.
#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace gloam {

class SdlMixer : public AudioBackend {
  public:
    // Opens the default output device; null, with the reason in error, when none opens. Only one mixer
    // may be open in a process (SDL_mixer's channels are global).
    static std::unique_ptr<SdlMixer> open(std::string& error);
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    const char* name() const override { return "SDL_mixer"; }
    int start(const std::shared_ptr<AudioClip>& clip, double offset, bool loop, float volume,
              float pitch) override;
    void stop(int handle) override;
    void setVolume(int handle, float volume) override;
    void setPaused(int handle, bool paused) override;
    void setMasterVolume(float volume) override;
    void frameDone() override;

    int channelsInUse() const;
    int deviceFrequency() const { return freq_; }

  private:
    SdlMixer(int freq, Uint16 format, int channels);

    struct Converted {
        std::vector<Uint8> bytes;  // device format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };
    struct Cached {
        std::weak_ptr<AudioClip> clip;     // detects a freed clip whose address was reused
        std::vector<int16_t> decoded;      // an OGG clip decoded by SDL_mixer, 16-bit at the device rate
        std::map<int, Converted> byPitch;  // key: pitch in hundredths
        bool failed = false;               // warned once; never retried
    };
    struct Channel {
        bool used = false;
        Mix_Chunk* view = nullptr;  // a chunk starting part-way into a cached buffer (owned here)
    };

    // The buffer of a clip at a pitch in device format; null when it cannot be made.
    Mix_Chunk* chunkFor(const std::shared_ptr<AudioClip>& clip, float pitch);
    // 16-bit samples at rate (the clip's rate times the pitch) to the device format; the chunk reads the
    // samples in place when they are in it already (out.bytes stays empty then).
    bool convert(const int16_t* samples, size_t frames, int channels, double rate, Converted& out);
    int acquireChannel();
    void releaseView(Channel& c);
    void freeCached(Cached& c);

    int freq_;
    Uint16 format_;
    int channels_;
    std::unordered_map<const AudioClip*, Cached> cache_;
    std::vector<Channel> mixChannels_;
    int framesSincePurge_ = 0;
};

}  // namespace gloam
