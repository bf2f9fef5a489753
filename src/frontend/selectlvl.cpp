/*
 * Shows which levels are open, remembers the one picked and loads it. awake() reads the saved
 * progress and fills or locks the labels; selectlevel() only records the choice and shows its
 * background, and nextlvl() writes that choice to the preferences and loads its scene. tochapter()
 * and chapter() show and hide main, while tomainmenu() leaves through a timed fade.
 */
#include "frontend/selectlvl.h"

#include "data/SaveKeys.h"
#include "data/SceneIndex.h"
#include "engine/anim/Animator.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/Preferences.h"
#include "platform/SaveStore.h"

namespace gloam {

namespace {
// What a locked level's button shows instead of its name, in every language.
constexpr const char* kLockedLabel = "?????";
// A locked level's button image: darkened, fully opaque.
constexpr Color kLockedColor{0.2f, 0.2f, 0.2f, 1.0f};
}  // namespace

void selectlvl::awake() {
    unlocked = saveStore().loadInt(SaveKeys::Lvls);
    preferences().setInt(PrefKeys::Curlvl, 0);
    for (size_t i = 0; i < translations.size(); ++i) {
        // The type is qualified because the member translations hides it inside this class.
        const gloam::translations& t = translations[i];
        // unlocked is the highest open index, not a count: at 2, entries 0, 1 and 2 are open and 3
        // onward are locked.
        if (static_cast<int32_t>(i) > unlocked) {
            if (!t.text) continue;
            t.text->text = kLockedLabel;
            // The label sits on (or under) its button and the button's image: both are found upwards.
            if (auto* button = t.text->node().getComponentInParent<Button>()) button->interactable = false;
            if (auto* image = t.text->node().getComponentInParent<Image>()) image->color = kLockedColor;
        } else {
            t.set();
        }
    }
    selectlevl.set();
    selectchapter.set();
    chapter1.set();
}

void selectlvl::click() {
    if (ads) ads->play();
}

// The argument makes no difference: any chapter hides main.
void selectlvl::chapter(int) {
    click();
    if (main) main->setActive(false);
}

void selectlvl::tochapter() {
    if (main) main->setActive(true);
    click();
}

void selectlvl::selectlevel(int index) {
    if (index < 0) return;
    // An index past the end of bgs keeps the background as it is, but the level is still selected.
    if (bg && static_cast<size_t>(index) < bgs.size()) bg->texture = bgs[static_cast<size_t>(index)];
    cur = index;
    click();
    if (next) next->setActive(true);
}

void selectlvl::nextlvl() {
    click();
    // Written before the load, so the preference already holds the chosen index when the level
    // scene starts.
    preferences().setInt(PrefKeys::Curlvl, cur);
    world().scenes().loadScene(SceneIndex::level(cur));
}

void selectlvl::tomainmenu() {
    click();
    startRoutine(fadeout());
}

Routine selectlvl::fadeout() {
    if (fade) {
        fade->setActive(true);
        if (auto* anim = fade->getComponent<Animator>()) anim->play("Fade In");
    }
    // The wait runs even without a fade node, so the main menu loads two seconds after the press
    // either way.
    co_await seconds(2.0f);
    world().scenes().loadScene(SceneIndex::MainMenu);
}

void selectlvl::reflect(Reflector<selectlvl>& r) {
    r.field("translations", &selectlvl::translations)
        .field("bg", &selectlvl::bg)
        .field("bgs", &selectlvl::bgs)
        .field("ads", &selectlvl::ads)
        .field("selectlevl", &selectlvl::selectlevl)
        .field("selectchapter", &selectlvl::selectchapter)
        .field("chapter1", &selectlvl::chapter1)
        .field("main", &selectlvl::main)
        .field("next", &selectlvl::next)
        .field("fade", &selectlvl::fade)
        .method("chapter", &selectlvl::chapter)
        .method("tochapter", &selectlvl::tochapter)
        .method("selectlevel", &selectlvl::selectlevel)
        .method("nextlvl", &selectlvl::nextlvl)
        .method("tomainmenu", &selectlvl::tomainmenu);
}

}  // namespace gloam
