#pragma once
// Reading what a replayed run of the game program did: its event log (--log) and its saved data
// (--dump-save).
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

// The saved keys, "KEY TYPE VALUE" per line.
inline std::map<std::string, std::string> dump(const std::string& dataArg) {
    std::map<std::string, std::string> keys;
    std::istringstream in(runGame(dataArg + " --dump-save").out);
    for (std::string line; std::getline(in, line);) {
        const auto sp = line.find(' ');
        if (sp != std::string::npos && line.rfind("preference ", 0) != 0)
            keys[line.substr(0, sp)] = line.substr(sp + 1);
    }
    return keys;
}

// A preference as --dump-save prints it ("int 2"); empty when it was never written.
inline std::string preference(const std::string& dataArg, const std::string& key) {
    std::istringstream in(runGame(dataArg + " --dump-save").out);
    const std::string prefix = "preference " + key + " ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "";
}

}  // namespace gloam::test
