#pragma once

#include "engine/reflect/Json.h"
#include "platform/PasswordEncoder.h"
#include "platform/SavedValue.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace gloam {

enum class Serializer { Xml };    // the one serialiser: XmlSerializer
enum class Encoder { Password };  // the one encoder: PasswordEncoder

// The save store's part of assets/settings.json:
//   {"saveStore": {"password": "lantern", "kdf": "interactive"}}
// "kdf" is optional ("minimum", "interactive", "moderate" or "sensitive"; default "interactive").
struct SaveStoreSettings {
    std::string password;                    // non-empty; the shipped value is a seven-letter word
    KdfLimits kdf = KdfLimits::Interactive;  // only used when a save folder gets its first key salt

    // Throws std::invalid_argument naming the missing or malformed entry.
    static SaveStoreSettings fromSettings(const nlohmann::json& settings);
};

// The encoded key-value store of typed values and records, one file per key in one folder.
//
// Every write is atomic (see atomic_file): a crash leaves the old value or the new one. A key file
// that fails to decrypt or parse is reported once through logError, renamed aside (NAME.bad) and
// treated as never saved, so the game goes on.
//
// Never-saved keys load as the type's zero value: false, 0, and a value-initialised record R{}.
// A key saved as another type, or a record that no longer fits its type, also loads as zero and is
// reported.
//
// Key files are named "k" + hex of the key's bytes + ".sav", so no key (with '/', "..", spaces or
// any unicode) can name a file outside the folder; keys are limited to kMaxKeyBytes. The folder
// also holds "key.salt" and its copy (salt and Argon2id limits of the folder's key, see KeySalt), which
// deleteAll keeps: the password alone never decides the key, and old saves stay readable when the limits
// setting changes.
//
// Must be configured before any access; until then every call is reported (once) and does nothing
// or returns zero. Main thread only.
class SaveStore {
  public:
    static constexpr std::size_t kMaxKeyBytes = 120;       // 2 * 120 + 5 fits a 255-byte file name
    static constexpr std::size_t kMaxFileBytes = 1 << 20;  // a larger key file is treated as damaged

    SaveStore();
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // Once per run, before any other access. An empty password is refused (reported, stays unconfigured).
    // For a folder that has its key salt, the key is derived on a worker from here on, so a splash screen can
    // show meanwhile; the first access that needs it waits for it.
    void configure(Serializer serializer, Encoder encoder, std::string password, bool encoding,
                   KdfLimits limits = KdfLimits::Interactive);
    // The start-up scene's form: XML, password encoder, encoding on.
    void configure(const SaveStoreSettings& settings);
    bool isConfigured() const { return configured_; }

    // The save folder. Without a call, the XDG data location (DataPaths::fromEnvironment) is used.
    // Created on the first save, not before: reading a missing folder just finds no keys.
    void setDirectory(std::filesystem::path dir);
    std::filesystem::path directory();

    // With write-behind on (the game turns it on), a save encodes its value at once and leaves the disk work
    // (write, flush, rename, sync) to a writer thread, so a checkpoint costs the frame no fsync. Writes
    // reach the disk in the order they were made; a key saved again before its last value was written is
    // written once, with the newer value. Loads see every save at once. A kill may lose the last moment's
    // writes, never tear a file or lose an older value. Off (the default), each save is on disk on return.
    void setWriteBehind(bool on);
    // Waits until every save made so far is on disk (scene changes and exit call it).
    void flush();

    // Saves return true when the value is accepted (on disk, or queued for the writer); a failure is
    // reported and returns false.
    bool save(const std::string& key, bool value);
    bool save(const std::string& key, std::int32_t value);
    // A string literal would otherwise silently convert to bool.
    bool save(const std::string& key, const char* value) = delete;
    bool saveValue(const std::string& key, const SavedValue& value);

    bool loadBool(const std::string& key);         // false when never saved
    std::int32_t loadInt(const std::string& key);  // 0 when never saved
    std::optional<SavedValue> loadValue(const std::string& key);

    // Records: R has a static reflect() and is registered by name (typeName<R>()).
    template <class R>
    requires Reflectable<R>
    bool save(const std::string& key, const R& record);
    template <class R>
    requires Reflectable<R> R
    load(const std::string& key);  // R{} when never saved, saved as another type, or unreadable

    // True only when the key holds a readable value (a damaged file does not count).
    bool exists(const std::string& key);
    // Erases every key; keeps the key salt and the set-aside files.
    void deleteAll();
    // Every readable key, sorted by key (byte order), for the save dump.
    std::vector<std::pair<std::string, SavedValue>> entries();

