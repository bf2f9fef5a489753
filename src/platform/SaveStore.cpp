/*
 * Keeps each saved value in a file of its own, named after the key in hex. A save turns the value
 * into XML, encodes it under a key derived from the password and the folder's salt, and writes it
 * at once or queues it for a writer thread; a load takes the same steps backwards, looking in the
 * queue before the disk. The caller's thread and the writer share the queue, the write in flight
 * and the list of failures, all under one mutex. Other state belongs to the calling thread, so
 * background work hands its messages back to be logged there. The store must be configured before
 * use.
 */
#include "platform/SaveStore.h"

#include "engine/core/Log.h"
#include "platform/AtomicFile.h"
#include "platform/DataPaths.h"
#include "platform/XmlSerializer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace gloam {

namespace {

constexpr std::string_view kKeyPrefix = "k";
constexpr std::string_view kKeySuffix = ".sav";

// Two lowercase digits per byte, so a key holding slashes, spaces or any other bytes still gives a
// plain file name: "ads" becomes 616473 and its file k616473.sav.
std::string hexOf(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// The key a file name stands for, or nullopt for any other file (salt, set-aside, temporary).
std::optional<std::string> keyOfFileName(std::string_view name) {
    // The length test comes first so that prefix and suffix cannot overlap and the subtraction
    // below cannot wrap. The shortest name accepted is "k.sav", which stands for the empty key.
    if (name.size() < kKeyPrefix.size() + kKeySuffix.size() ||
        name.substr(0, kKeyPrefix.size()) != kKeyPrefix ||
        name.substr(name.size() - kKeySuffix.size()) != kKeySuffix) {
        return std::nullopt;
    }
    std::string_view hex =
        name.substr(kKeyPrefix.size(), name.size() - kKeyPrefix.size() - kKeySuffix.size());
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string key;
    for (size_t i = 0; i < hex.size(); i += 2) {
        auto digit = [](char c) {
            // Uppercase digits are refused because hexOf never writes them; otherwise two files
            // could stand for one key.
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        };
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        key += static_cast<char>(hi * 16 + lo);
    }
    return key;
}

// Checks that a value's JSON matches its declared type; returns what is wrong, or "".
std::string typeFault(const SavedValue& v) {
    // Only bool and int are checked against their JSON; any other type name passes with whatever
    // value it holds.
    if (v.type.empty()) return "it has no type name";
    if (v.type == "bool" && !v.value.is_boolean()) return "type bool holds a non-boolean value";
    if (v.type == "int") {
        if (!v.value.is_number_integer()) return "type int holds a non-integer value";
        // Each sign is compared in its own type. Read as signed, the unsigned value
        // 18446744073709551615 would turn into -1 and seem to fit.
        bool fits =
            v.value.is_number_unsigned()
                ? v.value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
                : v.value.get<std::int64_t>() >= INT32_MIN && v.value.get<std::int64_t>() <= INT32_MAX;
        if (!fits) return "type int holds a value outside 32 bits";
    }
    return {};
}

}  // namespace

SaveStoreSettings SaveStoreSettings::fromSettings(const nlohmann::json& settings) {
    if (!settings.is_object() || !settings.contains("saveStore")) {
        throw std::invalid_argument("settings: \"saveStore\" is missing");
    }
    const nlohmann::json& s = settings["saveStore"];
    if (!s.is_object()) throw std::invalid_argument("settings: \"saveStore\" must be an object");
    if (!s.contains("password") || !s["password"].is_string() || s["password"].get<std::string>().empty()) {
        throw std::invalid_argument("settings: \"saveStore.password\" must be a non-empty string");
    }
    SaveStoreSettings out;
    out.password = s["password"].get<std::string>();
    if (s.contains("kdf")) {
        const nlohmann::json& k = s["kdf"];
        // A value that is not a string is dumped as JSON, so the exception below can still show
        // what was found, such as 3 or null.
        std::string name = k.is_string() ? k.get<std::string>() : k.dump();
        if (name == "minimum") {
            out.kdf = KdfLimits::Minimum;
        } else if (name == "interactive") {
            out.kdf = KdfLimits::Interactive;
        } else if (name == "moderate") {
            out.kdf = KdfLimits::Moderate;
        } else if (name == "sensitive") {
            out.kdf = KdfLimits::Sensitive;
        } else {
            throw std::invalid_argument("settings: \"saveStore.kdf\" is " + name +
                                        "; use \"minimum\", \"interactive\", \"moderate\" or \"sensitive\"");
        }
    }
    return out;
}

// Used in error messages, so invalid UTF-8 in a key is replaced rather than thrown on; a report
// must not fail because of the key it names.
std::string SaveStore::quoted(const std::string& key) {
    return nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

SaveStore::SaveStore() = default;
// Stopping drains the queue, so saves already accepted are written before the store goes away.
SaveStore::~SaveStore() {
    stopWriter();
}

// The early return matters: assigning a new thread over one still running would end the process.
void SaveStore::setWriteBehind(bool on) {
    if (on == writeBehind_) return;
    if (!on) stopWriter();
    writeBehind_ = on;
    if (on) {
        stopping_ = false;
        writer_ = std::thread([this] { writerLoop(); });
    }
}

// Does nothing when no writer runs, so the destructor, reset() and setWriteBehind() can all call
// it freely.
void SaveStore::stopWriter() {
    if (!writer_.joinable()) return;
    {
        // The flag is set under the mutex so that the writer cannot test it, miss the change and
        // then sleep through the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();  // the writer drains the queue before it stops
    writeBehind_ = false;
    reportWriterFailures();
}

void SaveStore::writerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) break;  // stopping, and everything is written
        // The write moves here rather than into a local, so flush() and queuedBytes() can still
        // see it while the lock is released. Only this thread changes inFlight_, which is why it
        // may read it unlocked below.
        inFlight_ = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        std::string failure;
        try {
            atomic_file::write(inFlight_->file, inFlight_->data);
        } catch (const std::exception& e) {
            const std::string& key = inFlight_->key;
            failure = "save(" + SaveStore::quoted(key) + ") failed: " + e.what();
        }
        lock.lock();
        // Kept for the calling thread to log, since reportOnce() uses a set that no lock guards.
        if (!failure.empty()) writerFailures_.push_back(std::move(failure));
        inFlight_.reset();
        if (queue_.empty()) drained_.notify_all();
    }
    drained_.notify_all();
}

