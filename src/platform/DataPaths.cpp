/*
 * Works out where saves and preferences live without creating anything. resolve() picks an
 * explicit folder if given, otherwise the environment; there, each of the two locations falls back
 * to the home directory on its own.
 */
#include "platform/DataPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace gloam {

namespace {

constexpr const char* kAppFolder = "gloamhold";

// Unset, empty and relative values all come back as nullopt, so callers need a single fallback
// test.
std::optional<std::filesystem::path> absoluteVar(const DataPaths::EnvLookup& getEnv, const char* name) {
    const char* value = getEnv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    std::filesystem::path p(value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

std::filesystem::path homeDir(const DataPaths::EnvLookup& getEnv) {
    if (auto home = absoluteVar(getEnv, "HOME")) return *home;
    // A service or a stripped environment may lack HOME; the password database still knows.
    long bufSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() returns -1 when there is no fixed limit, hence the 16384-byte default.
    std::vector<char> buf(bufSize > 0 ? static_cast<size_t>(bufSize) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r() also returns 0 when the user has no entry, so found must be checked as well.
    if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        // pw_dir points into buf; converting it to a path copies the text before buf is freed.
        return found->pw_dir;
    }
    throw DataPathsError(
        "cannot find a place for saved data: HOME is not set and the user has no home directory; "
        "set XDG_DATA_HOME and XDG_CONFIG_HOME or pass --data-dir DIR");
}

}  // namespace

DataPaths DataPaths::forDataDir(const std::filesystem::path& dataDir) {
    return DataPaths{dataDir / "saves", dataDir / "preferences.xml"};
}

DataPaths DataPaths::fromEnvironment(const EnvLookup& getEnvIn) {
    EnvLookup getEnv = getEnvIn ? getEnvIn : EnvLookup([](const char* n) { return std::getenv(n); });
    auto dataHome = absoluteVar(getEnv, "XDG_DATA_HOME");
    auto configHome = absoluteVar(getEnv, "XDG_CONFIG_HOME");
    // The home directory is looked up only when needed, so with both XDG variables set a missing
    // home is no error. HOME=/home/player gives /home/player/.local/share/gloamhold/saves.
    if (!dataHome) dataHome = homeDir(getEnv) / ".local" / "share";
    if (!configHome) configHome = homeDir(getEnv) / ".config";
    return DataPaths{*dataHome / kAppFolder / "saves", *configHome / kAppFolder / "preferences.xml"};
}

DataPaths DataPaths::resolve(const std::optional<std::filesystem::path>& dataDir, const EnvLookup& getEnv) {
    if (dataDir) return forDataDir(*dataDir);
    return fromEnvironment(getEnv);
}

}  // namespace gloam
