#pragma once
// Runs an AnimatorController on its node: parameters drive transitions between states, the current state's
// clip poses the node's children, and the clip's events call operations on the node's components.
//
// Each frame (AnimationSystem, after update and routines): the state's time advances by the frame delta times
// speed times the state's speed; events passed fire (each once per pass, also when a frame jumps over them);
// root motion moves the node; then at most one transition is taken (any-state ones first, in order), which
// consumes the triggers its conditions use and fires the new state's events at time 0; last the pose of the
// current state is applied.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class ClipBinding;

enum class AnimatorUpdateMode { Normal, UnscaledTime };
template <>
struct EnumNames<AnimatorUpdateMode> {
    static constexpr std::array values = {std::pair{AnimatorUpdateMode::Normal, "Normal"},
                                          std::pair{AnimatorUpdateMode::UnscaledTime, "UnscaledTime"}};
};

class Animator : public Component {
  public:
    // Playback speed multiplier, default 1. 0 freezes the pose; parameters still switch states (the new state
    // then stands at its first pose). Negative values count as 0.
    float speed = 1.0f;
    // Default false. When on, position and euler tracks on this node itself move it by their change each
    // frame, in its own axes; when off they set its local position and rotation like any other track.
    bool applyRootMotion = false;
    // Normal follows the scaled frame time (stops while the game is paused); UnscaledTime keeps playing.
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    static void reflect(Reflector<Animator>& r);

    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Null removes the graph (the pose stays as it is, parameters are dropped); a controller starts again in
    // its default state with default parameters.
    void setRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);

    // Parameters. A name the controller lacks, or of another type, is reported once and ignored; with no
    // controller the calls do nothing and the getters return false / 0.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    // Stays set until a transition that tests it fires (consuming it) or resetTrigger.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool hasParameter(std::string_view name) const;

    // Jumps to a state at once (its events at the start time fire with the next frame's advance).
    void play(const std::string& state);
    void play(const std::string& state, float normalizedTime);
    bool isInState(std::string_view state) const;
    // Empty when there is no controller.
    const std::string& currentStateName() const;
    // State time in passes of its clip (1.0 = one pass done).
    float normalizedTime() const;
    // Seconds of state time since the state was entered.
    double stateTime() const { return stateTime_; }

    // Resolves the clips' node paths again (after children were added or renamed).
    void rebind();

    // Called by AnimationSystem once per frame.
    void advance(float deltaTime, float unscaledDeltaTime);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    int param(std::string_view name, ParamType type, bool forWrite) const;
    void resetToController();
    void enterState(int state, double time);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitReached(const AnimatorTransition& t, double prevNorm, double curNorm) const;
    const AnimatorTransition* pickTransition(double prevNorm, double curNorm) const;
    double clipLength() const;
    bool fireEvents(double from, double to);
    std::string owner() const;

    std::shared_ptr<AnimatorController> controller_;
    const AnimatorController* bound_ = nullptr;  // the controller the state and bindings below belong to
    std::vector<std::shared_ptr<ClipBinding>> bindings_;  // parallel to the controller's clips
    std::vector<float> values_;  // parameter values, parallel to the controller's parameters
    int state_ = -1;
    double stateTime_ = 0;
    double eventCursor_ = -1;  // events up to this state time have fired; -1 before the first
    unsigned generation_ = 0;  // bumped whenever the state or controller changes under a running advance
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace gloam
