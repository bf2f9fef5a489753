#pragma once
// Plays a VideoClip into a texture that a raw image (or a material) shows. The player always renders into a
// texture: texture() is the picture, whether given as targetTexture or made by prepare().
//
// prepare() is asynchronous: a worker thread paints or decodes every frame while the game runs on, and the
// player reads as prepared (prepareCompleted fires, on the main thread) once the worker is done and at least
// the clip's prepareTime of real time has passed. In headless runs the player waits for the worker at that
// moment, so tests and replays see the same frame of completion on every machine.
//
// Time: playback follows the world's real-time clock, so a tutorial video keeps playing while the game is
// frozen at time scale 0.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

struct VideoClip;
class Texture;

class VideoPlayer : public Component {
  public:
    VideoPlayer();
    ~VideoPlayer() override;
    static void reflect(Reflector<VideoPlayer>& r);

    std::shared_ptr<VideoClip> clip;  // what prepare() and play() use; replacing it stops the player
    std::shared_ptr<Texture>
        targetTexture;           // drawn into, resized to the clip; prepare() makes one when empty
    bool isLooping = false;      // start over at the end (loopPointReached fires each time)
    bool playOnAwake = false;    // play() whenever the player becomes enabled
    float playbackSpeed = 1.0f;  // 0..10; 1 = the clip's frame rate
    EventList prepareCompleted;  // once prepared, on the main thread; also after a prepare() of a
                                 // clip already prepared
    EventList loopPointReached;  // the end of the clip was reached

    // Starts preparing the clip (nothing when it is prepared or being prepared already).
    void prepare();
    // Plays from the current time; prepares first when needed and plays once prepared.
    void play();
    void pause();
    // Stops, rewinds to 0 and lets go of the prepared frames (isPrepared turns false).
    void stop();

    bool isPrepared() const { return prepared_; }
    bool isPreparing() const { return job_ != nullptr; }
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // The last preparation failed (a frame could not be decoded); error() says why.
    bool hasError() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Playback position, s; setting it seeks.
    double time() const;
    void setTime(double seconds);
    // Index of the frame shown, -1 before the first is shown.
    long frame() const { return shownFrame_; }
    int frameCount() const;
    double frameRate() const;
    double length() const;
    const std::shared_ptr<Texture>& texture() const { return targetTexture; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class VideoSystem;
    struct Job;

    double now() const;
    bool canRun(const char* what);
    void startJob();
    void finishJob(double now);
    void show(long frameIndex);
    double headAt(double now) const;
    // Once a frame: completes a preparation that is due, advances playback, fires the events.
    void tick(double now, bool waitForWorker);

    std::unique_ptr<Job> job_;
    std::shared_ptr<const VideoClip> preparedClip_;
    std::vector<uint8_t> frames_;  // every frame, RGBA, one after the other
    bool prepared_ = false, playing_ = false, paused_ = false;
    bool playWhenPrepared_ = false, completionPending_ = false;
    double anchorClock_ = 0;  // real time when playback last started or changed, s
    double anchorTime_ = 0;   // playback position at anchorClock_, s
    long shownFrame_ = -1;
    std::string error_;
    int systemIndex_ = -1;  // place in the video system's list while enabled
    bool warned_ = false;
};

}  // namespace gloam
