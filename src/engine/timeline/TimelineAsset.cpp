/*
 * Turns timeline JSON into a TimelineAsset and rejects malformed data with a message that names
 * the track or signal at fault. fromJson() walks the tracks, hands each to the reader for its
 * type, and tracks the latest end time as the default duration. Transform and animation tracks
 * both end up as an AnimationClip plus a start time, so playback sees a single clip kind. Target
 * paths and signal calls are checked for form only; they are resolved when a director binds the
 * asset. The readers rely on failAt() not returning, because the lines after a check use the value
 * it guards.
 */
#include "engine/timeline/TimelineAsset.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"

namespace gloam {

namespace {

// Turns a misspelled key into a load error instead of a silently ignored setting. Each reader
// passes the full set of keys it understands, so a new key must be added to its list as well.
void allowKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, const std::string& where) {
    for (const auto& item : j.items()) {
        const std::string& key = item.key();  // a named variable: lambdas may not capture structured bindings
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
            failAt(where, "unknown key \"" + key + "\"");
    }
}

float seconds(const nlohmann::json& j, const std::string& where, const char* what) {
    // The type test must come first, because get<float>() on a string or list would throw the JSON
    // library's own error, without the place in the file.
    if (!j.is_number() || !std::isfinite(j.get<float>()) || j.get<float>() < 0)
        failAt(where, std::string(what) + " must be a number of seconds >= 0");
    return j.get<float>();
}

std::string target(const nlohmann::json& j, const std::string& where) {
    auto t = j.find("target");
    // Empty strings are refused here, which is what makes s.front() below valid.
    if (t == j.end() || !t->is_string() || t->get<std::string>().empty())
        failAt(where, "the track needs a \"target\" path (\"/Node\" or \"./Child\")");
    const std::string s = t->get<std::string>();
    if (s.front() != '/' && s.front() != '.') failAt(where, "target \"" + s + "\" must start with / or .");
    // A colon picks a component, as in the signal call target "/Player:PlayerController"; tracks
    // act on whole nodes.
    if (s.find(':') != std::string::npos) failAt(where, "target \"" + s + "\" names a node, not a component");
    return s;
}

void readActivation(TimelineTrack& t, const nlohmann::json& j, const std::string& where) {
    allowKeys(j, {"type", "target", "clips", "postPlayback"}, where);
    t.target = target(j, where);
    auto clips = j.find("clips");
    if (clips == j.end() || !clips->is_array())
        failAt(where, "an activation track needs \"clips\": [[start, end]]");
    for (auto& c : *clips) {
        if (!c.is_array() || c.size() != 2) failAt(where, "an activation clip is [start, end] in seconds");
        const Vec2 r(seconds(c[0], where, "a clip start"), seconds(c[1], where, "a clip end"));
        // Equal ends pass: [2, 2] is never active, as ranges exclude their end, but it still
        // counts toward the default duration. Ranges stay in file order and may overlap.
        if (r.y < r.x) failAt(where, "an activation clip ends before it starts");
        t.ranges.push_back(r);
    }
    // Without the key the track keeps its default, LeaveAsIs.
    if (auto p = j.find("postPlayback"); p != j.end()) {
        static const std::pair<const char*, PostPlayback> kNames[] = {{"LeaveAsIs", PostPlayback::LeaveAsIs},
                                                                      {"Active", PostPlayback::Active},
                                                                      {"Inactive", PostPlayback::Inactive},
                                                                      {"Revert", PostPlayback::Revert}};
        // The is_string() test lets a number or null fall through to the error below like an
        // unknown name.
        const auto* f = std::find_if(std::begin(kNames), std::end(kNames),
                                     [&](auto& n) { return p->is_string() && *p == n.first; });
        if (f == std::end(kNames)) failAt(where, "\"postPlayback\" is LeaveAsIs, Active, Inactive or Revert");
        t.postPlayback = f->second;
    }
}

void readTransform(TimelineTrack& t, const nlohmann::json& j, const std::string& where) {
    allowKeys(j, {"type", "target", "start", "position", "euler", "scale", "interpolation"}, where);
    t.target = target(j, where);
    if (auto s = j.find("start"); s != j.end()) t.start = seconds(*s, where, "\"start\"");
    // The keys become a clip on the target itself, so they read and interpolate exactly like clip tracks.
    nlohmann::json clip{{"tracks", nlohmann::json::array()}};
    // Each property present becomes one clip track, and a single "interpolation" applies to them
    // all. Key times count from "start": keys at 0 and 2 with start 1 play from 1 to 3 s.
    for (const char* prop : {"position", "euler", "scale"}) {
        if (!j.contains(prop)) continue;
        nlohmann::json tr{{"path", ""}, {"property", prop}, {"keys", j[prop]}};
        if (j.contains("interpolation")) tr["interpolation"] = j["interpolation"];
        clip["tracks"].push_back(std::move(tr));
    }
    if (clip["tracks"].empty())
        failAt(where, "a transform track needs \"position\", \"euler\" or \"scale\" keys");
    auto c = AnimationClip::fromJson(clip, where);
    // Must happen before the clip is stored, since the track holds it as a pointer to const.
    c->name = "transform track of " + t.target;
    t.clip = c;
}

// Takes the clip either inline, as an object, or by asset name. A name needs assets; when that is
// null, a string ends in the same error as a value of the wrong type.
void readAnimation(TimelineTrack& t, const nlohmann::json& j, const std::string& where, Assets* assets) {
    allowKeys(j, {"type", "target", "start", "clip"}, where);
    t.target = target(j, where);
    if (auto s = j.find("start"); s != j.end()) t.start = seconds(*s, where, "\"start\"");
    auto c = j.find("clip");
    if (c == j.end()) failAt(where, "an animation track needs a \"clip\"");
    if (c->is_object()) {
        t.clip = AnimationClip::fromJson(*c, where + ": clip");
    } else if (c->is_string() && assets) {
        try {
            t.clip = assets->load<AnimationClip>(c->get<std::string>());
        } catch (const LoadError& e) {
            // Raised again with this track's place in front, so the message shows which track
            // asked for the clip and not just what went wrong inside it.
            failAt(where, e.what());
        }
    } else {
        failAt(where, "\"clip\" is a clip asset name or a clip object");
    }
}

// Checks the shape of every call but leaves the list as JSON, because "./Child" style targets mean
// different nodes for different directors. Other keys of a call, such as "arg", are not looked at
// here.
void readSignals(TimelineTrack& t, const nlohmann::json& j, const std::string& where) {
    allowKeys(j, {"type", "signals"}, where);
    auto s = j.find("signals");
    if (s == j.end() || !s->is_array())
        failAt(where, "a signal track needs \"signals\": [{\"time\", \"calls\"}]");
    for (size_t i = 0; i < s->size(); ++i) {
        const auto& e = (*s)[i];
        const std::string at = where + ": signals[" + std::to_string(i) + "]";
        if (!e.is_object()) failAt(at, "a signal is {\"time\": s, \"calls\": [...]}");
        allowKeys(e, {"time", "calls"}, at);
        if (!e.contains("time")) failAt(at, "a signal needs a \"time\"");
        TimelineSignal sig;
        sig.time = seconds(e["time"], at, "\"time\"");
        auto calls = e.find("calls");
        if (calls == e.end() || !calls->is_array()) failAt(at, "a signal needs a \"calls\" list");
        for (auto& c : *calls)
            if (!c.is_object() || !c.contains("target") || !c.contains("method") ||
                !c["target"].is_string() || !c["method"].is_string())
                failAt(at, "each call needs \"target\" and \"method\" strings");
        sig.calls = *calls;
        t.signals.push_back(std::move(sig));
    }
    // Stable, so signals with the same time keep their file order. fromJson() also relies on the
    // sorting when it takes back() as the latest signal.
    std::stable_sort(t.signals.begin(), t.signals.end(),
                     [](const TimelineSignal& a, const TimelineSignal& b) { return a.time < b.time; });
}

}  // namespace

