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
std::map<std::string, VerbEntry>& verbs() {
    static std::map<std::string, VerbEntry> v;
    return v;
}

// Far beyond any run (a year at 60 frames a second is 1.9e9), and exact in a double.
constexpr long long kMaxFrame = 1LL << 40;

bool parseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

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
        if (!std::isfinite(v) || v < -1 || v > 1)
            return "axis " + a[0] + " needs a value in -1..1, not " + a[1];
        return {};
    }
    if (verb == "quit" || verb == "touch") return a.empty() ? std::string() : verb + " takes no arguments";
    auto it = verbs().find(verb);
    if (it == verbs().end()) return "unknown event \"" + verb + "\"";
    return it->second.check ? it->second.check(a) : std::string();
}
}  // namespace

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
        if (std::string why = checkBuiltin(e.verb, e.args); !why.empty()) fail(why);
        s.events_.push_back(std::move(e));
    }
    // Events of one frame keep their written order.
    std::stable_sort(s.events_.begin(), s.events_.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return s;
}

void ScriptedInput::poll(World& world, uint64_t frame) {
    Input& input = world.input();
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& e = events_[next_++];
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
        } else if (auto it = verbs().find(e.verb); it != verbs().end() && it->second.run) {
            it->second.run(world, e.args);
        }
    }
}

}  // namespace gloam
