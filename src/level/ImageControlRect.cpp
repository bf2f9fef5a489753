/*
 * Puts saved layouts on the on-screen controls by wrapping an image in an ImageControlRect and
 * applying the stored record through it. The image is tested before the store, so an unset one
 * logs no warning.
 */
#include "level/ImageControlRect.h"

#include <string>

#include "data/SaveKeys.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "platform/SaveStore.h"

namespace gloam {

ImageControlRect::ImageControlRect(Image* image) : control_(image) {}

namespace {
bool savedLayout(const char* key) {
    if (saveStore().exists(key)) return true;
    logWarning(std::string("no saved layout \"") + key + "\": the on-screen control keeps its default");
    return false;
}
}  // namespace

void applySavedLayout(const char* key, Image* control) {
    if (!control || !savedLayout(key)) return;
    ImageControlRect rect(control);
    applyBtnset(saveStore().load<btnset>(key), rect);
}

void applySavedStickLayout(Image* stick, Image* knob) {
    if (!stick || !savedLayout(SaveKeys::Stick)) return;
    ImageControlRect frame(stick);
    // An unset knob still gets a wrapper, which ignores writes, so the frame is laid out without
    // it.
    ImageControlRect inner(knob);
    applyStickBtnset(saveStore().load<btnset>(SaveKeys::Stick), frame, inner);
}

}  // namespace gloam
