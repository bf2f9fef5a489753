#pragma once
// The player's options and coin balance, saved under "setting". No defaults in code: the first value is the
// main menu's `defaultSetting`, saved by the first-run initialisation.
#include <cstdint>

#include "engine/reflect/Reflect.h"

namespace gloam {

struct settings {
    bool sound = false;      // all game audio on (listener volume 1) or off (0)
    bool vibration = false;  // the device vibrates when the character dies
    bool vfx = false;        // high effects detail (bloom iterations, depth-of-field mode)
    bool fog = false;        // scene fog allowed
    int32_t quality = 0;  // quality-level index as chosen in the settings drop-down; above 1 counts as high
    int32_t coins = 0;    // the player's coin balance

    static void reflect(Reflector<settings>& r) {
        r.field("sound", &settings::sound)
            .field("vibration", &settings::vibration)
            .field("vfx", &settings::vfx)
            .field("fog", &settings::fog)
            .field("quality", &settings::quality)
            .field("coins", &settings::coins);
    }
};

}  // namespace gloam
