#pragma once
// The state graph an Animator runs. Asset file assets/controllers/NAME.json:
//   {"parameters": [{"name": "walk", "type": "bool"}, {"name": "Death", "type": "trigger"},
//                   {"name": "deathtype", "type": "int", "default": 0}, {"name": "wallstick", "type":
//                   "float"}],
//    "clips": {"idle": {...clip...}},                 // optional clips named by the states below
//    "defaultState": "Idle",                          // else the first state
//    "states": [{"name": "Idle", "clip": "idle", "speed": 1,
//                "transitions": [{"to": "Walk", "conditions": [["walk", "If"]]},
//                                {"to": "Rest", "exitTime": 1.0}]},
//               {"name": "Walk", "clip": "anim/walk"}, {"name": "Rest"}],
//    "anyState": [{"to": "Die", "conditions": [{"param": "Death", "mode": "If"}]}]}
// A state's "clip" is a key of "clips", an asset name or an inline clip; a state without one holds still for
// a second of state time. Conditions: If / IfNot (bool, trigger), Greater / Less (int, float), Equals /
// NotEqual (int), written {"param", "mode", "value"} or [param, mode, value]. A transition fires when all its
// conditions hold and, with "exitTime" (normalised state time; "hasExitTime": false turns it off), once the
// state has played that far. "duration" is kept for reference: a transition is an immediate switch, there is
// no blend. Any-state transitions never re-enter the current state unless "canTransitionToSelf" is true (a
// bool condition would otherwise restart it every frame).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"

namespace gloam {

enum class ParamType { Bool, Int, Float, Trigger };
// "bool", "int", "float" or "trigger", as data writes them.
const char* paramTypeName(ParamType t);
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;
    ParamType type = ParamType::Bool;
    float defaultValue = 0;  // bools and triggers: 0 or 1; ints are stored exactly in a float up to 2^24
};

struct TransitionCondition {
    int parameter = -1;  // index into the controller's parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int to = -1;  // destination state index
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalised state time (1 = one pass of the clip)
    float duration = 0;                // s; informational, the switch is immediate
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    int clip = -1;       // index into the controller's clips; -1 is an empty state
    float speed = 1.0f;  // multiplies the animator's speed; negative values count as 0
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorController {
    std::string name;  // asset name, "controllers/player"
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;
    std::vector<std::shared_ptr<const AnimationClip>> clips;  // every clip the states use, once each
    int defaultState = 0;

    int parameterIndex(std::string_view name) const;
    int stateIndex(std::string_view name) const;

    // Reads and checks a controller; assets resolves clip names. Throws LoadError naming where and what.
    static std::shared_ptr<AnimatorController> fromJson(const nlohmann::json& j, const std::string& where,
                                                        Assets* assets);
};

}  // namespace gloam
