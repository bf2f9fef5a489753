#pragma once
// A node's sound player: one clip played with play()/stop() (music, a crate's scrape, a roar) plus any number
// of overlapping one-shots (footsteps, clicks).
//
// Time: every play head runs on the world's real-time clock, not the game clock, so menu clicks, dialogue
// ticks and music go on while the game is paused (time scale 0). "Is playing" is exact in headless runs: a
// non-looping clip started in frame k reads as playing until the real time has advanced by its length.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

struct AudioClip;
class AudioBackend;
class AudioSystem;

class AudioSource : public Component {
  public:
    static void reflect(Reflector<AudioSource>& r);

    std::shared_ptr<AudioClip> clip;  // what play() plays; replacing it while playing stops the old clip
    float volume = 1.0f;       // 0..1 (clamped when heard); scales one-shots too; may change while playing
    float pitch = 1.0f;        // speed and pitch, 0.05..4 (clamped); a clip at pitch 2 plays half as long
    bool loop = false;         // play() repeats the clip until stop(); may change while playing
    bool playOnAwake = false;  // play the clip whenever the source becomes enabled; off by default so that a
                               // scene's crates and zones stay quiet until game code asks

    // Plays clip from the start (or from time set beforehand), replacing what play() played before.
    // Nothing happens without a clip or on a disabled source.
    void play();
    // Stops the clip and every one-shot of this source.
    void stop();
    void pause();
    void unPause();
    // Plays a clip once on top of whatever plays, at volume x volumeScale. The one-shots of a source overlap.
    void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // The clip or a one-shot is sounding (false while paused).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Play head of the clip, s (0 when stopped). Setting it seeks, or sets where the next play() starts.
    double time() const;
    void setTime(double seconds);

    void onEnable() override;
    void onDisable() override;

  private:
    friend class AudioSystem;
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double anchorClock = 0;  // real-time clock at the last (re)start or change, s
        double anchorHead =
            0;  // play head at anchorClock, s into the clip (grows past the length when looping)
        float pitch = 1;
        float volumeScale = 1;
        float sentVolume = -1;  // last volume given to the back end
        int handle = -1;        // back end's voice, -1 when inaudible
        bool loop = false;
        bool restartOnWrap =
            false;  // started part-way into a loop: the back end restarts it whole at the wrap
        double head(double now, bool paused) const;
        bool finished(double now, bool paused) const;
    };

    double now() const;
    AudioSystem* audio() const;
    bool canPlay(const char* what);
    void startVoice(Voice& v, double offset);
    void endVoice(Voice& v);
    // Once a frame: ends finished voices and follows changes of clip, volume, pitch and loop.
    void advance(double now, AudioBackend& backend);

    Voice main_;
    bool mainActive_ = false;
    bool paused_ = false;
    double startAt_ = 0;  // where the next play() starts, s
    std::vector<Voice> oneShots_;
    int systemIndex_ = -1;  // place in the audio system's list while enabled
    bool warnedInactive_ = false;
};

}  // namespace gloam