// Waits until nothing is queued or being written, then logs what failed. An empty queue alone is
// not enough, as the last write may still be under way.
void SaveStore::flush() {
    if (writer_.joinable()) {
        std::unique_lock lock(mutex_);
        drained_.wait(lock, [this] { return queue_.empty() && !inFlight_; });
    }
    reportWriterFailures();
}

void SaveStore::reportWriterFailures() {
    // The list is swapped out under the lock and logged after it is released, so slow logging
    // never holds up the writer.
    std::vector<std::string> failures;
    {
        std::lock_guard lock(mutex_);
        failures.swap(writerFailures_);
    }
    for (const std::string& f : failures) reportOnce(f);
}

// Lets a load see a save that has not reached the disk yet; without it, a read straight after a
// queued save would return the older value.
std::optional<std::string> SaveStore::queuedBytes(const std::filesystem::path& file) {
    if (!writer_.joinable()) return std::nullopt;
    std::lock_guard lock(mutex_);
    // The newest value wins: a queued one is newer than the one being written.
    for (auto it = queue_.rbegin(); it != queue_.rend(); ++it)
        if (it->file == file) return it->data;
    if (inFlight_ && inFlight_->file == file) return inFlight_->data;
    return std::nullopt;
}

// The writer stops first, while its folder and the set of reported messages still exist; its last
// failures are logged before that set is cleared.
void SaveStore::reset() {
    stopWriter();
    if (pending_.valid()) pending_.wait();
    pending_ = {};
    configured_ = false;
    warnedUnconfigured_ = false;
    encoding_ = true;
    password_.clear();
    limits_ = KdfLimits::Interactive;
    dir_.reset();
    encoder_.reset();
    encoderDir_.clear();
    cleanedDir_.clear();
    reported_.clear();
    observer_ = nullptr;
    unwritable_.clear();
}

void SaveStore::configure(Serializer, Encoder, std::string password, bool encoding, KdfLimits limits) {
    if (password.empty()) {
        logError("save store: configure() was given an empty password; the store stays unconfigured");
        return;
    }
    // A repeated identical configuration keeps the derived key rather than paying for it again.
    if (!configured_ || password != password_) encoder_.reset();
    password_ = std::move(password);
    encoding_ = encoding;
    limits_ = limits;  // only matters when a folder gets its first salt
    configured_ = true;
    deriveAhead();
}

