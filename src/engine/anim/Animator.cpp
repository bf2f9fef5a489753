/*
 * Plays one state of a controller at a time on its node. Parameter values and clip bindings are
 * kept by index, and those indices only mean something while bound_ matches controller_; awake,
 * play and advance reset everything when it doesn't. Setters just store values, and transitions
 * are tested later, in advance, which moves time, fires events, may switch state and then poses.
 * Events call operations that can re-enter this class, so generation_ tells advance when its state
 * was replaced under it.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ClipBinding.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace gloam {

// The controller field goes straight into controller_ without the setter, which is why other
// methods compare it with bound_. The cast picks the one-argument play, as the overloaded name
// alone is ambiguous.
void Animator::reflect(Reflector<Animator>& r) {
    r.field("controller", &Animator::controller_)
        .field("speed", &Animator::speed)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .field("updateMode", &Animator::updateMode)
        .state("stateTime", &Animator::stateTime_)
        .method("play", static_cast<void (Animator::*)(const std::string&)>(&Animator::play))
        .method("setTrigger", &Animator::setTrigger)
        .method("resetTrigger", &Animator::resetTrigger)
        .method("rebind", &Animator::rebind);
}

std::string Animator::owner() const {
    return node().path() + ":Animator";
}

// Setting the controller that is already bound changes nothing, so the running state and
// parameters survive. The same pointer with a different bound_ was assigned but never started, and
// still gets the reset.
void Animator::setRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
    if (controller == controller_ && bound_ == controller_.get()) return;
    controller_ = std::move(controller);
    resetToController();
}

// Bumps generation_ so a running advance stops using the old state. The bindings must exist before
// enterState, which reaches into them. Without a controller state_ stays -1, and advance returns
// early.
void Animator::resetToController() {
    ++generation_;
    bound_ = controller_.get();
    bindings_.clear();
    values_.clear();
    state_ = -1;
    stateTime_ = 0;
    eventCursor_ = -1;
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters) values_.push_back(p.defaultValue);
    rebind();
    enterState(controller_->defaultState, 0);
}

// Parameters, state and time are kept, and generation_ is not bumped. Bindings are rebuilt in clip
// order, so that a state's clip index also selects its binding.
void Animator::rebind() {
    bindings_.clear();
    if (!controller_) return;
    const std::string who = owner();
    for (const auto& clip : controller_->clips)
        bindings_.push_back(std::make_shared<ClipBinding>(clip, node(), who));
}

void Animator::awake() {
    if (bound_ != controller_.get()) resetToController();
}

void Animator::onEnable() {
    if (auto* s = world().system<AnimationSystem>()) s->add(this);
}

void Animator::onDisable() {
    if (auto* s = world().system<AnimationSystem>()) s->remove(this);
}

// Gives the index into values_, or -1 when the name or type doesn't fit. A trigger may be read as
// a bool but not written as one: getBool accepts it, setBool warns. Warnings are remembered by
// name alone.
int Animator::param(std::string_view name, ParamType type, bool forWrite) const {
    if (!controller_) return -1;
    const int i = controller_->parameterIndex(name);
    const bool fits =
        i >= 0 &&
        (controller_->parameters[i].type == type ||
         (!forWrite && type == ParamType::Bool && controller_->parameters[i].type == ParamType::Trigger));
    if (fits) return i;
    if (warned_.insert(std::string(name)).second) {
        if (i < 0)
            logWarning(owner() + ": controller \"" + controller_->name + "\" has no parameter \"" +
                       std::string(name) + "\"");
        else
            logWarning(owner() + ": parameter \"" + std::string(name) + "\" is a " +
                       paramTypeName(controller_->parameters[i].type) + ", not a " + paramTypeName(type));
    }
    return -1;
}

void Animator::setBool(std::string_view name, bool value) {
    if (int i = param(name, ParamType::Bool, true); i >= 0) values_[i] = value ? 1.0f : 0.0f;
}
bool Animator::getBool(std::string_view name) const {
    const int i = param(name, ParamType::Bool, false);
    return i >= 0 && values_[i] > 0.5f;
}
void Animator::setInteger(std::string_view name, int value) {
    if (int i = param(name, ParamType::Int, true); i >= 0) values_[i] = static_cast<float>(value);
}
int Animator::getInteger(std::string_view name) const {
    const int i = param(name, ParamType::Int, false);
    return i >= 0 ? static_cast<int>(values_[i]) : 0;
}
void Animator::setFloat(std::string_view name, float value) {
    if (int i = param(name, ParamType::Float, true); i >= 0) values_[i] = value;
}
float Animator::getFloat(std::string_view name) const {
    const int i = param(name, ParamType::Float, false);
    return i >= 0 ? values_[i] : 0.0f;
}
void Animator::setTrigger(const std::string& name) {
    if (int i = param(name, ParamType::Trigger, true); i >= 0) values_[i] = 1.0f;
}
void Animator::resetTrigger(const std::string& name) {
    if (int i = param(name, ParamType::Trigger, true); i >= 0) values_[i] = 0.0f;
}
bool Animator::hasParameter(std::string_view name) const {
    return controller_ && controller_->parameterIndex(name) >= 0;
}

void Animator::play(const std::string& state) {
    play(state, 0.0f);
}

// normalizedTime counts passes: 0.5 in a 1.2 s clip starts at 0.6 s, and negative values start at
// 0. An unknown state leaves the current one running. Bumping generation_ ends an event walk that
// called this.
void Animator::play(const std::string& state, float normalizedTime) {
    if (bound_ != controller_.get()) resetToController();
    if (!controller_) {
        logWarning(owner() + ": cannot play \"" + state + "\" without a controller");
        return;
    }
    const int s = controller_->stateIndex(state);
    if (s < 0) {
        logWarning(owner() + ": controller \"" + controller_->name + "\" has no state \"" + state + "\"");
        return;
    }
    ++generation_;
    state_ = s;  // clipLength() measures the new state
    enterState(s, std::max(0.0f, normalizedTime) * clipLength());
}

void Animator::enterState(int state, double time) {
    state_ = state;
    stateTime_ = time;
    // Event intervals leave out their lower end, so a start at 0 needs -1: an event at time 0 lies
    // in (-1, 0] but not in (0, 0].
    eventCursor_ = time > 0 ? time : -1;
    const AnimatorState& st = controller_->states[state];
    if (st.clip >= 0 && st.clip < static_cast<int>(bindings_.size())) bindings_[st.clip]->forgetChanges();
}

bool Animator::isInState(std::string_view state) const {
    return controller_ && state_ >= 0 && controller_->states[state_].name == state;
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    if (!controller_ || state_ < 0 || bound_ != controller_.get()) return none;
    return controller_->states[state_].name;
}

double Animator::clipLength() const {
    // An empty state, or a single-pose clip, counts one second per pass so exit times still mean something.
    const AnimatorState& st = controller_->states[state_];
    if (st.clip < 0) return 1.0;
    const double len = controller_->clips[st.clip]->length;
    return len > 0 ? len : 1.0;
}

float Animator::normalizedTime() const {
    if (!controller_ || state_ < 0 || bound_ != controller_.get()) return 0.0f;
    return static_cast<float>(stateTime_ / clipLength());
}

// An empty list holds, which leaves the decision to the exit time. Equals and NotEqual compare
// whole numbers; the controller reader limits them to int parameters.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const TransitionCondition& c : t.conditions) {
        const float v = values_[c.parameter];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v > 0.5f;
                break;
            case ConditionMode::IfNot:
                ok = v <= 0.5f;
                break;
            case ConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = static_cast<int>(v) == static_cast<int>(c.threshold);
                break;
            case ConditionMode::NotEqual:
                ok = static_cast<int>(v) != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::exitReached(const AnimatorTransition& t, double prevNorm, double curNorm) const {
    if (!t.hasExitTime) return true;
    const AnimatorState& st = controller_->states[state_];
    const bool loops = st.clip >= 0 && controller_->clips[st.clip]->loop;
    // State time isn't clamped at the clip's end, so an exit time of 2 is reached after two passes
    // and stays reached. The 1e-9 absorbs rounding.
    if (!loops || t.exitTime >= 1.0f) return curNorm + 1e-9 >= t.exitTime;
    // A looping state offers an exit time below 1 on every pass: from that point to the end of the pass, or
    // when a frame jumped over it.
    const double e = t.exitTime;
    // With exit time 0.8, a frame from 0.7 to 1.1 ends at fraction 0.1, short of 0.8, but
    // floor(0.3) = 0 exceeds floor(-0.1) = -1, so the jumped-over point counts.
    return curNorm - std::floor(curNorm) + 1e-9 >= e || std::floor(curNorm - e) > std::floor(prevNorm - e);
}

// The first match wins, so list order is priority. Without the self check, an any-state condition
// that stays true would restart its target every frame.
const AnimatorTransition* Animator::pickTransition(double prevNorm, double curNorm) const {
    for (const AnimatorTransition& t : controller_->anyState) {
        if (t.to == state_ && !t.canTransitionToSelf) continue;
        if (conditionsHold(t) && exitReached(t, prevNorm, curNorm)) return &t;
    }
    for (const AnimatorTransition& t : controller_->states[state_].transitions)
        if (conditionsHold(t) && exitReached(t, prevNorm, curNorm)) return &t;
    return nullptr;
}

bool Animator::fireEvents(double from, double to) {
    const AnimatorState& st = controller_->states[state_];
    if (st.clip < 0) return true;
    // Held while the events run: an event may swap the controller, which drops the bindings. Disabling the
    // animator from an event is harmless (the rest of the frame's events still fire); a new state or
    // controller ends the walk, because the events that follow belong to the old one.
    const std::shared_ptr<const AnimationClip> clip = controller_->clips[st.clip];
    const unsigned gen = generation_;
    bool intact = true;
    forEachEventIn(*clip, from, to, [&](const ClipEvent& e) {
        sendClipEvent(e, node(), clip->name);
        intact = gen == generation_;
        return intact;
    });
    return intact;
}

void Animator::advance(float deltaTime, float unscaledDeltaTime) {
    if (bound_ != controller_.get()) resetToController();
    if (!controller_ || state_ < 0) return;
    const unsigned gen = generation_;
    const float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime;
    const AnimatorState& st = controller_->states[state_];
    // Each speed is raised to 0 on its own, so two negative ones cannot multiply into forward
    // play.
    const double rate = std::max(0.0f, speed) * std::max(0.0f, st.speed);
    const double len = clipLength();
    const double prev = stateTime_;
    stateTime_ += dt * rate;

    // On false, st may point into a controller that has been released, so nothing below may run.
    if (!fireEvents(eventCursor_, stateTime_)) return;
    eventCursor_ = stateTime_;
    // Fetched after the events, since one may have called rebind, which replaces the bindings
    // without changing generation_.
    std::shared_ptr<ClipBinding> binding = st.clip >= 0 ? bindings_[st.clip] : nullptr;
    // Comes before the transition so the old state's last step of motion still counts.
    if (binding && applyRootMotion) binding->applyRootMotion(prev, stateTime_);

    if (const AnimatorTransition* t = pickTransition(prev / len, stateTime_ / len)) {
        // Triggers are cleared only once a transition is taken; one still waiting for its exit
        // time stays set.
        for (const TransitionCondition& c : t->conditions)
            if (controller_->parameters[c.parameter].type == ParamType::Trigger) values_[c.parameter] = 0.0f;
        ++generation_;
        enterState(t->to, 0);
        const unsigned entered = generation_;
        // The new state starts at 0 with no time carried over, but its events at 0 fire now. The
        // cursor then moves from -1 to 0 so they don't fire again next frame.
        if (!fireEvents(-1, 0)) return;
        if (entered != generation_) return;
        eventCursor_ = 0;
        const AnimatorState& next = controller_->states[state_];
        binding = next.clip >= 0 ? bindings_[next.clip] : nullptr;
    } else if (gen != generation_) {
        return;
    }
    if (binding)
        binding->apply(binding->clip().localTime(stateTime_),
                       applyRootMotion ? ClipBinding::RootMode::Skip : ClipBinding::RootMode::Absolute);
}

}  // namespace gloam
