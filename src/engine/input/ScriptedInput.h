#pragma once
// Input from a recorded script, one event a line: `FRAME EVENT ARGS`, `#` starts a comment, FRAME counts from
// the program's first frame (0). Events: `down CODE`, `up CODE` (a key or gamepad button held until up),
// `axis NAME VALUE` (held until changed), `touch` (a finger met the screen: a recording made by touch says
// so, as the on-screen controls follow it), `quit`. Other verbs (the UI's `click PATH`, `drag PATH DX DY`,
// `tap X Y`, `joystick X Y`) are added by the systems that understand them.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace gloam {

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

  private:
    std::vector<Event> events_;
    size_t next_ = 0;
};

}  // namespace gloam