// Starts the key derivation on another thread, so the first access that needs the key waits only
// for what is left of it. encoder() collects the result.
void SaveStore::deriveAhead() {
    if (!encoding_ || encoder_ || pending_.valid()) return;
    std::filesystem::path dir;
    try {
        dir = directory();
    } catch (const std::exception&) {
        return;  // reported by the first access
    }
    // Only for a folder that already has its salt: a fresh one is made by the first save, never by a start
    // that saves nothing (the save dump, a read-only folder).
    std::error_code ec;
    if (!std::filesystem::exists(dir / KeySalt::kFileName, ec)) return;
    const bool hasKeys = folderHasKeys(dir);
    // The task works on copies and touches no member, so the store stays usable meanwhile. Its
    // notices travel back in the result and are logged by encoder().
    pending_ = std::async(std::launch::async, [dir, hasKeys, password = password_, limits = limits_] {
        Derived d;
        d.dir = dir;
        const KdfParams params = KeySalt::loadOrCreate(dir, limits, hasKeys, d.notices);
        d.encoder = std::make_unique<PasswordEncoder>(password, params);
        return d;
    });
}

void SaveStore::configure(const SaveStoreSettings& settings) {
    configure(Serializer::Xml, Encoder::Password, settings.password, true, settings.kdf);
}

// Queued writes are finished before the switch. The encoder depends on the folder's salt, so it is
// kept only when the folder is the one it was made for.
void SaveStore::setDirectory(std::filesystem::path dir) {
    flush();
    dir_ = std::move(dir);
    if (dir_ != encoderDir_) encoder_.reset();
}

// Finding the default folder can throw. ready() calls this first, which is why later code may use
// *dir_ without a check.
std::filesystem::path SaveStore::directory() {
    if (!dir_) dir_ = DataPaths::fromEnvironment().saveDir;
    return *dir_;
}

void SaveStore::setSaveObserver(std::function<void(const std::string&)> observer) {
    observer_ = std::move(observer);
}

// The whole message is the key to the set, so the same fault met on every frame is logged once,
// while a different key or cause still gets its own line.
void SaveStore::reportOnce(const std::string& message) {
    if (reported_.insert(message).second) logError("save store: " + message);
}

void SaveStore::reportMismatch(const std::string& key, const std::string& found, std::string_view wanted) {
    reportOnce("key " + quoted(key) + " holds a " + found + ", not a " + std::string(wanted) +
               "; it reads as never saved");
}

// The gate at the front of every access: true means the store is configured and dir_ is set. Being
// unconfigured is logged once, for the first call only, however many follow.
bool SaveStore::ready(const char* operation, const std::string& key) {
    if (configured_) {
        try {
            directory();
        } catch (const std::exception& e) {
            reportOnce(std::string(operation) + " ignored: " + e.what());
            return false;
        }
        return true;
    }
    if (!warnedUnconfigured_) {
        warnedUnconfigured_ = true;
        logError("save store: used before configure() (first call: " + std::string(operation) + "(" +
                 quoted(key) + ")); every call does nothing until the store is configured");
    }
    return false;
}

std::optional<std::filesystem::path> SaveStore::fileFor(const std::string& key) {
    // Hex doubles the length: a key of 100 bytes needs a file name of 205, made of 1 + 200 + 4.
    // The report shows only the first 40 bytes.
    if (key.size() > kMaxKeyBytes) {
        reportOnce("key " + quoted(key.substr(0, 40)) + "... is " + std::to_string(key.size()) +
                   " bytes long, more than the " + std::to_string(kMaxKeyBytes) + " allowed");
        return std::nullopt;
    }
    return *dir_ / (std::string(kKeyPrefix) + hexOf(key) + std::string(kKeySuffix));
}

// Returns the encoder for the current folder, from the cache, from the derivation started ahead,
// or by deriving it here, which blocks the caller. It can throw; readFile() and saveValue() turn
// that into a report.
const PasswordEncoder& SaveStore::encoder() {
    if (pending_.valid()) {
        try {
            // get() waits for the task if needed, rethrows its exception and leaves pending_
            // empty, so the result is taken once.
            Derived d = pending_.get();
            for (const std::string& n : d.notices) reportOnce("the key salt " + n);
            // setDirectory() may have chosen another folder since the task began; its key would
            // then be of no use here.
            if (!encoder_ && d.dir == *dir_) {
                encoder_ = std::move(d.encoder);
                encoderDir_ = d.dir;
            }
        } catch (const std::exception&) {
            // Derived again below, where the failure is reported as for any access.
        }
    }
    if (encoder_ && encoderDir_ == *dir_) return *encoder_;
    encoder_.reset();
    std::filesystem::create_directories(*dir_);
    std::vector<std::string> notices;
    const KdfParams params = KeySalt::loadOrCreate(*dir_, limits_, folderHasKeys(*dir_), notices);
    for (const std::string& n : notices) reportOnce("the key salt " + n);
    encoder_ = std::make_unique<PasswordEncoder>(password_, params);
    encoderDir_ = *dir_;
    return *encoder_;
}

