/*
 * Keeps no copy of the choice in the component: cycle() loads it, saves the next one and calls
 * refresh(), which loads it again to write the label. The save must therefore come before the
 * refresh, or the label would show the old choice.
 */
#include "frontend/onscreenOption.h"

#include "data/Language.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace gloam {

namespace {
std::string current(const Names& n) {
    return Language::currentText(n).value_or(n.English);
}
}  // namespace

void onscreenOption::reflect(Reflector<onscreenOption>& r) {
    r.field("label", &onscreenOption::label)
        .field("caption", &onscreenOption::caption)
        .field("automatic", &onscreenOption::automatic)
        .field("always", &onscreenOption::always)
        .field("never", &onscreenOption::never)
        .method("cycle", &onscreenOption::cycle)
        .method("refresh", &onscreenOption::refresh);
}

std::string onscreenOption::labelFor(OnscreenControls mode) const {
    // Any mode other than always or never reads as automatic.
    const Names& choice = mode == OnscreenControls::always  ? always
                          : mode == OnscreenControls::never ? never
                                                            : automatic;
    return current(caption) + ": " + current(choice);
}

void onscreenOption::start() {
    // The flag keeps a repeated start() from adding a second listener, which would move two
    // choices per press.
    if (auto* button = node().getComponent<Button>(); button && !listening_) {
        listening_ = true;
        Ref<onscreenOption> self(this);
        // The listener checks self, so a press after this component is gone does nothing.
        button->onClick.addListener([self](const MethodArg&) {
            if (self) self->cycle();
        });
    }
    refresh();
}

void onscreenOption::refresh() {
    if (label) label->text = labelFor(loadOnscreenControls());
}

void onscreenOption::cycle() {
    saveOnscreenControls(nextOnscreenControls(loadOnscreenControls()));
    refresh();
}

}  // namespace gloam
