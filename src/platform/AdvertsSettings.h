#pragma once
// The advertising part of assets/settings.json: the services' identifiers and the local provider's behaviour.
//
//   "adverts": {
//     "interstitialUnit": "local-interstitial",  // first service: interstitial unit identifier
//     "bannerUnit": "local-banner",              // first service: banner unit identifier
//     "rewardedUnit": "local-rewarded",          // first service: rewarded unit identifier
//     "gameId": "local-game",                    // second service: game identifier
//     "testMode": false,                         // second service: test adverts
//     "fillRate": 1.0,           // share of load requests that get an advert, 0..1
//     "loadDelaySeconds": 1.0,   // real seconds from a load request to loaded (or failed)
//     "showSeconds": 5.0,        // real seconds a full-screen advert runs; watched to the end after this
//     "closeDelaySeconds": 2.0,  // real seconds before its close button appears
//     "seed": 1                  // the fill draws' own generator, so adverts never shift the game's draws
//   }
// Every entry is optional; the section itself may be missing (all defaults).
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace gloam {

struct AdvertsSettings {
    std::string interstitialUnit = "local-interstitial";  // identifiers are build settings, never code
    std::string bannerUnit = "local-banner";
    std::string rewardedUnit = "local-rewarded";
    std::string gameId = "local-game";
    bool testMode = false;
    float fillRate = 1.0f;           // 0..1; 0 makes every load fail (tests of "no advert ready")
    float loadDelaySeconds = 1.0f;   // >= 0, real time
    float showSeconds = 5.0f;        // >= 0, real time
    float closeDelaySeconds = 2.0f;  // >= 0, real time; above showSeconds the close button never shows
    uint64_t seed = 1;

    // Reads settings["adverts"]; throws std::invalid_argument naming the entry that is wrong.
    static AdvertsSettings fromSettings(const nlohmann::json& settings);
};

// The settings in use. Until configureAdverts is called they are read once from the current world's
// assets/settings.json (a bad section is reported and the defaults are used).
const AdvertsSettings& advertsSettings();
void configureAdverts(const AdvertsSettings& settings);

}  // namespace gloam