bool SaveStore::folderHasKeys(const std::filesystem::path& dir) {
    // Only sealed files depend on the salt; junk under a key's name is damage whatever the salt.
    std::error_code ec;
    // A folder that is missing or cannot be opened gives an empty loop, and so counts as having no
    // keys.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!keyOfFileName(entry.path().filename().string())) continue;
        try {
            auto bytes = atomic_file::read(entry.path(), kMaxFileBytes);
            if (bytes && PasswordEncoder::looksSealed(*bytes)) return true;
        } catch (const std::exception&) {
            // Unreadable here is reported when the key itself is read.
        }
    }
    return false;
}

// Faults fall into two groups. Those that show the content itself is bad fill `fault`, and the
// file is set aside at the end; all others are reported and leave the file in place, as it may be
// readable later.
std::optional<SavedValue> SaveStore::readFile(const std::string& key, const std::filesystem::path& file) {
    std::optional<std::string> bytes = queuedBytes(file);
    std::string fault;
    try {
        if (!bytes) bytes = atomic_file::read(file, kMaxFileBytes);
        // A key without a file was never saved, which is no fault, so nothing is reported.
        if (!bytes) return std::nullopt;
    } catch (const std::length_error& e) {
        fault = e.what();
    } catch (const std::system_error& e) {
        // Not proof of damage (permissions, I/O): report, but leave the file where it is.
        reportOnce("cannot read key " + quoted(key) + ": " + e.what());
        return std::nullopt;
    }
    if (fault.empty()) {
        try {
            std::string xml = encoding_ ? encoder().decode(*bytes, key) : *bytes;
            SavedValue v = XmlSerializer::read(xml);
            fault = typeFault(v);
            if (fault.empty()) return v;
        } catch (const SaveFormatError& e) {
            fault = e.what();
        } catch (const SaltUnavailable& e) {
            // Without the salt nothing is known about the file itself, so it must not be treated
            // as damaged and moved away.
            reportOnce(e.what());
            return std::nullopt;
        } catch (const std::exception& e) {
            reportOnce("cannot decode key " + quoted(key) + ": " + e.what());
            return std::nullopt;
        }
    }
    try {
        auto aside = atomic_file::setAside(file);
        reportOnce("the file of key " + quoted(key) + " is unreadable (" + fault + "); set aside as " +
                   aside.string() + "; the key reads as never saved");
    } catch (const std::exception& e) {
        reportOnce("the file of key " + quoted(key) + " is unreadable (" + fault +
                   ") and could not be set aside (" + e.what() + "); the key reads as never saved");
    }
    return std::nullopt;
}

// With the writer running, true means only that the write was queued; a failure on disk is logged
// later, by the next save, flush or stop.
bool SaveStore::saveValue(const std::string& key, const SavedValue& value) {
    if (!ready("save", key)) return false;
    if (!unwritable_.empty()) return false;
    auto file = fileFor(key);
    if (!file) return false;
    // Checked before writing, because readFile() applies the same test and would set such a file
    // aside as damaged.
    if (std::string fault = typeFault(value); !fault.empty()) {
        reportOnce("save(" + quoted(key) + ") refused: " + fault);
        return false;
    }
    try {
        std::string data = XmlSerializer::write(value);
        if (encoding_) data = encoder().encode(data, key);
        // Needed even though encoder() creates the folder too, since that is not called when
        // encoding is off.
        std::filesystem::create_directories(*dir_);
        if (cleanedDir_ != *dir_) {
            // A write killed between create and rename leaves its temporary behind; before this
            // run's first write to the folder nothing of ours can be in flight.
            flush();  // the writer's own temporaries are in flight only while it works
            atomic_file::removeTemporaries(*dir_);
            cleanedDir_ = *dir_;
        }
        if (writer_.joinable()) {
            reportWriterFailures();
            std::lock_guard lock(mutex_);
            // The queue holds at most one write per file, so repeated saves of one key do not make
            // it grow. A write already in flight has left the queue, so a newer value is queued
            // behind it.
            auto same = std::find_if(queue_.begin(), queue_.end(),
                                     [&](const QueuedWrite& w) { return w.file == *file; });
            if (same != queue_.end())
                same->data = std::move(data);  // coalesced: the older value was never on disk yet
            else
                queue_.push_back(QueuedWrite{*file, key, std::move(data)});
            wake_.notify_one();
        } else {
            atomic_file::write(*file, data);
        }
    } catch (const SaltUnavailable& e) {
        reportOnce(e.what());
        return false;
    } catch (const std::exception& e) {
        reportOnce("save(" + quoted(key) + ") failed: " + e.what());
        return false;
    }
    // Reached once the value is written or queued; a refused or failed save never calls the
    // observer.
    if (observer_) observer_(key);
    return true;
}

