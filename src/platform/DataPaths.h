#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

namespace gloam {

// Raised when no data location can be worked out (no --data-dir, no XDG variable and no home
// directory). The message names what was missing.
class DataPathsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where the two stores keep their files.
//
// With `--data-dir DIR` both live under DIR (DIR/saves/ and DIR/preferences.xml), so a test or a
// second profile never touches the user's own data. Otherwise they follow the XDG base directories:
// saves under $XDG_DATA_HOME/gloamhold/saves (fallback ~/.local/share), preferences in
// $XDG_CONFIG_HOME/gloamhold/preferences.xml (fallback ~/.config). XDG variables that are empty or
// relative are ignored, as the XDG rules require.
struct DataPaths {
    std::filesystem::path saveDir;          // folder of the save store: one file per key plus the key salt
    std::filesystem::path preferencesFile;  // the preferences store's single XML file

    // Reads an environment variable; returns nullptr when unset. Injectable for tests.
    using EnvLookup = std::function<const char*(const char*)>;

    static DataPaths forDataDir(const std::filesystem::path& dataDir);
    // Throws DataPathsError when neither the XDG variables nor a home directory are available.
    static DataPaths fromEnvironment(const EnvLookup& getEnv = nullptr);
    // The program's choice: the --data-dir folder when given, else the XDG locations.
    static DataPaths resolve(const std::optional<std::filesystem::path>& dataDir,
                             const EnvLookup& getEnv = nullptr);
};

}  // namespace gloam
