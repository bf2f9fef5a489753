#pragma once
// Advances every enabled AudioSource once a frame and owns the back end that makes them heard.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/System.h"

namespace gloam {

class AudioSource;
struct AudioClip;

class AudioSystem : public System {
  public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }
    void frameUpdate(World& world, float dt) override;

    // What was started, newest last: the clip's asset name, the source's node path, the volume it was
    // started at (source volume x one-shot scale, before the master volume) and the master volume then.
    struct Played {
        uint64_t frame = 0;
        std::string clip;
        std::string source;
        float volume = 0;
        float master = 1;
        bool oneShot = false;
    };
    // Keeps the last kPlayLogSize starts, so long runs do not grow without bound.
    static constexpr size_t kPlayLogSize = 4096;
    const std::deque<Played>& played() const { return played_; }
    int playCount(std::string_view clipName) const;
    void clearPlayed() { played_.clear(); }

    // Sources enabled now, and of those the ones sounding.
    size_t sourceCount() const { return sources_.size(); }
    size_t playingCount() const;

  private:
    friend class AudioSource;
    void add(AudioSource* s);
    void remove(AudioSource* s);
    void record(const AudioSource& s, const AudioClip& clip, float volume, bool oneShot);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    std::deque<Played> played_;
    float sentMaster_ = -1;
};

}  // namespace gloam