bool SaveStore::save(const std::string& key, bool value) {
    return saveValue(key, SavedValue{"bool", value});
}

bool SaveStore::save(const std::string& key, std::int32_t value) {
    return saveValue(key, SavedValue{"int", value});
}

std::optional<SavedValue> SaveStore::loadValue(const std::string& key) {
    if (!ready("load", key)) return std::nullopt;
    auto file = fileFor(key);
    if (!file) return std::nullopt;
    return readFile(key, *file);
}

// False may mean a saved false, a missing key, a damaged file or another type; exists() tells
// whether there is a readable value.
bool SaveStore::loadBool(const std::string& key) {
    auto v = loadValue(key);
    if (!v) return false;
    if (v->type != "bool") {
        reportMismatch(key, v->type, "bool");
        return false;
    }
    return v->value.get<bool>();
}

std::int32_t SaveStore::loadInt(const std::string& key) {
    auto v = loadValue(key);
    if (!v) return 0;
    if (v->type != "int") {
        reportMismatch(key, v->type, "int");
        return 0;
    }
    // The cast loses nothing, as typeFault() has already refused values outside 32 bits.
    return static_cast<std::int32_t>(v->value.get<std::int64_t>());
}

// Reads and decodes the whole value, so a damaged file counts as absent and is set aside, just as
// a load would do.
bool SaveStore::exists(const std::string& key) {
    if (!ready("exists", key)) return false;
    return loadValue(key).has_value();
}

void SaveStore::deleteAll() {
    if (!ready("deleteAll", "")) return;
    flush();  // ordered with the saves before it
    std::error_code ec;
    if (!std::filesystem::is_directory(*dir_, ec)) return;
    for (const auto& entry : std::filesystem::directory_iterator(*dir_, ec)) {
        // Only key files are removed. The salt stays, so the encoder already derived remains right
        // for later saves.
        if (!keyOfFileName(entry.path().filename().string())) continue;
        // A separate code per file keeps one failed removal from ending the loop or being mistaken
        // for a listing error.
        std::error_code removeEc;
        std::filesystem::remove(entry.path(), removeEc);
        if (removeEc)
            reportOnce("deleteAll: cannot remove " + entry.path().string() + ": " + removeEc.message());
    }
    if (ec) reportOnce("deleteAll: cannot list " + dir_->string() + ": " + ec.message());
    atomic_file::removeTemporaries(*dir_);
    try {
        atomic_file::syncDirectory(*dir_);
    } catch (const std::exception& e) {
        reportOnce(std::string("deleteAll: ") + e.what());
    }
}

std::vector<std::pair<std::string, SavedValue>> SaveStore::entries() {
    std::vector<std::pair<std::string, SavedValue>> out;
    if (!ready("entries", "")) return out;
    // The keys come from the folder listing, so a save still in the queue would otherwise be left
    // out.
    flush();
    std::error_code ec;
    if (!std::filesystem::is_directory(*dir_, ec)) return out;
    // The listing is completed before any file is read, because readFile() can rename a damaged
    // file and so change the folder during the walk.
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    for (const auto& entry : std::filesystem::directory_iterator(*dir_, ec)) {
        if (auto key = keyOfFileName(entry.path().filename().string()))
            files.emplace_back(*key, entry.path());
    }
    if (ec) reportOnce("cannot list " + dir_->string() + ": " + ec.message());
    // Sorts by the decoded key's bytes, so "B" comes before "a".
    std::sort(files.begin(), files.end());
    for (const auto& [key, file] : files) {
        if (auto v = readFile(key, file)) out.emplace_back(key, std::move(*v));
    }
    return out;
}

namespace {
// Built on first use and destroyed at normal process exit, when the destructor writes out what is
// still queued.
SaveStore& processStore() {
    static SaveStore store;
    return store;
}
}  // namespace

SaveStore& saveStore() {
    return processStore();
}

// Resets the one store in place, so references to it stay valid. It is left unconfigured, and the
// caller must configure it again before use.
void SaveStore::resetForTests(const std::filesystem::path& dir) {
    SaveStore& s = processStore();
    s.reset();
    s.setDirectory(dir);
}

}  // namespace gloam
