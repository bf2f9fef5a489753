/*
 * Keeps string and integer preferences in memory as one JSON object and mirrors them to an XML
 * file. The file is read on first use; after that, getters answer from memory and each successful
 * store() rewrites the whole file. Getters go through valid(), which checks type, range and any
 * check registered with expect(), and turns a bad value into a default with a report. File and
 * value errors are logged, once per distinct message, and do not reach the caller as exceptions.
 */
#include "platform/Preferences.h"

#include "engine/core/Log.h"
#include "platform/AtomicFile.h"
#include "platform/DataPaths.h"
#include "platform/XmlSerializer.h"

namespace gloam {

namespace {
constexpr const char* kType = "preferences";
// 1 << 20 is 1 MiB. A longer file is treated as damaged: the length_error from reading it leads to
// the file being set aside.
constexpr std::size_t kMaxFileBytes = 1 << 20;
}  // namespace

void Preferences::setFile(std::filesystem::path file) {
    file_ = std::move(file);
    // The old values stay in memory until the next load() replaces them with those of the new
    // file.
    loaded_ = false;
    cleaned_ = false;
}

std::filesystem::path Preferences::file() {
    // The environment is consulted once, on first need; the path then stays until setFile() or a
    // reset changes it.
    if (!file_) file_ = DataPaths::fromEnvironment().preferencesFile;
    return *file_;
}

void Preferences::reportOnce(const std::string& message) {
    if (reported_.insert(message).second) logError("preferences: " + message);
}

// False only when no path can be worked out, and loaded_ then stays false so that the next call
// tries again. A missing or damaged file still counts as loaded, with no values.
bool Preferences::load() {
    if (loaded_) return true;
    std::filesystem::path path;
    try {
        path = file();
    } catch (const std::exception& e) {
        reportOnce(e.what());
        return false;
    }
    values_ = OrderedJson::object();
    // Set before reading, so a bad file is handled once and not on every access.
    loaded_ = true;
    std::string fault;
    try {
        std::optional<std::string> text = atomic_file::read(path, kMaxFileBytes);
        if (!text) return true;
        SavedValue v = XmlSerializer::read(*text);
        if (v.type != kType || !v.value.is_object()) {
            fault = "it holds a " + v.type + ", not preferences";
        } else {
            values_ = std::move(v.value);
            return true;
        }
    } catch (const SaveFormatError& e) {
        fault = e.what();
    } catch (const std::length_error& e) {
        // Has to precede the general handler, which would also catch it. Damaged content is set
        // aside below, while other read errors leave the file where it is.
        fault = e.what();
    } catch (const std::exception& e) {
        reportOnce("cannot read " + path.string() + ": " + e.what());
        return true;
    }
    try {
        auto aside = atomic_file::setAside(path);
        reportOnce(path.string() + " is unreadable (" + fault + "); set aside as " + aside.string() +
                   "; starting with no preferences");
    } catch (const std::exception& e) {
        reportOnce(path.string() + " is unreadable (" + fault + ") and could not be set aside (" + e.what() +
                   ")");
    }
    return true;
}

bool Preferences::store(const std::string& key, OrderedJson value) {
    load();
    // Memory changes before the file does, so getters return the new value even when saving fails
    // and this returns false.
    values_[key] = std::move(value);
    if (!unwritable_.empty()) return false;
    try {
        std::filesystem::path path = file();
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        if (!cleaned_) {
            // What a write killed before its rename left behind; none of ours is in flight yet.
            atomic_file::removeTemporaries(path.has_parent_path() ? path.parent_path() : ".");
            cleaned_ = true;
        }
        atomic_file::write(path, XmlSerializer::write(SavedValue{kType, values_}));
    } catch (const std::exception& e) {
        reportOnce("cannot save \"" + key + "\": " + e.what());
        return false;
    }
    return true;
}

// One check per key; a later one replaces the earlier. It returns "" to accept a value or the
// reason to refuse it, and runs when the value is read, not when it is stored.
void Preferences::expect(const std::string& key, Check check) {
    checks_[key] = std::move(check);
}

namespace {
// A dump that cannot throw: invalid UTF-8 shows as replacement characters.
std::string shown(const OrderedJson& v) {
    return v.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// dump() in its default strict mode throws on invalid UTF-8, which makes it the test here.
bool isValidText(const std::string& s) {
    try {
        (void)OrderedJson(s).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

bool fitsInt32(const OrderedJson& v) {
    // Unsigned is tested first because is_number_integer() is true for it as well, and a huge
    // unsigned value read as signed could turn negative. 3000000000 is refused, and so is 2.0,
    // being a float.
    return v.is_number_unsigned()  ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
           : v.is_number_integer() ? v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX
                                   : false;
}
}  // namespace

// The result points into values_, so it must be used before the next store or reload; the getters
// copy from it at once. A kind other than "string" is checked as an integer.
const OrderedJson* Preferences::valid(const std::string& key, const char* kind,
                                      const std::string& unsetText) {
    // contains() comes first because operator[] would insert a null for an unknown key.
    if (!load() || !values_.contains(key)) return nullptr;
    const OrderedJson& v = values_[key];
    std::string fault;
    if (std::string_view(kind) == "string") {
        if (!v.is_string())
            fault = "holds " + std::string(v.type_name()) + ", not a string";
        else if (!isValidText(v.get<std::string>()))
            fault = "is not valid UTF-8 text";
    } else if (!fitsInt32(v)) {
        fault = "holds " + shown(v) + ", not a 32-bit integer";
    }
    if (fault.empty()) {
        // Runs only once the type has passed, so a check can read the value without testing its
        // type.
        if (auto check = checks_.find(key); check != checks_.end()) {
            if (std::string why = check->second(v); !why.empty()) fault = "holds " + shown(v) + ", " + why;
        }
    }
    if (fault.empty()) return &v;
    // The stored value is left as it is; only the answer falls back to the default.
    reportOnce("\"" + key + "\" " + fault + "; it reads as " + unsetText);
    return nullptr;
}

std::string Preferences::getString(const std::string& key) {
    const OrderedJson* v = valid(key, "string", "\"\"");
    return v ? v->get<std::string>() : std::string();
}

std::int32_t Preferences::getInt(const std::string& key) {
    const OrderedJson* v = valid(key, "int", "0");
    // The narrowing loses nothing, as valid() has already confirmed the 32-bit range.
    return v ? static_cast<std::int32_t>(v->get<std::int64_t>()) : 0;
}

bool Preferences::setString(const std::string& key, const std::string& value) {
    return store(key, value);
}

bool Preferences::setInt(const std::string& key, std::int32_t value) {
    return store(key, value);
}

namespace {
Preferences& processPreferences() {
    static Preferences prefs;
    return prefs;
}
}  // namespace

Preferences& preferences() {
    return processPreferences();
}

// Resets the shared object in place, so references from preferences() stay valid. Checks
// registered with expect() are kept.
void Preferences::resetForTests(const std::filesystem::path& file) {
    Preferences& p = processPreferences();
    p.file_ = file;
    p.loaded_ = false;
    p.cleaned_ = false;
    p.values_ = OrderedJson::object();
    p.reported_.clear();
    p.unwritable_.clear();
}

}  // namespace gloam
