/*
 * Turns JSON into animation clips and reads values out of their tracks. fromJson checks the clip
 * and passes each track to readTrack, which settles the property, width and interpolation before
 * readValue appends the keys to one flat list of floats. sample() relies on that layout: key i
 * starts at values[i * width], and times never decrease. Bad input is reported with its place in
 * the file, down to the track and key. The Codec at the end lets other data refer to a clip by
 * name or hold it inline.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"

namespace gloam {

namespace {

struct PropertyName {
    ClipProperty property;
    const char* name;
};
// readTrack looks properties up here by their JSON name. Its error message repeats the names by
// hand, so a new entry must be added there as well.
constexpr PropertyName kProperties[] = {
    {ClipProperty::Position, "position"},
    {ClipProperty::Euler, "euler"},
    {ClipProperty::Scale, "scale"},
    {ClipProperty::Active, "active"},
    {ClipProperty::MaterialFloat, "materialFloat"},
    {ClipProperty::MaterialColor, "materialColor"},
    {ClipProperty::Enabled, "enabled"},
    {ClipProperty::Field, "field"},
};

// An empty list passes this test too; the caller's limit of 2 to 4 elements is what rejects it.
bool allNumbers(const nlohmann::json& j) {
    return j.is_array() &&
           std::all_of(j.begin(), j.end(), [](const nlohmann::json& e) { return e.is_number(); });
}

// Reads one key value into track.values, fixing the track's width and kind from the first key.
void readValue(ClipTrack& track, const nlohmann::json& v, bool first, const std::string& where) {
    LoadContext ctx;
    // Only the place for error messages is filled in.
    ctx.file = where;
    switch (track.property) {
        case ClipProperty::Position:
        case ClipProperty::Euler:
        case ClipProperty::Scale: {
            Vec3 p;
            Codec<Vec3>::read(p, v, ctx);
            track.values.insert(track.values.end(), {p.x, p.y, p.z});
            return;
        }
        case ClipProperty::Active:
        case ClipProperty::Enabled: {
            bool b = false;
            Codec<bool>::read(b, v, ctx);
            // Truth values are stored as 1 or 0 so that all properties share the same float
            // storage.
            track.values.push_back(b ? 1.0f : 0.0f);
            return;
        }
        case ClipProperty::MaterialFloat: {
            float f = 0;
            Codec<float>::read(f, v, ctx);
            track.values.push_back(f);
            return;
        }
        case ClipProperty::MaterialColor: {
            Color c;
            Codec<Color>::read(c, v, ctx);
            track.values.insert(track.values.end(), {c.r, c.g, c.b, c.a});
            return;
        }
        case ClipProperty::Field: {
            int width = 0;
            bool boolean = false;
            if (v.is_boolean()) {
                width = 1;
                boolean = true;
            } else if (v.is_number()) {
                width = 1;
            } else if (allNumbers(v) && v.size() >= 2 && v.size() <= 4) {
                width = static_cast<int>(v.size());
            } else {
                failAt(where,
                       std::string("a field key is a number, a bool or a list of 2 to 4 numbers, got ") +
                           jsonKindName(v));
            }
            // The first key settles the kind for the whole track. A track that starts with true
            // and goes on with 1 is refused even though both are one float wide, because the
            // boolean flags differ.
            if (first) {
                track.width = width;
                track.boolean = boolean;
                // There is nothing between true and false to blend. This runs after the
                // interpolation key has been read, so it overrides an explicit "linear".
                if (boolean) track.step = true;
            } else if (width != track.width || boolean != track.boolean) {
                failAt(where, "every key of a field track must have the same kind of value");
            }
            if (boolean)
                track.values.push_back(v.get<bool>() ? 1.0f : 0.0f);
            else if (v.is_number())
                track.values.push_back(v.get<float>());
            else
                for (auto& e : v) track.values.push_back(e.get<float>());
            return;
        }
    }
}

// Gives the number of floats per key. For a field the 1 is provisional: its width is known only
// when readValue sees the first key.
int widthOf(ClipProperty p) {
    switch (p) {
        case ClipProperty::Position:
        case ClipProperty::Euler:
        case ClipProperty::Scale:
            return 3;
        case ClipProperty::MaterialColor:
            return 4;
        default:
            return 1;
    }
}

// Unknown keys are refused, so a misspelt one is reported instead of being ignored. The order
// matters further down: width and step must be set before the keys are read, as readValue may
// still change both for a field.
ClipTrack readTrack(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) failAt(where, "a track must be an object");
    for (auto& [key, value] : j.items())
        if (key != "path" && key != "property" && key != "name" && key != "component" && key != "keys" &&
            key != "interpolation")
            failAt(where, "unknown track key \"" + key + "\"");
    ClipTrack t;
    if (auto p = j.find("path"); p != j.end()) {
        if (!p->is_string()) failAt(where, "\"path\" must be a string of child names");
        t.path = p->get<std::string>();
        // An empty or absent path is accepted. A leading slash or a colon is refused because the
        // path consists of child names only.
        if (!t.path.empty() && (t.path.front() == '/' || t.path.find(':') != std::string::npos))
            failAt(where, "\"path\" \"" + t.path + "\" must be a child path like \"Body/Arm\"");
    }
    // contains() must come first: indexing a const JSON object with a key it does not have is
    // undefined.
    if (!j.contains("property") || !j["property"].is_string()) failAt(where, "a track needs a \"property\"");
    const std::string prop = j["property"].get<std::string>();
    const auto* found = std::find_if(std::begin(kProperties), std::end(kProperties),
                                     [&](const PropertyName& p) { return prop == p.name; });
    if (found == std::end(kProperties))
        failAt(where,
               "unknown property \"" + prop +
                   "\" (position, euler, scale, active, materialFloat, materialColor, enabled, field)");
    t.property = found->property;
    t.width = widthOf(t.property);
    // Types are checked before value() is called below, since value() throws the JSON library's
    // own error on a wrong type, without the place in the file.
    for (const char* key : {"name", "component"})
        if (auto it = j.find(key); it != j.end() && !it->is_string())
            failAt(where, std::string("\"") + key + "\" must be a string");
    t.name = j.value("name", std::string());
    t.component = j.value("component", std::string());
    const bool needsName = t.property == ClipProperty::MaterialFloat ||
                           t.property == ClipProperty::MaterialColor || t.property == ClipProperty::Field;
    if (needsName && t.name.empty()) failAt(where, "a " + prop + " track needs a \"name\"");
    if ((t.property == ClipProperty::Enabled || t.property == ClipProperty::Field) && t.component.empty())
        failAt(where, "a " + prop + " track needs a \"component\" type");
    if (auto it = j.find("interpolation"); it != j.end()) {
        if (*it == "step")
            t.step = true;
        else if (*it != "linear")
            failAt(where, "\"interpolation\" is \"linear\" or \"step\"");
    }
    // These two properties hold on or off, so they step even if the track asks for "linear".
    if (t.property == ClipProperty::Active || t.property == ClipProperty::Enabled) t.step = true;

    auto keys = j.find("keys");
    // Refusing an empty list guarantees at least one key, which fromJson depends on when it takes
    // times.back().
    if (keys == j.end() || !keys->is_array() || keys->empty())
        failAt(where, "a track needs a non-empty \"keys\" list");
    for (size_t i = 0; i < keys->size(); ++i) {
        const auto& k = (*keys)[i];
        const std::string kw = where + ".keys[" + std::to_string(i) + "]";
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) failAt(kw, "a key is [time, value]");
        const float time = k[0].get<float>();
        if (!std::isfinite(time) || time < 0) failAt(kw, "key time must be a number of seconds >= 0");
        // Equal times are allowed and make a sudden jump. With keys at 0, 1, 1 and 2, a time just
        // under 1 blends towards the second key, while exactly 1 takes the third.
        if (!t.times.empty() && time < t.times.back()) failAt(kw, "keys must be in time order");
        t.times.push_back(time);
        readValue(t, k[1], i == 0, kw);
    }
    return t;
}

MethodArg readArg(const nlohmann::json& a, const std::string& where) {
    if (a.is_null()) return std::monostate{};
    if (a.is_boolean()) return a.get<bool>();
    // Integers are tested before numbers in general, because is_number() is true for them as well:
    // 3 arrives as an int, 3.0 as a float.
    if (a.is_number_integer()) return a.get<int>();
    if (a.is_number()) return a.get<float>();
    if (a.is_string()) return a.get<std::string>();
    failAt(where, std::string("an event argument is a bool, number or string, got ") + jsonKindName(a));
}

}  // namespace

// Writes width floats to out, which the caller must have room for. Times before the first key give
// the first value, times after the last key the last one. With keys 0 at 0 s and 10 at 2 s, t =
// 0.5 finds i = 0 and u = 0.25, which gives 2.5.
void ClipTrack::sample(float t, float* out) const {
    const size_t n = times.size();
    if (n == 0 || values.size() < n * static_cast<size_t>(width)) {  // a track built by code without keys
        std::fill(out, out + width, 0.0f);
        return;
    }
    size_t i = 0;
    if (t > times.front()) {
        // upper_bound finds the first key later than t. Since t is past the first key, the result
        // is at least 1 and the subtraction cannot wrap around.
        i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
    }
    const float* a = &values[i * width];
    // The test for the last key comes before times[i + 1] is read below, which would otherwise run
    // past the end.
    if (step || i + 1 >= n || t <= times[i]) {
        std::copy(a, a + width, out);
        return;
    }
    const float span = times[i + 1] - times[i];
    const float u = span > 0 ? (t - times[i]) / span : 1.0f;
    const float* b = a + width;
    for (int c = 0; c < width; ++c) out[c] = a[c] + (b[c] - a[c]) * u;
}

// Cuts after the last slash, so "a/b/c" gives "c"; a name without a slash is returned whole.
std::string AnimationClip::shortName() const {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Maps time since the start to time within the clip. With a length of 2, t = 5 gives 1 when
// looping and 2 when not; a looping clip is back at 0 at exactly t = 2. The early return also
// keeps fmod from dividing by a zero length.
float AnimationClip::localTime(double t) const {
    if (t <= 0 || length <= 0) return 0.0f;
    if (loop) return static_cast<float>(std::fmod(t, static_cast<double>(length)));
    return t >= length ? length : static_cast<float>(t);
}

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) failAt(where, "a clip must be an object");
    // "comment" is accepted and then ignored, which leaves room for notes in the data.
    for (auto& [key, value] : j.items())
        if (key != "name" && key != "length" && key != "loop" && key != "tracks" && key != "events" &&
            key != "comment")
            failAt(where, "unknown clip key \"" + key + "\"");
    auto clip = std::make_shared<AnimationClip>();
    if (auto n = j.find("name"); n != j.end()) {
        if (!n->is_string()) failAt(where, "\"name\" must be a string");
        clip->name = n->get<std::string>();
    }
    if (auto l = j.find("loop"); l != j.end()) {
        if (!l->is_boolean()) failAt(where, "\"loop\" must be true or false");
        clip->loop = l->get<bool>();
    }
    float last = 0;
    if (auto tr = j.find("tracks"); tr != j.end()) {
        if (!tr->is_array()) failAt(where, "\"tracks\" must be a list");
        for (size_t i = 0; i < tr->size(); ++i) {
            clip->tracks.push_back(readTrack((*tr)[i], where + ": tracks[" + std::to_string(i) + "]"));
            // last gathers the latest key or event time, which becomes the length when none is
            // given.
            last = std::max(last, clip->tracks.back().times.back());
        }
    }
    if (auto ev = j.find("events"); ev != j.end()) {
        if (!ev->is_array()) failAt(where, "\"events\" must be a list");
        for (size_t i = 0; i < ev->size(); ++i) {
            const auto& e = (*ev)[i];
            const std::string ew = where + ": events[" + std::to_string(i) + "]";
            if (!e.is_object()) failAt(ew, "an event is {\"time\": s, \"method\": name, \"arg\": value}");
            for (auto& [key, value] : e.items())
                if (key != "time" && key != "method" && key != "arg" && key != "component")
                    failAt(ew, "unknown event key \"" + key + "\"");
            if (!e.contains("method") || !e["method"].is_string() || e["method"].get<std::string>().empty())
                failAt(ew, "an event needs a \"method\" name");
            if (!e.contains("time") || !e["time"].is_number())
                failAt(ew, "an event needs a \"time\" in seconds");
            ClipEvent ce;
            ce.time = e["time"].get<float>();
            if (!std::isfinite(ce.time) || ce.time < 0)
                failAt(ew, "event time must be a number of seconds >= 0");
            ce.method = e["method"].get<std::string>();
            if (auto c = e.find("component"); c != e.end()) {
                if (!c->is_string()) failAt(ew, "\"component\" must be a type name");
                ce.component = c->get<std::string>();
            }
            // An absent argument is read as null and becomes the empty monostate.
            ce.arg = readArg(e.value("arg", nlohmann::json()), ew);
            clip->events.push_back(std::move(ce));
            // The time is read back from the list because ce has just been moved from.
            last = std::max(last, clip->events.back().time);
        }
        // Events may be listed in any order in the file. The stable sort keeps those with equal
        // times in the order they were written.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    // With the last key at 1.5 s and an event at 2 s the clip lasts 2 s; with neither tracks nor
    // events it lasts 0.
    clip->length = last;
    if (auto l = j.find("length"); l != j.end()) {
        if (!l->is_number() || !std::isfinite(l->get<float>()) || l->get<float>() < 0)
            failAt(where, "\"length\" must be a number of seconds >= 0");
        clip->length = l->get<float>();
        // An explicit length may be shorter than the tracks, whose later keys then lie beyond the
        // end, but not shorter than an event: with length 2, a key at 3 s is accepted and an event
        // at 2.5 s is refused.
        for (const ClipEvent& e : clip->events)
            if (e.time > clip->length)
                failAt(where, "event \"" + e.method + "\" at " + std::to_string(e.time) +
                                  " s lies after the clip's "
                                  "length");
    }
    return clip;
}

// Null clears the reference, an object is parsed on the spot as an inline clip, and a string is
// loaded as an asset. Only the string form needs ctx.assets, so inline clips can be read without
// it.
void Codec<std::shared_ptr<AnimationClip>>::read(std::shared_ptr<AnimationClip>& out, const nlohmann::json& j,
                                                 LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (j.is_object()) {
        out = AnimationClip::fromJson(j, ctx.where());
        return;
    }
    if (!j.is_string())
        ctx.fail(std::string("expected a clip name or a clip object, got ") + jsonKindName(j));
    if (!ctx.assets) ctx.fail("assets cannot be referenced here");
    try {
        out = ctx.assets->load<AnimationClip>(j.get<std::string>());
    } catch (const LoadError& e) {
        // A failure inside the clip's own file is passed on through this context, so that it is
        // reported for the reference being read.
        ctx.fail(e.what());
    }
}

// Writes the name alone, or null for no clip; the tracks and events of an inline clip are not
// written.
nlohmann::json Codec<std::shared_ptr<AnimationClip>>::write(const std::shared_ptr<AnimationClip>& c) {
    if (!c) return nullptr;
    return c->name;
}

}  // namespace gloam
