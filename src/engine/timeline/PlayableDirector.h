#pragma once
// Plays a timeline: switches objects on and off, moves them, and fires signals at their times.
//   {"type": "PlayableDirector", "playableAsset": "timelines/graveyard", "playOnAwake": true, "wrapMode":
//   "None"}
// With playOnAwake it starts from 0 each time it becomes enabled, which is how a cutscene is started by
// enabling its director; disabling it stops it. Each signal fires once per pass, also when a frame jumps past
// it.
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"
#include "engine/timeline/BoundTimeline.h"

namespace gloam {

// What happens at the end: None stops (time back to 0, post-playback states applied), Hold stays on the last
// frame and keeps playing, Loop starts the next pass.
enum class DirectorWrapMode { None, Hold, Loop };
template <>
struct EnumNames<DirectorWrapMode> {
    static constexpr std::array values = {std::pair{DirectorWrapMode::None, "None"},
                                          std::pair{DirectorWrapMode::Hold, "Hold"},
                                          std::pair{DirectorWrapMode::Loop, "Loop"}};
};
// GameTime stops while the game is paused; UnscaledGameTime keeps going; Manual only moves by setTime.
enum class DirectorUpdateMode { GameTime, UnscaledGameTime, Manual };
template <>
struct EnumNames<DirectorUpdateMode> {
    static constexpr std::array values = {std::pair{DirectorUpdateMode::GameTime, "GameTime"},
                                          std::pair{DirectorUpdateMode::UnscaledGameTime, "UnscaledGameTime"},
                                          std::pair{DirectorUpdateMode::Manual, "Manual"}};
};

enum class PlayState { Stopped, Playing, Paused };

class PlayableDirector : public Component {
  public:
    bool playOnAwake = true;                             // play from 0 whenever enabled
    DirectorWrapMode wrapMode = DirectorWrapMode::None;  // see DirectorWrapMode
    DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
    EventList stopped;  // fired when playback stops (the end with wrap mode None, stop(), disabling)

    static void reflect(Reflector<PlayableDirector>& r);

    const std::shared_ptr<TimelineAsset>& playableAsset() const { return timeline_.asset; }
    // Stops what is playing and binds the new timeline against this node's scene (errors are logged).
    void setPlayableAsset(std::shared_ptr<TimelineAsset> asset);

    // From the start when stopped, from where it was when paused.
    void play();
    void pause();
    void resume();
    // Back to time 0; post-playback states applied; `stopped` fires.
    void stop();
    bool isPlaying() const { return state_ == PlayState::Playing; }
    PlayState state() const { return state_; }
    double time() const { return time_; }
    // Jumps without firing the signals in between; the pose follows at the next evaluation.
    void setTime(double t);
    double duration() const { return timeline_.asset ? timeline_.asset->duration : 0.0; }
    // Applies the tracks at the current time now.
    void evaluate();

    // Called by AnimationSystem once per frame.
    void advance(float deltaTime, float unscaledDeltaTime);

    void onEnable() override;
    void onDisable() override;

  private:
    void stopInternal(bool notify);
    bool ensureBound();
    BoundTimeline timeline_;
    PlayState state_ = PlayState::Stopped;
    double time_ = 0;
    double signalCursor_ = -1;  // signals up to this time of the current pass have fired
    unsigned generation_ = 0;
};

}  // namespace gloam
