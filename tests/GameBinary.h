#pragma once
// Runs the built game program as a player or a script would, headless, and collects what it prints.
#include <sys/wait.h>

#include <array>
#include <cstdio>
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

}  // namespace gloam::test
