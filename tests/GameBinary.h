#pragma once
// Runs the built game program as a player or a script would, headless, and collects what it prints.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace gloam::test {

struct GameRun {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string out;  // standard output, and standard error when asked for
};

inline GameRun runGame(const std::string& args, bool withStderr = true) {
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen DISPLAY= ") +
                            GLOAMHOLD_BIN + " " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// A recorded replay of tests/scenes/.
inline std::string replayFile(const std::string& name) {
    return std::string(GLOAM_TEST_DIR) + "/scenes/" + name;
}

// What --dump-save shows for a data folder ("--data-dir DIR"): each saved key and each preference by its
// name, to "TYPE VALUE".
inline std::map<std::string, std::string> savedData(const std::string& dataArg) {
    std::map<std::string, std::string> keys;
    std::istringstream in(runGame(dataArg + " --dump-save").out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("preference ", 0) == 0) line = line.substr(11);
        const auto sp = line.find(' ');
        if (sp != std::string::npos) keys[line.substr(0, sp)] = line.substr(sp + 1);
    }
    return keys;
}

}  // namespace gloam::test
