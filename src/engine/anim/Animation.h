#pragma once
// The simple player: a list of named clips, one playing at a time, no state graph.
//   {"type": "Animation", "clip": "anim/flicker", "clips": ["anim/crush", {...inline clip...}],
//    "playAutomatically": false}
// A clip that does not loop plays for exactly its length, then stops holding its last pose; a looping one
// plays until stop(). Clip events call operations on this node's components, as with the Animator.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace gloam {

class ClipBinding;

class Animation : public Component {
  public:
    std::shared_ptr<AnimationClip> clip;                // default clip, what play() plays; may be null
    std::vector<std::shared_ptr<AnimationClip>> clips;  // clips play(name) may pick (the default counts too)
    bool playAutomatically = true;                      // play the default clip when the component starts
    float speed = 1.0f;                                 // playback speed, default 1; negative counts as 0

    static void reflect(Reflector<Animation>& r);

    // Plays the default clip from its start. False (with a warning) when there is none.
    bool play();
    // Plays the clip whose name or short name ("flicker" for "anim/flicker") matches, stopping the one
    // playing. A clip already playing keeps its time; call rewind() to restart it.
    bool play(const std::string& name);
    void stop();
    void rewind();
    bool isPlaying() const { return playing_ != nullptr; }
    bool isPlaying(const std::string& name) const;
    // Seconds since the playing clip started; 0 when stopped.
    double time() const { return time_; }
    const AnimationClip* findClip(const std::string& name) const;

    // Every Animation on root and its descendants, inactive ones too, in tree order.
    static std::vector<Animation*> allIn(Node& root);
    // Plays every one of them (their default clips); returns how many started.
    static int playAll(Node& root);

    // Called by AnimationSystem once per frame.
    void advance(float deltaTime);

    void start() override;
    void onEnable() override;
    void onDisable() override;

  private:
    std::shared_ptr<ClipBinding> bindingFor(const std::shared_ptr<AnimationClip>& c);
    std::shared_ptr<AnimationClip> playing_;
    std::shared_ptr<ClipBinding> binding_;
    std::vector<std::shared_ptr<ClipBinding>> bindings_;  // made on first play of each clip
    double time_ = 0;
    double eventCursor_ = -1;
    unsigned generation_ = 0;
};

}  // namespace gloam
