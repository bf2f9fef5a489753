#pragma once
// A clip: keyed values over time for a node and its children, plus events that call operations at clip times.
// Asset file assets/anim/NAME.json, or the same object inline in a controller, an Animation or a timeline:
//   {"length": 1.2, "loop": false,
//    "tracks": [{"path": "Body/Arm", "property": "euler", "keys": [[0, [0, 0, 0]], [0.6, [0, 90, 0]]]},
//               {"path": "Eye", "property": "active", "keys": [[0, true], [0.5, false]]},
//               {"path": "Body", "property": "materialFloat", "name": "value", "keys": [[0, 0], [1, 1]]},
//               {"path": "Body", "property": "materialColor", "name": "_EmissionColor", "keys": [[0, [1, 0,
//               0]]]},
//               {"path": "", "property": "enabled", "component": "RawImage", "keys": [[0, true], [0.1,
//               false]]},
//               {"path": "", "property": "field", "component": "Image", "name": "color", "keys": [...]}],
//    "events": [{"time": 0.2, "method": "climbAnim", "arg": 2}]}
// "path" is relative to the animated node ("" is the node itself). Properties: position, euler (degrees,
// interpolated per axis so a key of 720 spins twice), scale, active, materialFloat, materialColor (on the
// node's MaterialTarget), enabled (a component's enabled flag), field (any reflected number, vector or colour
// field of a component). Keys are [time, value] in time order; "interpolation": "step" holds each key until
// the next (bools always step). "length" defaults to the last key or event time.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/Reflect.h"

namespace gloam {

enum class ClipProperty { Position, Euler, Scale, Active, MaterialFloat, MaterialColor, Enabled, Field };

struct ClipTrack {
    std::string path;  // child path from the animated node; empty is the node itself
    ClipProperty property = ClipProperty::Position;
    std::string name;       // material property or field name
    std::string component;  // component type name (enabled, field, or to pick one MaterialTarget)
    bool step = false;      // hold each key's value until the next key
    bool boolean = false;   // field keys were booleans: write true/false
    int width = 1;          // floats per key: 1, 3 or 4 (field tracks: 1..4)
    std::vector<float> times;
    std::vector<float> values;  // width floats per key

    // Writes width floats of the value at time t (t already inside the clip) into out.
    void sample(float t, float* out) const;
};

struct ClipEvent {
    float time = 0;         // s from the clip start
    std::string method;     // the operation called on the animated node's components
    std::string component;  // optional: only components of this type receive it
    MethodArg arg;          // from data; monostate when none is given
};

struct AnimationClip {
    std::string name;   // asset name ("anim/flicker") or the inline "name"
    float length = 0;   // s; 0 is a single pose
    bool loop = false;  // wraps at length; otherwise holds the last pose
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // sorted by time

    // The name after the last '/', which is what play("flicker") matches.
    std::string shortName() const;
    // Clip-local time for a time since the pass began: wrapped when looping, clamped otherwise.
    float localTime(double t) const;

    // Reads a clip object; throws LoadError naming `where` and the bad entry.
    static std::shared_ptr<AnimationClip> fromJson(const nlohmann::json& j, const std::string& where);
};

// A clip in data: an asset name ("anim/flicker") or an inline clip object.
template <>
struct Codec<std::shared_ptr<AnimationClip>> {
    static void read(std::shared_ptr<AnimationClip>& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const std::shared_ptr<AnimationClip>& c);
};

// Calls f(event, passStart) for every event whose time in some pass lies in (from, to], where times count
// from the start of the first pass. A pass is one run through the clip: looping clips repeat them, others
// have one. At most maxPasses passes are visited in one call, so a tiny looping clip and a long stall cannot
// spin.
template <class F>
void forEachEventIn(const AnimationClip& clip, double from, double to, F&& f, int maxPasses = 64);

}  // namespace gloam

#include "engine/anim/AnimationClip.inl"