// Leaves the asset's name empty. An empty "tracks" list is accepted and gives a duration of 0
// unless one is written.
std::shared_ptr<TimelineAsset> TimelineAsset::fromJson(const nlohmann::json& j, const std::string& where,
                                                       Assets* assets) {
    if (!j.is_object()) failAt(where, "a timeline must be an object");
    // "comment" and "version" are permitted but not read.
    allowKeys(j, {"duration", "tracks", "comment", "version"}, where);
    auto tl = std::make_shared<TimelineAsset>();
    auto tracks = j.find("tracks");
    if (tracks == j.end() || !tracks->is_array()) failAt(where, "a timeline needs a \"tracks\" list");
    float end = 0;
    for (size_t i = 0; i < tracks->size(); ++i) {
        const auto& tj = (*tracks)[i];
        const std::string at = where + ": tracks[" + std::to_string(i) + "]";
        if (!tj.is_object() || !tj.contains("type") || !tj["type"].is_string())
            failAt(at, "a track needs a \"type\" (activation, transform, animation, signal)");
        const std::string type = tj["type"].get<std::string>();
        TimelineTrack t;
        if (type == "activation") {
            t.type = TimelineTrackType::Activation;
            readActivation(t, tj, at);
            for (auto& r : t.ranges) end = std::max(end, r.y);
        } else if (type == "transform" || type == "animation") {
            t.type = TimelineTrackType::Clip;
            if (type == "transform")
                readTransform(t, tj, at);
            else
                readAnimation(t, tj, at, assets);
            // A clip of length 2 with start 3 ends at 5 s.
            end = std::max(end, t.start + t.clip->length);
        } else if (type == "signal") {
            t.type = TimelineTrackType::Signal;
            readSignals(t, tj, at);
            if (!t.signals.empty()) end = std::max(end, t.signals.back().time);
        } else {
            failAt(at, "unknown track type \"" + type + "\" (activation, transform, animation, signal)");
        }
        tl->tracks.push_back(std::move(t));
    }
    tl->duration = end;
    // A written duration replaces the computed one, even a shorter one that cuts off clips. Only
    // signals are held to it: with duration 12, one at 12 still fires because the fired range
    // includes its end, while one at 12.5 is an error.
    if (auto d = j.find("duration"); d != j.end()) {
        tl->duration = seconds(*d, where, "\"duration\"");
        for (auto& t : tl->tracks)
            for (auto& s : t.signals)
                if (s.time > tl->duration)
                    failAt(where, "a signal at " + std::to_string(s.time) +
                                      " s lies after the duration and never fires");
    }
    return tl;
}

}  // namespace gloam
