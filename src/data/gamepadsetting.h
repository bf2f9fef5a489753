#pragma once
// The three rebindable gamepad keys, saved under "gamepad". Codes use the engine's numbering: button k of the
// first gamepad is 350 + k; 0 means no key.
#include <cstdint>

#include "engine/reflect/Reflect.h"

namespace gloam {

struct gamepadsetting {
    int32_t pause = 0;   // first run: 359 (button 9)
    int32_t action = 0;  // first run: 353 (button 3)
    int32_t jump = 0;    // first run: 352 (button 2)

    static void reflect(Reflector<gamepadsetting>& r) {
        r.field("pause", &gamepadsetting::pause)
            .field("action", &gamepadsetting::action)
            .field("jump", &gamepadsetting::jump);
    }
};

}  // namespace gloam
