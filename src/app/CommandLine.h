#pragma once
// The program's options.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gloam {

struct CommandLine {
    bool headless = false;  // no window: software rendering, silent audio, fixed 1/60 s frames
    bool draw = true;       // --no-draw: simulate without drawing
    bool fast = false;      // no frame pacing in a window
    bool paced = false;     // a headless run held to the frame rate as a window is
    bool log = false;       // one line per game event on standard error
    bool dumpSave = false;  // print the saved data and exit
    bool listUi = false;    // after the last frame, print every element a pointer can press
    bool help = false;
    int scene = 0;  // build index of the first scene
    bool sceneGiven = false;
    std::optional<std::string> dataDir;
    std::optional<std::string> assets;      // asset folder instead of the built-in one
    std::optional<std::string> replay;      // scripted input file
    std::optional<std::string> record;      // the run's input goes here instead of DATA/replays/last.rep
    std::optional<int64_t> frames;          // stop after this many frames
    std::optional<double> seconds;          // stop after this much game-clock time
    std::optional<std::string> screenshot;  // PNG written after the last frame
    int screenshotEvery = 0;                // with screenshotDir: a PNG every N frames
    std::optional<std::string> screenshotDir;
    uint64_t seed = 1;
    bool seedGiven = false;  // --seed given: it wins over the seed a replay was recorded with
    int width = 1280, height = 720;
    bool sizeGiven = false;  // --size given: it wins over the window size kept from the last run

    // Parses argv; on a bad option returns the message to print.
    static CommandLine parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};

}  // namespace gloam
