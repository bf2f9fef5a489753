#pragma once
// Where the voices of the audio system are heard. The audio system keeps every play head itself (on the
// world's real-time clock), so both back ends agree on what "is playing" means; a back end only renders.
#include <memory>

namespace gloam {

struct AudioClip;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts a voice offset seconds into the clip (offset < clip length). Returns a handle >= 0, or -1 when
    // the voice cannot be heard (no free channel, undecodable clip): its timing goes on regardless.
    virtual int start(const std::shared_ptr<AudioClip>& clip, double offset, bool loop, float volume,
                      float pitch) = 0;
    virtual void stop(int handle) = 0;
    // volume 0..1, before the master volume.
    virtual void setVolume(int handle, float volume) = 0;
    virtual void setPaused(int handle, bool paused) = 0;
    // The listener's master volume, 0..1.
    virtual void setMasterVolume(float volume) = 0;
    // Once a frame, after the audio system has updated its voices.
    virtual void frameDone() {}
};

}  // namespace gloam
