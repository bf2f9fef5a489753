/*
 * Stores the player's choice for the on-screen controls and decides from it whether they show.
 * Saving also raises a counter, which lets a reader compare counts and reload only when they
 * differ. The settings cycle and the visibility test are plain functions of their arguments.
 */
#include "data/onscreenControls.h"

#include "data/SaveKeys.h"
#include "engine/input/Input.h"
#include "platform/SaveStore.h"

namespace gloam {

namespace {
uint64_t changes = 0;
}  // namespace

OnscreenControls loadOnscreenControls() {
    // Only 1 and 2 are matched; 0 and any other number fall through to automatic.
    const int32_t v = saveStore().loadInt(SaveKeys::Onscreen);
    if (v == static_cast<int32_t>(OnscreenControls::always)) return OnscreenControls::always;
    if (v == static_cast<int32_t>(OnscreenControls::never)) return OnscreenControls::never;
    return OnscreenControls::automatic;
}

void saveOnscreenControls(OnscreenControls mode) {
    saveStore().save(SaveKeys::Onscreen, static_cast<int32_t>(mode));
    // Raised after the save, so whoever sees the new count also loads the new value.
    ++changes;
}

uint64_t onscreenControlsChanges() {
    return changes;
}

bool onscreenControlsShown(OnscreenControls mode, const Input& input) {
    switch (mode) {
        case OnscreenControls::always:
            return true;
        case OnscreenControls::never:
            return false;
        case OnscreenControls::automatic:
            break;
    }
    // Reached only for automatic: either a touch already seen or a touch screen is enough.
    return input.touchSeen() || input.hasTouchScreen();
}

OnscreenControls nextOnscreenControls(OnscreenControls mode) {
    switch (mode) {
        case OnscreenControls::automatic:
            return OnscreenControls::always;
        case OnscreenControls::always:
            return OnscreenControls::never;
        case OnscreenControls::never:
            break;
    }
    return OnscreenControls::automatic;
}

}  // namespace gloam
