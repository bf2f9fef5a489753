/*
 * Parses a text script into sorted events, time steps and a run header, then feeds the events to
 * the input as frames pass. fromText splits each line into words and has checkBuiltin vet them, so
 * poll can rely on well-formed arguments. Steps and the header are kept apart from the events and
 * are asked for through stepAt and header. Verbs beyond the built-in ones live in one table shared
 * by all scripts and must be registered before a script that uses them is parsed.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/core/FileRead.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/World.h"
#include "engine/reflect/LoadContext.h"

namespace gloam {

namespace {
struct VerbEntry {
    ScriptedInput::Verb run;
    ScriptedInput::VerbCheck check;
};
// A static inside the function is built on first use, so a verb can be registered even while other
// files' globals are still being initialised.
std::map<std::string, VerbEntry>& verbs() {
    static std::map<std::string, VerbEntry> v;
    return v;
}

// Far beyond any run (a year at 60 frames a second is 1.9e9), and exact in a double.
constexpr long long kMaxFrame = 1LL << 40;

// Succeeds only when the whole word is a number: "12x" stops at the x and fails, and so does an
// empty word. from_chars takes a leading minus but no plus or space.
bool parseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

template <class T>
bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
bool parseFloat(const std::string& s, float& out) {
    return parseNumber(s, out);
}

// Longer than any frame the engine lets through (it caps a frame at a third of a second).
constexpr double kMaxStep = 10.0;
constexpr const char* kAppStates[] = {"focus-lost",           "focus-gained",    "gamepad-connected",
                                      "gamepad-disconnected", "gamepad-present", "gamepad-absent",
                                      "touch-screen",         "no-touch-screen"};

// Reads one `run` part ("seed=5", "size=1280x720", "scene=3") into `h`; returns what is wrong with it.
std::string readRunPart(const std::string& part, ScriptedInput::RunHeader& h) {
    const auto eq = part.find('=');
    // Without a '=', key is the whole part and value is empty, so a bare "seed" gets the message
    // that it needs a number. "size=1280x720" splits into "size" and "1280x720".
    const std::string key = part.substr(0, eq), value = eq == std::string::npos ? "" : part.substr(eq + 1);
    if (key == "seed") {
        uint64_t seed = 0;
        // Read as unsigned, so "-1" is refused instead of wrapping to a huge seed.
        if (!parseNumber(value, seed)) return "run seed= needs a number";
        h.seed = seed;
    } else if (key == "size") {
        const auto x = value.find('x');
        int w = 0, hgt = 0;
        if (x == std::string::npos || !parseNumber(value.substr(0, x), w) ||
            !parseNumber(value.substr(x + 1), hgt) || w < 64 || hgt < 64 || w > 8192 || hgt > 8192)
            return "run size= needs WIDTHxHEIGHT, each 64..8192";
        h.width = w;
        h.height = hgt;
    } else if (key == "scene") {
        int scene = 0;
        if (!parseNumber(value, scene) || scene < 0) return "run scene= needs a build index";
        h.scene = scene;
    } else {
        return "run knows seed=, size= and scene=, not \"" + part + "\"";
    }
    return {};
}

// Returns the complaint about an event's arguments, or an empty string when they are fine.
// Built-in names are compared first, so a registered verb of the same name is not consulted. This
// is what lets poll index args without testing their size.
std::string checkBuiltin(const std::string& verb, const std::vector<std::string>& a) {
    long long code = 0;
    float v = 0;
    if (verb == "down" || verb == "up") {
        if (a.size() != 1 || !parseInt(a[0], code) || code <= 0 || code >= KeyCode::Max)
            return verb + " needs one key code in 1.." + std::to_string(KeyCode::Max - 1);
        return {};
    }
    if (verb == "axis") {
        if (a.size() != 2 || !parseFloat(a[1], v)) return "axis needs a name and a value";
        if (!Input::isAxis(a[0]))
            return "axis \"" + a[0] + "\" is not one the input knows (Horizontal, Vertical)";
        // The finite test is needed because from_chars also reads "nan", which would slip through
        // both range comparisons.
        if (!std::isfinite(v) || v < -1 || v > 1)
            return "axis " + a[0] + " needs a value in -1..1, not " + a[1];
        return {};
    }
    if (verb == "quit" || verb == "touch") return a.empty() ? std::string() : verb + " takes no arguments";
    if (verb == "step") {
        double dt = 0;
        if (a.size() != 1 || !parseNumber(a[0], dt) || !std::isfinite(dt) || dt < 0 || dt > kMaxStep)
            return "step needs one time in seconds, 0.." + replayNumber(kMaxStep);
        return {};
    }
    if (verb == "app") {
        if (a.size() == 1 &&
            std::find(std::begin(kAppStates), std::end(kAppStates), a[0]) != std::end(kAppStates))
            return {};
        std::string known;
        for (const char* st : kAppStates) known += (known.empty() ? "" : ", ") + std::string(st);
        return "app needs one of " + known;
    }
    if (verb == "run") {
        // A scratch header: here the parts are only checked, and fromText reads them again into
        // the script's own header.
        ScriptedInput::RunHeader h;
        for (const std::string& part : a)
            if (std::string why = readRunPart(part, h); !why.empty()) return why;
        return {};
    }
    auto it = verbs().find(verb);
    if (it == verbs().end()) return "unknown event \"" + verb + "\"";
    // A verb registered without a check takes whatever arguments it is given.
    return it->second.check ? it->second.check(a) : std::string();
}
// Focus changes set both a one-frame flag, which the next poll clears, and hasFocus, which stays
// until the opposite event. The connected and disconnected events leave gamepadPresent alone; it
// follows its own two states.
void applyAppState(const std::string& state, AppEvents& app, Input& input) {
    if (state == "focus-lost") {
        app.focusLost = true;
        app.hasFocus = false;
    } else if (state == "focus-gained") {
        app.focusGained = true;
        app.hasFocus = true;
    } else if (state == "gamepad-connected") {
        app.gamepadConnected = true;
    } else if (state == "gamepad-disconnected") {
        app.gamepadDisconnected = true;
    } else if (state == "gamepad-present" || state == "gamepad-absent") {
        app.gamepadPresent = state == "gamepad-present";
    } else if (state == "touch-screen" || state == "no-touch-screen") {
        input.setTouchScreen(state == "touch-screen");
    }
}
}  // namespace

// Kept apart from the double version because the shortest text depends on the type: 0.1f is
// written "0.1", but widened to double first it would come out as "0.10000000149011612".
std::string replayNumber(float value) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

std::string replayNumber(double value) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

// An empty word needs the quotes as well, or it would vanish when the line is split into words
// again.
std::string replayWord(const std::string& word) {
    const bool plain = !word.empty() && std::none_of(word.begin(), word.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == '"';
    });
    return plain ? word : "\"" + word + "\"";
}

// Registering a name again replaces the earlier entry.
void ScriptedInput::registerVerb(const std::string& name, Verb run, VerbCheck check) {
    verbs()[name] = {std::move(run), std::move(check)};
}

ScriptedInput ScriptedInput::fromFile(const std::string& path) {
    return fromText(readRequiredFile<LoadError>(path, kMaxFileBytes, "the input script"), path);
}

ScriptedInput ScriptedInput::fromText(const std::string& text, const std::string& source) {
    ScriptedInput s;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        // Throws, so code after a call to it can count on the condition it tested.
        auto fail = [&](const std::string& why) {
            throw LoadError(source + ":" + std::to_string(number) + ": " + why);
        };
        // Words split at spaces; "a quoted word" keeps its spaces (node names may have them).
        std::vector<std::string> parts;
        for (size_t i = 0; i < line.size();) {
            if (std::isspace(static_cast<unsigned char>(line[i]))) {
                ++i;
                continue;
            }
            // Quotes count only at the start of a word: a"b is one plain word. An empty pair gives
            // an empty word, which still takes its place among the arguments.
            if (line[i] == '"') {
                const size_t close = line.find('"', i + 1);
                if (close == std::string::npos) fail("a quoted word has no closing quote");
                parts.push_back(line.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
            size_t end = i;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
            parts.push_back(line.substr(i, end - i));
            i = end;
        }
        if (parts.empty()) continue;
        long long frame = 0;
        if (!parseInt(parts[0], frame)) {
            // Tells a number too large for long long from a word that is no number.
            // 99999999999999999999 fails parseInt yet is all digits, so it gets the range message,
            // while "down" gets the other one.
            const bool digits =
                !parts[0].empty() &&
                parts[0].find_first_not_of("0123456789", parts[0][0] == '-' ? 1 : 0) == std::string::npos;
            fail(digits ? "the frame number " + parts[0] + " is out of range (0.." +
                              std::to_string(kMaxFrame) + ")"
                        : "a line starts with a frame number");
        }
        if (frame < 0 || frame > kMaxFrame)
            fail("the frame number " + parts[0] + " is out of range (0.." + std::to_string(kMaxFrame) + ")");
        if (parts.size() < 2) fail("a frame number needs an event after it");
        Event e;
        e.frame = static_cast<uint64_t>(frame);
        e.verb = parts[1];
        e.args.assign(parts.begin() + 2, parts.end());
        e.line = number;
        // Runs before the verb is looked at below, so those branches may use the arguments without
        // testing them.
        if (std::string why = checkBuiltin(e.verb, e.args); !why.empty()) fail(why);
        if (e.verb == "run") {
            if (e.frame != 0) fail("run belongs at frame 0, before anything happens");
            // The parts passed the check above, so the returned messages are ignored. A part given
            // twice, on one line or on several, keeps its last value.
            for (const std::string& part : e.args) readRunPart(part, s.header_);
            continue;
        }
        if (e.verb == "step") {
            double dt = 0;
            parseNumber(e.args[0], dt);
            s.steps_.emplace_back(e.frame, dt);
            continue;
        }
        s.events_.push_back(std::move(e));
    }
    // Events of one frame keep their written order.
    std::stable_sort(s.events_.begin(), s.events_.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    // A later line for the same frame wins, as it would for an axis.
    std::stable_sort(s.steps_.begin(), s.steps_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return s;
}

// Finds the first step after the frame and takes the one before it. With steps at frames 3 and 10,
// frame 5 gets the one from 3, frame 10 its own, and frame 2 gets nullopt. Among steps for one
// frame this lands on the last, which relies on the stable sort in fromText.
std::optional<double> ScriptedInput::stepAt(uint64_t frame) const {
    auto after = std::upper_bound(steps_.begin(), steps_.end(), frame,
                                  [](uint64_t f, const auto& step) { return f < step.first; });
    if (after == steps_.begin()) return std::nullopt;
    return std::prev(after)->second;
}

void ScriptedInput::poll(World& world, uint64_t frame) {
    Input& input = world.input();
    app_.focusLost = app_.focusGained = app_.gamepadConnected = app_.gamepadDisconnected = false;
    // Takes events that are due or overdue, so a skipped frame number loses none. next_ only moves
    // forward: polling an earlier frame does not play events again.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& e = events_[next_++];
        // A playback can itself be recorded, so the event is written back as a replay line, with
        // quotes restored around words that need them. The step and run lines are not in events_
        // and so do not pass through here.
        if (input.isRecording()) {
            std::string line = e.verb;
            for (const std::string& a : e.args) line += " " + replayWord(a);
            input.record(line);
        }
        long long code = 0;
        if (e.verb == "down" && parseInt(e.args[0], code)) {
            input.press(static_cast<int>(code));
        } else if (e.verb == "up" && parseInt(e.args[0], code)) {
            input.release(static_cast<int>(code));
        } else if (e.verb == "axis") {
            float v = 0;
            parseFloat(e.args[1], v);
            input.setAxis(e.args[0], v);
        } else if (e.verb == "quit") {
            world.requestQuit();
        } else if (e.verb == "touch") {
            input.noteTouch();
        } else if (e.verb == "app") {
            applyAppState(e.args[0], app_, input);
        } else if (auto it = verbs().find(e.verb); it != verbs().end() && it->second.run) {
            it->second.run(world, e.args);
        }
    }
}

}  // namespace gloam