    // The program found the folder unwritable at start and has said so once: from now on saves fail without a
    // report each (the game plays on, keeping nothing). An empty reason lifts it.
    void setUnwritable(std::string reason) { unwritable_ = std::move(reason); }

    // Called after each successful save with its key (the program's `--log` prints `save KEY`).
    void setSaveObserver(std::function<void(const std::string& key)> observer);

    // Puts the process-wide store back to its unconfigured state, pointed at `dir` (a fresh temporary
    // folder). References to saveStore() stay valid. Tests then call configure(..., KdfLimits::Minimum).
    static void resetForTests(const std::filesystem::path& dir);

  private:
    struct QueuedWrite {
        std::filesystem::path file;
        std::string key;
        std::string data;
    };
    void reset();
    void writerLoop();
    void stopWriter();
    std::optional<std::string> queuedBytes(const std::filesystem::path& file);
    void reportWriterFailures();
    void deriveAhead();
    bool ready(const char* operation, const std::string& key);
    std::optional<std::filesystem::path> fileFor(const std::string& key);
    const PasswordEncoder& encoder();
    static bool folderHasKeys(const std::filesystem::path& dir);
    std::optional<SavedValue> readFile(const std::string& key, const std::filesystem::path& file);
    void reportOnce(const std::string& message);
    // A key as messages show it: quoted, control characters (a NUL too) escaped, so none cuts the line.
    static std::string quoted(const std::string& key);
    void reportMismatch(const std::string& key, const std::string& found, std::string_view wanted);

    bool configured_ = false;
    bool warnedUnconfigured_ = false;
    bool encoding_ = true;
    std::string password_;
    KdfLimits limits_ = KdfLimits::Interactive;
    std::optional<std::filesystem::path> dir_;
    std::unique_ptr<PasswordEncoder> encoder_;
    std::filesystem::path encoderDir_;  // the folder whose salt encoder_ was derived with
    std::filesystem::path cleanedDir_;  // the folder already cleared of stale temporaries
    std::set<std::string> reported_;
    std::function<void(const std::string&)> observer_;

    // The writer thread's queue, guarded by mutex_. inFlight_ is the write being done outside the lock.
    bool writeBehind_ = false;
    std::mutex mutex_;
    std::condition_variable wake_, drained_;
    std::deque<QueuedWrite> queue_;
    std::optional<QueuedWrite> inFlight_;
    std::vector<std::string> writerFailures_;
    bool stopping_ = false;
    std::thread writer_;
    std::string unwritable_;
    struct Derived {
        std::filesystem::path dir;
        std::unique_ptr<PasswordEncoder> encoder;
        std::vector<std::string> notices;
    };
    std::future<Derived> pending_;  // the worker's key, taken by the first access that needs it
};

// The game's one store, configured by the start-up scene.
SaveStore& saveStore();

template <class R>
requires Reflectable<R>
bool SaveStore::save(const std::string& key, const R& record) {
    const std::string type(typeName<R>());
    if (type.empty()) {
        reportOnce("save(\"" + key + "\"): the record type is not registered by name; nothing saved");
        return false;
    }
    const nlohmann::json j = toJson(record);
    // nlohmann::json sorts members by name; rebuild the object in the fields' declared order.
    OrderedJson ordered = OrderedJson::object();
    for (const FieldInfo& f : typeInfoOf<R>().fields) {
        if (f.isData && j.contains(f.name)) ordered[f.name] = OrderedJson(j[f.name]);
    }
    return saveValue(key, SavedValue{type, ordered.size() == j.size() ? std::move(ordered) : OrderedJson(j)});
}

template <class R>
requires Reflectable<R> R SaveStore::load(const std::string& key) {
    std::optional<SavedValue> v = loadValue(key);
    if (!v) return R{};
    const std::string_view wanted = typeName<R>();
    if (wanted.empty() || v->type != wanted) {
        reportMismatch(key, v->type, wanted.empty() ? std::string_view("unregistered record") : wanted);
        return R{};
    }
    R out{};
    try {
        fromJson(nlohmann::json(v->value), out, "saved key " + quoted(key));
    } catch (const std::exception& e) {
        reportOnce("key " + quoted(key) + " does not fit " + std::string(wanted) + " (" + e.what() +
                   "); it reads as never saved");
        return R{};
    }
    return out;
}

}  // namespace gloam
