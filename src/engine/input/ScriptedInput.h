#pragma once
// Input from a recorded script, one event a line: `FRAME EVENT ARGS`, `#` starts a comment, FRAME counts from
// the program's first frame (0). Events: `down CODE`, `up CODE` (a key or gamepad button held until up),
// `axis NAME VALUE` (held until changed), `touch` (a finger met the screen: a recording made by touch says
// so, as the on-screen controls follow it), `quit`, `app STATE` (what the window told the game: focus-lost,
// focus-gained, gamepad-connected, gamepad-disconnected, gamepad-present, gamepad-absent, touch-screen,
// no-touch-screen). A recorded run also carries `step SECONDS` (this frame's time step and every later one's
// until the next step line; without any, a run steps a fixed 1/60 s) and, at frame 0, `run seed=N size=WxH
// scene=N` (how it was started, each part optional). Other verbs (the UI's `click PATH`, `drag PATH DX DY`,
// `tap X Y`, `joystick X Y`) are added by the systems that understand them.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace gloam {

// Numbers and words as a replay line writes them: the shortest text that reads back as the same value, and a
// word with spaces in quotes.
std::string replayNumber(float value);
std::string replayNumber(double value);
std::string replayWord(const std::string& word);

class ScriptedInput : public InputBackend {
  public:
    // A longer script is refused: it could only be damage (or /dev/zero), and is read whole.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    struct Event {
        uint64_t frame = 0;
        std::string verb;
        std::vector<std::string> args;
        int line = 0;
    };
    // Runs an extra verb; returns an error message for bad arguments (checked when the script is parsed).
    using Verb = std::function<void(World&, const std::vector<std::string>& args)>;
    using VerbCheck = std::function<std::string(const std::vector<std::string>& args)>;

    static void registerVerb(const std::string& name, Verb run, VerbCheck check);

    // Parses a script; throws LoadError naming file and line on a bad line.
    static ScriptedInput fromFile(const std::string& path);
    static ScriptedInput fromText(const std::string& text, const std::string& source = "<script>");

    void poll(World& world, uint64_t frame) override;
    const std::vector<Event>& events() const { return events_; }
    // The last frame that carries an event.
    uint64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

    // How the recorded run was started (the `run` line); each part unset when not given.
    struct RunHeader {
        std::optional<uint64_t> seed;
        std::optional<int> width, height;
        std::optional<int> scene;
    };
    const RunHeader& header() const { return header_; }
    // The time step the script gives frame `frame`, s; nullopt when it carries none.
    std::optional<double> stepAt(uint64_t frame) const;
    // The window's focus and gamepad changes the script brings, as a window's back end reports them.
    const AppEvents& appEvents() const { return app_; }

  private:
    std::vector<Event> events_;
    std::vector<std::pair<uint64_t, double>> steps_;  // by frame
    RunHeader header_;
    AppEvents app_;
    size_t next_ = 0;
};

}  // namespace gloam
