/*
 * Checks how the save folder and the preferences file are derived from environment variables, an
 * explicit data folder or the system's user entry. The variables come from a map through an
 * injected lookup, so the tests neither read nor change the real environment.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/DataPaths.h"

namespace gloam {
namespace {

// The lookup owns its copy of the map, and the pointers it returns stay valid only as long as that
// lookup lives. An absent name gives null while a variable set to nothing gives an empty string,
// and the cases below need that distinction.
DataPaths::EnvLookup envOf(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

TEST(DataPaths, FollowsXdgWithTheUsualFallbacks) {
    // Saves follow the data variable and preferences the configuration one, so each row states
    // both results.
    struct Case {
        std::map<std::string, std::string> env;
        const char* saveDir;
        const char* preferencesFile;
    };
    const Case cases[] = {
        {{{"HOME", "/home/u"}},
         "/home/u/.local/share/gloamhold/saves",
         "/home/u/.config/gloamhold/preferences.xml"},
        {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}},
         "/d/gloamhold/saves",
         "/c/gloamhold/preferences.xml"},
        // Empty and relative XDG values are ignored.
        {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", "rel/dir"}},
         "/home/u/.local/share/gloamhold/saves",
         "/home/u/.config/gloamhold/preferences.xml"},
        // Both XDG variables set: HOME is not needed.
        {{{"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}},
         "/d/gloamhold/saves",
         "/c/gloamhold/preferences.xml"},
    };
    for (const Case& c : cases) {
        DataPaths p = DataPaths::fromEnvironment(envOf(c.env));
        EXPECT_EQ(p.saveDir, c.saveDir);
        EXPECT_EQ(p.preferencesFile, c.preferencesFile);
    }
}

TEST(DataPaths, DataDirHoldsBothStores) {
    // HOME is set as well, to show that the explicit folder wins over it.
    DataPaths p = DataPaths::resolve(std::filesystem::path("/tmp/run1"), envOf({{"HOME", "/home/u"}}));
    EXPECT_EQ(p.saveDir, "/tmp/run1/saves");
    EXPECT_EQ(p.preferencesFile, "/tmp/run1/preferences.xml");
}

TEST(DataPaths, WithoutHomeFallsBackToThePasswordDatabase) {
    // The test user has an entry there on any sane machine; the point is no crash and an absolute path.
    try {
        // No variable is set at all, so neither XDG nor HOME can supply a path.
        DataPaths p = DataPaths::fromEnvironment(envOf({}));
        EXPECT_TRUE(p.saveDir.is_absolute());
    } catch (const DataPathsError& e) {
        // Where no home can be found the error has to mention the option that solves it.
        EXPECT_NE(std::string(e.what()).find("--data-dir"), std::string::npos);
    }
}

}  // namespace
}  // namespace gloam
