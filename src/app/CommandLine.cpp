/*
 * Turns the argument words into a CommandLine, one pass from left to right. Each option sets its
 * field, and those with a value pull it through need or needPath, which move the loop's index on.
 * Numbers go through one strict parser. The first mistake fills the caller's error text and ends
 * the pass, so the returned fields only count when that text is empty.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace gloam {

namespace {
// True only if the whole word is a number that fits T: for "12x" from_chars stops at the x, so p
// is not the end and the word is refused. By then out already holds 12, so a caller must not use
// it after false.
template <class T>
bool number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

const char* CommandLine::usage() {
    return "usage: gloamhold [options]\n"
           "  --headless               no window: software rendering, silent audio, fixed 1/60 s frames\n"
           "  --scene N                start at build index N (default 0, the start-up scene)\n"
           "  --data-dir DIR           keep saved data and preferences under DIR\n"
           "  --replay FILE            scripted input or a recorded run (see README)\n"
           "  --record FILE            write this run's input to FILE (every run without --replay\n"
           "                           writes it to DATA/replays/last.rep)\n"
           "  --frames N | --seconds S stop after N frames or S seconds of game clock\n"
           "  --screenshot FILE        write a PNG of the last frame\n"
           "  --screenshot-every N DIR write a PNG every N frames into DIR\n"
           "  --fast                   no frame pacing\n"
           "  --paced                  headless too, frames held to the frame rate as in a window\n"
           "                           (what each frame costs after the wait between frames)\n"
           "  --no-draw                simulate without drawing (benchmarks, quick replays)\n"
           "  --seed N                 seed of the random generator (default 1)\n"
           "  --size WxH               window or surface size (default 1280x720, or as the window\n"
           "                           was left); in a window F11 or Alt+Return toggles fullscreen\n"
           "  --log                    one line per game event on standard error\n"
           "  --dump-save              print every saved key and the preferences, then exit\n"
           "  --list-ui                after the last frame print each pressable UI element:\n"
           "                           ui PATH X Y W H \"LABEL\" (pixels from the top-left corner)\n"
           "  --assets DIR             read assets from DIR\n"
           "  --help                   this text\n";
}

// The error text must come in empty, since the loop tests it before the first word.
CommandLine CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    // Takes the next word whatever it looks like: in "--data-dir --fast" the folder becomes
    // "--fast". Because i is the loop's own index, the value is not read again as an option. The
    // pointer refers into args, and null means error is already set.
    auto need = [&](size_t& i, const std::string& opt) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = opt + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    // A path option given "" would quietly mean the current folder (or nothing at all).
    auto needPath = [&](size_t& i, const std::string& opt) -> const std::string* {
        const std::string* v = need(i, opt);
        if (v && v->empty()) {
            error = opt + " needs a path, not an empty word";
            return nullptr;
        }
        return v;
    };
    for (size_t i = 0; i < args.size() && error.empty(); ++i) {
        const std::string& a = args[i];
        const std::string* v = nullptr;
        if (a == "--headless") {
            c.headless = true;
        } else if (a == "--no-draw") {
            c.draw = false;
        } else if (a == "--fast") {
            c.fast = true;
        } else if (a == "--paced") {
            c.paced = true;
        } else if (a == "--log") {
            c.log = true;
        } else if (a == "--dump-save") {
            c.dumpSave = true;
        } else if (a == "--list-ui") {
            c.listUi = true;
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--scene") {
            // A missing value gives null and skips the number check, so the message from need is
            // kept.
            if ((v = need(i, a)) && (!number(*v, c.scene) || c.scene < 0))
                error = "--scene needs a build index";
            c.sceneGiven = true;
        } else if (a == "--data-dir") {
            if ((v = needPath(i, a))) c.dataDir = *v;
        } else if (a == "--assets") {
            if ((v = needPath(i, a))) c.assets = *v;
        } else if (a == "--replay") {
            if ((v = needPath(i, a))) c.replay = *v;
        } else if (a == "--record") {
            if ((v = needPath(i, a))) c.record = *v;
        } else if (a == "--frames") {
            int64_t n = 0;
            // Zero is accepted. The field is set even after a failure, which is harmless as long
            // as the caller looks at error first.
            if ((v = need(i, a)) && (!number(*v, n) || n < 0)) error = "--frames needs a count";
            c.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            // NaN compares false with everything, so a run told "nan" would never end.
            if ((v = need(i, a)) && (!number(*v, s) || !std::isfinite(s) || s < 0))
                error = "--seconds needs a finite number of seconds";
            c.seconds = s;
        } else if (a == "--screenshot") {
            if ((v = needPath(i, a))) c.screenshot = *v;
        } else if (a == "--screenshot-every") {
            if ((v = need(i, a)) && (!number(*v, c.screenshotEvery) || c.screenshotEvery <= 0))
                error = "--screenshot-every needs a frame count and a folder";
            // The second value is taken only if the first was good, so its message is not
            // overwritten. For "--screenshot-every 10 shots" i moves twice, past both words.
            if (error.empty() && (v = needPath(i, a))) c.screenshotDir = *v;
        } else if (a == "--seed") {
            c.seedGiven = true;
            // The seed is unsigned, and from_chars takes no minus sign for such a type, so "-1" is
            // refused rather than wrapped.
            if ((v = need(i, a)) && !number(*v, c.seed)) error = "--seed needs a number";
        } else if (a == "--size") {
            c.sizeGiven = true;
            if ((v = need(i, a))) {
                // For "1280x720" x is 4, giving "1280" and "720". The npos test must come first,
                // as npos + 1 wraps to 0. A second x, as in "64x64x2", fails because number wants
                // the whole rest. Both sides must lie in 64 to 8192.
                const auto x = v->find('x');
                if (x == std::string::npos || !number(v->substr(0, x), c.width) ||
                    !number(v->substr(x + 1), c.height) || c.width < 64 || c.height < 64 || c.width > 8192 ||
                    c.height > 8192)
                    error = "--size needs WIDTHxHEIGHT, e.g. 1280x720";
            }
        } else {
            error = "unknown option " + a;
        }
    }
    return c;
}

}  // namespace gloam
