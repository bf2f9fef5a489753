#pragma once

#include "platform/SavedValue.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace gloam {

// The plain preferences store ("Language", "curlvl"): strings and 32-bit integers by key, in one XML
// file of their own (DataPaths::preferencesFile), untouched by SaveStore::deleteAll. Not encoded:
// nothing in it needs hiding.
//
// The file is read on first use and rewritten atomically on every set. A damaged file is reported
// once, set aside (NAME.bad) and the store starts empty. Never-written keys read as "" and 0; a key
// written as the other kind, a string that is not valid UTF-8 or a value its key's check refuses also
// reads as "" / 0 and is reported once. Nothing a file holds makes a call throw. Main thread only.
class Preferences {
  public:
    // Without a call, the XDG config location (DataPaths::fromEnvironment) is used.
    void setFile(std::filesystem::path file);
    std::filesystem::path file();

    // What `key` may hold: the check returns "" for a good value, else what is wrong with it. The game
    // declares its keys' ranges at start; keys without a check take any value of their kind.
    using Check = std::function<std::string(const OrderedJson& value)>;
    void expect(const std::string& key, Check check);

    std::string getString(const std::string& key);
    // Returns true when the value reached the disk; a failure is reported and the value still holds
    // for the rest of the run.
    bool setString(const std::string& key, const std::string& value);
    std::int32_t getInt(const std::string& key);
    bool setInt(const std::string& key, std::int32_t value);

    // As SaveStore::setUnwritable: sets fail without a report each; values still hold for the run.
    void setUnwritable(std::string reason) { unwritable_ = std::move(reason); }

    // Puts the process-wide preferences back to never-read, using `file`. References stay valid.
    static void resetForTests(const std::filesystem::path& file);

  private:
    bool load();
    bool store(const std::string& key, OrderedJson value);
    void reportOnce(const std::string& message);
    // The stored value when it is of `kind` and passes its key's check; else reports once and nullptr.
    const OrderedJson* valid(const std::string& key, const char* kind, const std::string& unsetText);

    std::optional<std::filesystem::path> file_;
    bool loaded_ = false;
    bool cleaned_ = false;  // stale temporaries removed from the file's folder
    OrderedJson values_ = OrderedJson::object();
    std::set<std::string> reported_;
    std::map<std::string, Check> checks_;
    std::string unwritable_;
};

// The game's one preferences store.
Preferences& preferences();

}  // namespace gloam
