#pragma once
// Runs the built game program as a player or a script would, headless, and collects what it prints.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

inline std::string replay(const std::string& name) {
    return std::string(GLOAM_TEST_DIR) + "/scenes/" + name;
}

// One line of the event log: "FRAME CATEGORY DETAILS".
struct Event {
    long frame = 0;
    std::string category, details;
};

inline std::vector<Event> events(const std::string& log) {
    std::vector<Event> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Event e;
        if (!(words >> e.frame >> e.category)) continue;
        std::getline(words >> std::ws, e.details);
        out.push_back(e);
    }
    return out;
}

inline std::vector<Event> only(const std::vector<Event>& all, const std::string& category) {
    std::vector<Event> out;
    for (const Event& e : all)
        if (e.category == category) out.push_back(e);
    return out;
}

inline std::vector<std::string> details(const std::vector<Event>& all, const std::string& category) {
    std::vector<std::string> out;
    for (const Event& e : only(all, category)) out.push_back(e.details);
    return out;
}

// The saved keys, "KEY TYPE VALUE" per line; preferences under "preference NAME".
inline std::map<std::string, std::string> dump(const std::string& dataArg) {
    std::map<std::string, std::string> keys;
    std::istringstream in(runGame(dataArg + " --dump-save").out);
    for (std::string line; std::getline(in, line);) {
        const bool pref = line.rfind("preference ", 0) == 0;
        const std::string rest = pref ? line.substr(11) : line;
        const auto sp = rest.find(' ');
        if (sp != std::string::npos)
            keys[(pref ? "preference " : "") + rest.substr(0, sp)] = rest.substr(sp + 1);
    }
    return keys;
}

// A preference as --dump-save prints it ("int 2"); empty when it was never written.
inline std::string preference(const std::string& dataArg, const std::string& key) {
    const auto keys = dump(dataArg);
    const auto it = keys.find("preference " + key);
    return it == keys.end() ? std::string() : it->second;
}

}  // namespace gloam::test
