/*
 * Wraps one JSON value together with its file name and location, and turns any mismatch into a
 * LoadError that names both. The typed getters look a key up through has() or value(), check its
 * kind, and send numbers through toNumber() for the range check. object() and objects() hand out
 * child readers with a longer path, so errors deep in a file still point to the exact entry.
 * Readers refer to the JSON without copying it and hold no other state, so keys can be read in any
 * order.
 */
#include "engine/audio/JsonReader.h"

#include <cmath>
#include <sstream>

#include "engine/reflect/Codec.h"
#include "engine/reflect/LoadContext.h"

namespace gloam {

namespace {
// Stream formatting keeps messages short: 0.5 prints as 0.5, where std::to_string would give
// 0.500000.
std::string describe(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

JsonReader::JsonReader(const nlohmann::json& j, std::string file, std::string path)
    : j_(j), file_(std::move(file)), path_(std::move(path)) {}

// An empty key names the reader's own value; at the root that leaves just the file name.
std::string JsonReader::where(std::string_view key) const {
    std::string at = path_;
    if (!key.empty()) {
        if (!at.empty()) at += '.';
        at += key;
    }
    return at.empty() ? file_ : file_ + ": " + at;
}

void JsonReader::fail(std::string_view key, const std::string& message) const {
    throw LoadError(where(key) + ": " + message);
}

// Meant for the whole set of keys an object may hold, since one left out of the list is rejected
// even if another getter reads it. The message lists the accepted keys so a typo is easy to
// correct.
void JsonReader::allowOnly(std::initializer_list<std::string_view> keys) const {
    if (!j_.is_object()) fail({}, std::string("expected an object, got ") + jsonKindName(j_));
    for (auto& [k, v] : j_.items()) {
        if (k == "//") continue;
        bool known = false;
        for (std::string_view allowed : keys) known = known || k == allowed;
        if (!known) {
            std::string list;
            for (std::string_view allowed : keys) list += (list.empty() ? "" : ", ") + std::string(allowed);
            fail({}, "unknown key \"" + k + "\" (known: " + list + ")");
        }
    }
}

// A key holding null counts as present, so the getters report a wrong kind instead of using the
// fallback.
bool JsonReader::has(std::string_view key) const {
    return j_.is_object() && j_.contains(key);
}

// Lookup for keys that must exist. On a value that is not an object find() also gives end(), so
// that too is reported as missing.
const nlohmann::json& JsonReader::value(std::string_view key) const {
    auto it = j_.find(key);
    if (it == j_.end()) fail(key, "missing");
    return *it;
}

// Both bounds are inclusive, and whole numbers are accepted as well as fractions. The key serves
// only for the message, which lets list entries share the key of their list.
double JsonReader::toNumber(const nlohmann::json& v, std::string_view key, double min, double max) const {
    if (!v.is_number()) fail(key, std::string("expected a number, got ") + jsonKindName(v));
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < min || d > max)
        fail(key, describe(d) + " is out of range " + describe(min) + " .. " + describe(max));
    return d;
}

double JsonReader::number(std::string_view key, double fallback, double min, double max) const {
    return has(key) ? toNumber(value(key), key, min, max) : fallback;
}

double JsonReader::requiredNumber(std::string_view key, double min, double max) const {
    return toNumber(value(key), key, min, max);
}

int JsonReader::integer(std::string_view key, int fallback, int min, int max) const {
    if (!has(key)) return fallback;
    const nlohmann::json& v = value(key);
    // Goes by how the number is written: 3 passes, 3.0 is refused.
    if (!v.is_number_integer()) fail(key, std::string("expected a whole number, got ") + v.dump());
    // The range check runs on the double before the cast, so a huge number fails with a message
    // instead of overflowing int.
    return static_cast<int>(toNumber(v, key, min, max));
}

bool JsonReader::boolean(std::string_view key, bool fallback) const {
    if (!has(key)) return fallback;
    const nlohmann::json& v = value(key);
    if (!v.is_boolean()) fail(key, std::string("expected true or false, got ") + jsonKindName(v));
    return v.get<bool>();
}

std::string JsonReader::string(std::string_view key, const std::string& fallback) const {
    if (!has(key)) return fallback;
    const nlohmann::json& v = value(key);
    if (!v.is_string()) fail(key, std::string("expected a string, got ") + jsonKindName(v));
    return v.get<std::string>();
}

std::string JsonReader::choice(std::string_view key, std::string_view fallback,
                               std::initializer_list<std::string_view> choices) const {
    // The fallback is matched against choices like any other value, so it must be one of them or
    // an absent key fails.
    const std::string s = string(key, std::string(fallback));
    std::string list;
    for (std::string_view c : choices) {
        if (s == c) return s;
        // The list is complete only when nothing matched, which is the only time it is used.
        list += (list.empty() ? "" : ", ") + std::string(c);
    }
    fail(key, "\"" + s + "\" is not one of " + list);
}

// A single number gives a range of zero width: 0.2 becomes {0.2, 0.2}. A pair comes back in file
// order, with each end checked on its own against min and max.
std::pair<double, double> JsonReader::range(std::string_view key, double fallback, double min,
                                            double max) const {
    if (!has(key)) return {fallback, fallback};
    const nlohmann::json& v = value(key);
    if (v.is_array()) {
        if (v.size() != 2) fail(key, "expected a number or [from, to]");
        return {toNumber(v[0], key, min, max), toNumber(v[1], key, min, max)};
    }
    const double d = toNumber(v, key, min, max);
    return {d, d};
}

// There is no fallback: an absent key fails in value(), and a list of any other length is refused.
std::vector<double> JsonReader::numbers(std::string_view key, size_t n, double min, double max) const {
    const nlohmann::json& v = value(key);
    if (!v.is_array() || v.size() != n)
        fail(key, "expected a list of " + std::to_string(n) + " numbers, got " + v.dump());
    std::vector<double> out;
    for (const auto& e : v) out.push_back(toNumber(e, key, min, max));
    return out;
}

std::vector<float> JsonReader::color(std::string_view key) const {
    return toColor(value(key), key);
}

// Each entry may use either colour notation, and every result has four components.
std::vector<std::vector<float>> JsonReader::colors(std::string_view key, size_t min) const {
    const nlohmann::json& v = value(key);
    if (!v.is_array() || v.size() < min)
        fail(key, "expected a list of at least " + std::to_string(min) + " colours, got " + v.dump());
    std::vector<std::vector<float>> out;
    for (const auto& e : v) out.push_back(toColor(e, key));
    return out;
}

std::vector<float> JsonReader::toColor(const nlohmann::json& v, std::string_view key) const {
    std::vector<float> c;
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // Checking length and digits first means std::stoi below sees just two hex digits at a
        // time and cannot throw its own exception without file and key.
        const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) fail(key, "\"" + s + "\" is not a colour (#rrggbb or #rrggbbaa)");
        // For "#ff8000" the pairs ff, 80 and 00 give 1, about 0.502 and 0.
        for (size_t i = 1; i < s.size(); i += 2) c.push_back(std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f);
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        for (const auto& e : v) c.push_back(static_cast<float>(toNumber(e, key, 0, 1)));
    } else {
        fail(key, "expected a colour (#rrggbb or [r, g, b]), got " + v.dump());
    }
    // Without a given alpha the colour is opaque, so callers can count on four components.
    if (c.size() == 3) c.push_back(1.0f);
    return c;
}

// The child refers into the same JSON document, so it too is valid only as long as that document
// lives.
JsonReader JsonReader::object(std::string_view key) const {
    const nlohmann::json& v = value(key);
    if (!v.is_object()) fail(key, std::string("expected an object, got ") + jsonKindName(v));
    return JsonReader(v, file_, path_.empty() ? std::string(key) : path_ + "." + std::string(key));
}

std::vector<JsonReader> JsonReader::objects(std::string_view key, size_t min) const {
    const nlohmann::json& v = value(key);
    if (!v.is_array()) fail(key, std::string("expected a list, got ") + jsonKindName(v));
    if (v.size() < min) fail(key, "needs at least " + std::to_string(min) + " entries");
    std::vector<JsonReader> out;
    const std::string base = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    for (size_t i = 0; i < v.size(); ++i) {
        // The entry's reader is made before its kind is checked so that the error carries the
        // index, as in "layers[2]".
        JsonReader r(v[i], file_, base + "[" + std::to_string(i) + "]");
        if (!v[i].is_object()) r.fail({}, std::string("expected an object, got ") + jsonKindName(v[i]));
        out.push_back(r);
    }
    return out;
}

}  // namespace gloam
