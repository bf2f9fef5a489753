/*
 * Turns controller JSON into an AnimatorController that links states, clips and parameters by list
 * index instead of by name. Order matters: parameters come first because conditions refer to them,
 * then all state names, then each state's clip and transitions, and last the any-state list and
 * the default state. Clips are read on demand, when a state asks for one. A malformed entry fails
 * with its place in the data, so the caller gets a fully read controller or none.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"

namespace gloam {

namespace {

// Refuses a key outside the list, so a misspelt one fails at load instead of silently leaving a
// default in force. The argument what names the kind of object in the message.
void allowKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, const std::string& where,
               const char* what) {
    for (const auto& item : j.items()) {
        const std::string& key = item.key();  // a named variable: lambdas may not capture structured bindings
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
            failAt(where, std::string("unknown ") + what + " key \"" + key + "\"");
    }
}

// Holds the working state of one read. The controller, JSON and location are references, so a
// Reader must not outlive the fromJson call that makes it. assets may be null, which matters only
// when a clip name isn't under "clips".
struct Reader {
    AnimatorController& c;
    const nlohmann::json& root;
    const std::string& where;
    Assets* assets;
    std::map<std::string, int, std::less<>> clipByKey;  // controller clip keys and asset names already read

    // Appends a clip to c.clips and returns its index, which the state stores. A name is read
    // once: two states naming "walk" get the same index and so share one binding in an Animator.
    // Inline objects have no key, so each becomes a clip of its own.
    int clip(const nlohmann::json& j, const std::string& at) {
        std::shared_ptr<const AnimationClip> clip;
        if (j.is_object()) {
            clip = AnimationClip::fromJson(j, at);
        } else if (j.is_string()) {
            const std::string key = j.get<std::string>();
            if (auto it = clipByKey.find(key); it != clipByKey.end()) return it->second;
            auto clips = root.find("clips");
            // The controller's own "clips" win over an asset of the same name.
            if (clips != root.end() && clips->contains(key)) {
                auto made = AnimationClip::fromJson((*clips)[key], where + ": clips." + key);
                // An unnamed clip takes its key, since the Animator passes the clip's name along
                // with its events.
                if (made->name.empty()) made->name = key;
                clip = made;
            } else {
                if (!assets)
                    failAt(at, "clip \"" + key + "\" is not among \"clips\" and assets cannot be read here");
                // A load failure is raised again with this state's location, so the message tells
                // which state asked for the clip as well as what went wrong.
                try {
                    clip = assets->load<AnimationClip>(key);
                } catch (const LoadError& e) {
                    failAt(at, std::string("clip \"") + key + "\": " + e.what());
                }
            }
            c.clips.push_back(clip);
            return clipByKey[key] = static_cast<int>(c.clips.size()) - 1;
        } else {
            failAt(at, "\"clip\" is a clip name or a clip object");
        }
        c.clips.push_back(clip);
        return static_cast<int>(c.clips.size()) - 1;
    }

    // Takes the short form ["speed", "Greater", 0.5] or the object form. Both end in the same
    // three values, null for a missing one, so the checks below serve both.
    TransitionCondition condition(const nlohmann::json& j, const std::string& at) {
        nlohmann::json param, mode, value;
        if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
            param = j[0];
            mode = j[1];
            if (j.size() == 3) value = j[2];
        } else if (j.is_object()) {
            allowKeys(j, {"param", "mode", "value"}, at, "condition");
            param = j.value("param", nlohmann::json());
            mode = j.value("mode", nlohmann::json());
            value = j.value("value", nlohmann::json());
        } else {
            failAt(at, "a condition is [param, mode, value] or {\"param\", \"mode\", \"value\"}");
        }
        if (!param.is_string()) failAt(at, "a condition needs a parameter name");
        if (!mode.is_string())
            failAt(at, "a condition needs a mode (If, IfNot, Greater, Less, Equals, NotEqual)");
        TransitionCondition cond;
        cond.parameter = c.parameterIndex(param.get<std::string>());
        if (cond.parameter < 0) failAt(at, "no parameter \"" + param.get<std::string>() + "\"");
        static const std::pair<const char*, ConditionMode> kModes[] = {
            {"If", ConditionMode::If},           {"IfNot", ConditionMode::IfNot},
            {"Greater", ConditionMode::Greater}, {"Less", ConditionMode::Less},
            {"Equals", ConditionMode::Equals},   {"NotEqual", ConditionMode::NotEqual}};
        const std::string m = mode.get<std::string>();
        const auto* found =
            std::find_if(std::begin(kModes), std::end(kModes), [&](auto& p) { return m == p.first; });
        if (found == std::end(kModes)) failAt(at, "unknown condition mode \"" + m + "\"");
        cond.mode = found->second;
        const AnimatorParameter& p = c.parameters[cond.parameter];
        const bool flag = p.type == ParamType::Bool || p.type == ParamType::Trigger;
        const bool numeric = cond.mode != ConditionMode::If && cond.mode != ConditionMode::IfNot;
        // Flags go with If and IfNot, numbers with the other modes, so exactly one of the two must
        // be true. A bool with Greater gives true and true, a float with If gives false and false,
        // and both fail.
        if (flag == numeric)
            failAt(at, "mode " + m + " does not apply to the " + paramTypeName(p.type) + " parameter \"" +
                           p.name + "\"");
        // The Animator tests equality after cutting both sides to whole numbers, where a float 1.2
        // would equal 1.9.
        if ((cond.mode == ConditionMode::Equals || cond.mode == ConditionMode::NotEqual) &&
            p.type != ParamType::Int)
            failAt(at,
                   "mode " + m + " needs an int parameter; \"" + p.name + "\" is a " + paramTypeName(p.type));
        // The numeric modes require a threshold and the flag modes refuse one; an explicit null
        // counts as absent.
        if (numeric) {
            if (!value.is_number()) failAt(at, "mode " + m + " needs a number \"value\"");
            cond.threshold = value.get<float>();
        } else if (!value.is_null()) {
            failAt(at, "mode " + m + " takes no value");
        }
        return cond;
    }

    AnimatorTransition transition(const nlohmann::json& j, const std::string& at) {
        if (!j.is_object()) failAt(at, "a transition must be an object");
        allowKeys(j, {"to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"}, at,
                  "transition");
        AnimatorTransition t;
        if (!j.contains("to") || !j["to"].is_string()) failAt(at, "a transition needs a \"to\" state name");
        t.to = c.stateIndex(j["to"].get<std::string>());
        if (t.to < 0) failAt(at, "no state \"" + j["to"].get<std::string>() + "\" to go to");
        if (auto conds = j.find("conditions"); conds != j.end()) {
            if (!conds->is_array()) failAt(at, "\"conditions\" must be a list");
            for (size_t i = 0; i < conds->size(); ++i)
                t.conditions.push_back(condition((*conds)[i], at + ".conditions[" + std::to_string(i) + "]"));
        }
        // Giving an exit time switches it on. hasExitTime is read afterwards, so an explicit false
        // can still switch it off while exitTime keeps its number.
        if (auto e = j.find("exitTime"); e != j.end()) {
            if (!e->is_number() || !std::isfinite(e->get<float>()) || e->get<float>() < 0)
                failAt(at, "\"exitTime\" must be a normalised time >= 0");
            t.exitTime = e->get<float>();
            t.hasExitTime = true;
        }
        if (auto h = j.find("hasExitTime"); h != j.end()) {
            if (!h->is_boolean()) failAt(at, "\"hasExitTime\" must be true or false");
            t.hasExitTime = h->get<bool>();
        }
        if (auto d = j.find("duration"); d != j.end()) {
            if (!d->is_number() || d->get<float>() < 0) failAt(at, "\"duration\" must be seconds >= 0");
            t.duration = d->get<float>();
        }
        if (auto s = j.find("canTransitionToSelf"); s != j.end()) {
            if (!s->is_boolean()) failAt(at, "\"canTransitionToSelf\" must be true or false");
            t.canTransitionToSelf = s->get<bool>();
        }
        // With neither given, the Animator's conditionsHold and exitReached would both return true
        // at once.
        if (t.conditions.empty() && !t.hasExitTime)
            failAt(at, "a transition needs conditions or an exit time, or it would fire every frame");
        return t;
    }

    void read() {
        if (!root.is_object()) failAt(where, "a controller must be an object");
        // "comment" and "version" are accepted, but their contents are not read.
        allowKeys(root, {"parameters", "clips", "defaultState", "states", "anyState", "comment", "version"},
                  where, "controller");
        // Checked up front because clip later looks names up in it without testing its type.
        if (auto clips = root.find("clips"); clips != root.end() && !clips->is_object())
            failAt(where, "\"clips\" maps names to clips");
        if (auto ps = root.find("parameters"); ps != root.end()) {
            if (!ps->is_array()) failAt(where, "\"parameters\" must be a list");
            for (size_t i = 0; i < ps->size(); ++i) {
                const auto& p = (*ps)[i];
                const std::string at = where + ": parameters[" + std::to_string(i) + "]";
                if (!p.is_object()) failAt(at, "a parameter is {\"name\", \"type\", \"default\"}");
                allowKeys(p, {"name", "type", "default"}, at, "parameter");
                if (!p.contains("name") || !p["name"].is_string() || p["name"].get<std::string>().empty())
                    failAt(at, "a parameter needs a name");
                AnimatorParameter param;
                param.name = p["name"].get<std::string>();
                // Lookups return the first match, so a second parameter with the same name could
                // not be reached.
                if (c.parameterIndex(param.name) >= 0)
                    failAt(at, "parameter \"" + param.name + "\" appears twice");
                const std::string type = p.value("type", std::string());
                if (type == "bool")
                    param.type = ParamType::Bool;
                else if (type == "int")
                    param.type = ParamType::Int;
                else if (type == "float")
                    param.type = ParamType::Float;
                else if (type == "trigger")
                    param.type = ParamType::Trigger;
                else
                    failAt(at, "parameter type is bool, int, float or trigger");
                // The default must fit the type strictly: an int takes 1 but not 1.0, a float
                // takes either, and a bool takes just true or false. A trigger accepts no default
                // at all.
                if (auto d = p.find("default"); d != p.end()) {
                    const bool ok = param.type == ParamType::Bool    ? d->is_boolean()
                                    : param.type == ParamType::Int   ? d->is_number_integer()
                                    : param.type == ParamType::Float ? d->is_number()
                                                                     : false;
                    if (!ok)
                        failAt(at, std::string("a ") + paramTypeName(param.type) +
                                       " parameter cannot default to " + d->dump());
                    // All types share one float slot, with true as 1 and false as 0; the Animator
                    // tests flags against 0.5.
                    param.defaultValue = d->is_boolean() ? (d->get<bool>() ? 1.0f : 0.0f) : d->get<float>();
                }
                c.parameters.push_back(std::move(param));
            }
        }
        auto states = root.find("states");
        if (states == root.end() || !states->is_array() || states->empty())
            failAt(where, "a controller needs a non-empty \"states\" list");
        // Names first, so transitions may point at later states.
        for (size_t i = 0; i < states->size(); ++i) {
            const auto& s = (*states)[i];
            const std::string at = where + ": states[" + std::to_string(i) + "]";
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
                s["name"].get<std::string>().empty())
                failAt(at, "a state needs a \"name\"");
            if (c.stateIndex(s["name"].get<std::string>()) >= 0)
                failAt(at, "state \"" + s["name"].get<std::string>() + "\" appears twice");
            AnimatorState st;
            st.name = s["name"].get<std::string>();
            c.states.push_back(std::move(st));
        }
        for (size_t i = 0; i < states->size(); ++i) {
            const auto& s = (*states)[i];
            // This reference stays valid because the first pass gave the list its full size; clip
            // and transition add nothing to c.states.
            AnimatorState& st = c.states[i];
            const std::string at = where + ": state \"" + st.name + "\"";
            allowKeys(s, {"name", "clip", "speed", "transitions"}, at, "state");
            // A null clip is treated like a missing one, so a state may stand without a clip.
            if (auto cl = s.find("clip"); cl != s.end() && !cl->is_null()) st.clip = clip(*cl, at + ": clip");
            if (auto sp = s.find("speed"); sp != s.end()) {
                if (!sp->is_number()) failAt(at, "\"speed\" must be a number");
                // A negative speed is accepted here; the Animator counts it as 0 when it advances.
                st.speed = sp->get<float>();
            }
            if (auto tr = s.find("transitions"); tr != s.end()) {
                if (!tr->is_array()) failAt(at, "\"transitions\" must be a list");
                for (size_t k = 0; k < tr->size(); ++k)
                    st.transitions.push_back(
                        transition((*tr)[k], at + ": transitions[" + std::to_string(k) + "]"));
            }
        }
        // Follows the same rules as a state's own transitions, and the order is kept because the
        // Animator takes the first one that fits.
        if (auto any = root.find("anyState"); any != root.end()) {
            if (!any->is_array()) failAt(where, "\"anyState\" must be a list of transitions");
            for (size_t k = 0; k < any->size(); ++k)
                c.anyState.push_back(transition((*any)[k], where + ": anyState[" + std::to_string(k) + "]"));
        }
        // Optional: when absent, defaultState keeps the value it was built with. An unknown name
        // must fail here, since the Animator uses the index without checking it.
        if (auto d = root.find("defaultState"); d != root.end()) {
            if (!d->is_string()) failAt(where, "\"defaultState\" must be a state name");
            c.defaultState = c.stateIndex(d->get<std::string>());
            if (c.defaultState < 0) failAt(where, "no state \"" + d->get<std::string>() + "\" to start in");
        }
    }
};

}  // namespace

// Exact, case-sensitive search; -1 means not found. An Animator uses the same index for its stored
// values, so the list must not be reordered or grown while one is bound to it.
int AnimatorController::parameterIndex(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// While reading, -1 also shows that a state name is still free.
int AnimatorController::stateIndex(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// The new controller is filled in place. If read throws, the half-filled object is released with c
// and the caller gets no pointer.
std::shared_ptr<AnimatorController> AnimatorController::fromJson(const nlohmann::json& j,
                                                                 const std::string& where, Assets* assets) {
    auto c = std::make_shared<AnimatorController>();
    Reader r{*c, j, where, assets, {}};
    r.read();
    return c;
}

// The words match those the reader accepts for "type", so messages show what to write in the data.
const char* paramTypeName(ParamType t) {
    switch (t) {
        case ParamType::Bool:
            return "bool";
        case ParamType::Int:
            return "int";
        case ParamType::Float:
            return "float";
        case ParamType::Trigger:
            return "trigger";
    }
    return "?";
}

}  // namespace gloam
