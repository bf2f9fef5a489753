/*
 * Turns the "adverts" section of the settings into a checked struct and keeps one shared copy for
 * the program. The copy is filled either by the first advertsSettings() call or by
 * configureAdverts(), whichever comes first, and both reseed the local provider so its draws
 * follow the seed in use.
 */
#include "platform/AdvertsSettings.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "platform/AdvertsLocalProvider.h"

namespace gloam {

namespace {

// An empty optional means nothing has been loaded or configured yet, which is what triggers the
// one-time read.
std::optional<AdvertsSettings>& current() {
    static std::optional<AdvertsSettings> s;
    return s;
}

void readString(const nlohmann::json& j, const char* key, std::string& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_string())
        throw std::invalid_argument(std::string("settings \"adverts\".\"") + key + "\" must be a string");
    out = j[key].get<std::string>();
}

// Also used for fillRate, with max 1. A value of 1.5 there gives "must be a number from 0 to 1,
// not 1.5", while an infinite max gives "from 0 up".
void readSeconds(const nlohmann::json& j, const char* key, float& out, float max = INFINITY) {
    if (!j.contains(key)) return;
    const nlohmann::json& v = j[key];
    // The type test must come first, since get<double>() on a string would throw the JSON
    // library's own error instead of this message.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > max)
        throw std::invalid_argument(
            std::string("settings \"adverts\".\"") + key + "\" must be a number from 0" +
            (std::isfinite(max) ? " to " + std::to_string(int(max)) : " up") + ", not " + v.dump());
    out = v.get<float>();
}

}  // namespace

// Starts from the defaults and overwrites only the entries present. The first bad entry throws, so
// a caller never receives a half-read struct.
AdvertsSettings AdvertsSettings::fromSettings(const nlohmann::json& settings) {
    AdvertsSettings s;
    if (!settings.is_object() || !settings.contains("adverts")) return s;
    const nlohmann::json& j = settings["adverts"];
    if (!j.is_object()) throw std::invalid_argument("settings \"adverts\" must be an object");
    readString(j, "interstitialUnit", s.interstitialUnit);
    readString(j, "bannerUnit", s.bannerUnit);
    readString(j, "rewardedUnit", s.rewardedUnit);
    readString(j, "gameId", s.gameId);
    if (j.contains("testMode")) {
        if (!j["testMode"].is_boolean())
            throw std::invalid_argument("settings \"adverts\".\"testMode\" must be true or false");
        s.testMode = j["testMode"].get<bool>();
    }
    readSeconds(j, "fillRate", s.fillRate, 1.0f);
    readSeconds(j, "loadDelaySeconds", s.loadDelaySeconds);
    readSeconds(j, "showSeconds", s.showSeconds);
    readSeconds(j, "closeDelaySeconds", s.closeDelaySeconds);
    if (j.contains("seed")) {
        // Rejects -1 and also 1.0, which the parser stores as a floating-point number.
        if (!j["seed"].is_number_unsigned())
            throw std::invalid_argument("settings \"adverts\".\"seed\" must be a whole number from 0 up");
        s.seed = j["seed"].get<uint64_t>();
    }
    return s;
}

const AdvertsSettings& advertsSettings() {
    std::optional<AdvertsSettings>& s = current();
    if (!s) {
        // Defaults go in before the read. If it throws, the assignment below never happens and
        // they stay; with no current world they stay too, and later calls don't try again.
        s = AdvertsSettings{};
        if (World* w = World::current()) {
            try {
                s = AdvertsSettings::fromSettings(w->assets().json("settings"));
            } catch (const std::exception& e) {
                logError(std::string("adverts: ") + e.what() + "; using the default advert settings");
            }
        }
        localAdverts().reseed(s->seed);
    }
    return *s;
}

void configureAdverts(const AdvertsSettings& settings) {
    // Once set, the settings file is no longer consulted. References returned earlier by
    // advertsSettings() see the new values, because the stored object is assigned in place.
    current() = settings;
    localAdverts().reseed(settings.seed);
}

}  // namespace gloam
