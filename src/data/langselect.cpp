/*
 * Runs the language screen: start stores a default, sellang previews and stores a choice, and
 * confirm shows the headphone notice before the next scene loads. The preference is written at
 * each choice, so confirm has nothing left to save.
 */
#include "data/langselect.h"

#include "data/Language.h"
#include "data/SaveKeys.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "platform/Preferences.h"

namespace gloam {

void langselect::start() {
    preferences().setString(PrefKeys::Language, "English");
}

void langselect::sellang(int index) {
    if (index < 0 || index >= static_cast<int>(Language::ButtonOrder.size())) return;
    const std::string_view value = Language::ButtonOrder[static_cast<size_t>(index)];
    // The dereference relies on every ButtonOrder value also being in LookupOrder, which makes
    // textFor find a match. The value is passed directly because the preference is stored only at
    // the end.
    if (selecttxt) selecttxt->text = *Language::textFor(select, value);
    if (oktxt) oktxt->text = *Language::textFor(ok, value);
    if (hphontxt) hphontxt->text = *Language::textFor(hphon, value);
    preferences().setString(PrefKeys::Language, std::string(value));
}

void langselect::confirm() {
    startRoutine(startnext());
}

Routine langselect::startnext() {
    if (headphone) headphone->setActive(true);
    // Keeps the notice up for five seconds before the scene changes.
    co_await seconds(5.0f);
    World& w = world();
    w.scenes().loadScene(w.scenes().activeSceneIndex() + 1);
}

void langselect::reflect(Reflector<langselect>& r) {
    r.field("select", &langselect::select)
        .field("ok", &langselect::ok)
        .field("hphon", &langselect::hphon)
        .field("selecttxt", &langselect::selecttxt)
        .field("oktxt", &langselect::oktxt)
        .field("hphontxt", &langselect::hphontxt)
        .field("headphone", &langselect::headphone)
        .method("sellang", &langselect::sellang)
        .method("confirm", &langselect::confirm);
}

}  // namespace gloam
