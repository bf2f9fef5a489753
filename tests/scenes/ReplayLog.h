#pragma once
// Reading a replayed run: the event log lines (--log) and the saved keys (--dump-save) of the game program.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GameBinary.h"

namespace gloam::test {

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

}  // namespace gloam::test
