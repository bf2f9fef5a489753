// The preferences file as found on disk: every read and a write must go through whatever it holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "data/GameData.h"
#include "platform/Preferences.h"

// Writes the input to a file in a per-process temporary folder, points a fresh Preferences at it,
// then reads and writes through whatever was parsed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                              ("gloam-fuzz-prefs-" + std::to_string(::getpid())) /
                                              "preferences.xml";
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before setFile and the reads below.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    gloam::Preferences prefs;
    prefs.setFile(file);
    gloam::expectPreferences(prefs);
    (void)prefs.getString("Language");
    (void)prefs.getInt("curlvl");
    (void)prefs.getInt("Language");
    prefs.setInt("curlvl", 3);
    std::error_code ec;
    // The folder is shared by every input of this process, so leftovers would pile up.
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ec))
        if (e.path() != file) std::filesystem::remove(e.path(), ec);  // what was set aside
    return 0;
}
