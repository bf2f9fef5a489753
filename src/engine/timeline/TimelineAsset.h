#pragma once
// A cutscene's tracks over time. Asset file assets/timelines/NAME.json:
//   {"duration": 12,                                       // optional: else the end of the last item
//    "tracks": [
//      {"type": "activation", "target": "./Cam2", "clips": [[0, 2.5], [4, 6]], "postPlayback": "Inactive"},
//      {"type": "transform", "target": "/Boss", "start": 1, "position": [[0, [0, 0, 0]], [2, [0, 3, 0]]],
//       "euler": [[0, [0, 0, 0]], [2, [0, 90, 0]]]},
//      {"type": "animation", "target": "/Boss", "start": 3, "clip": "anim/bossfall"},
//      {"type": "signal", "signals": [{"time": 11.5, "calls": [
//          {"target": "/Player:PlayerController", "method": "cutscenehandle", "arg": false}]}]}]}
// Targets are reference paths: "/A/B" from the scene root, "." or "./Child" from the director's node. An
// activation target is active inside its clips ([start, end) seconds) and inactive outside them while the
// timeline plays; "postPlayback" (LeaveAsIs, Active, Inactive, Revert) says what it is once playback stops.
// Transform and animation tracks pose their target from "start" on (absolute local values; the clip's
// events do not fire here, signals do that). Signal calls use the event-list form and are checked when the
// director binds the timeline (at scene load for one set in data).
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"

namespace gloam {

class Assets;

enum class TimelineTrackType { Activation, Clip, Signal };
enum class PostPlayback { LeaveAsIs, Active, Inactive, Revert };

struct TimelineSignal {
    float time = 0;        // s from the timeline start
    nlohmann::json calls;  // [{"target", "method", "arg"}], resolved per director
};

struct TimelineTrack {
    TimelineTrackType type = TimelineTrackType::Activation;
    std::string target;        // reference path; empty for signal tracks
    std::vector<Vec2> ranges;  // activation: [start, end) in s
    PostPlayback postPlayback = PostPlayback::LeaveAsIs;
    std::shared_ptr<const AnimationClip> clip;  // transform and animation tracks
    float start = 0;                            // s at which the clip begins
    std::vector<TimelineSignal> signals;        // sorted by time
};

struct TimelineAsset {
    std::string name;    // asset name, "timelines/graveyard"
    float duration = 0;  // s
    std::vector<TimelineTrack> tracks;

    // Throws LoadError naming where and what. assets resolves clip names of animation tracks.
    static std::shared_ptr<TimelineAsset> fromJson(const nlohmann::json& j, const std::string& where,
                                                   Assets* assets);
};

}  // namespace gloam
