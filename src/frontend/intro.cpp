#include "frontend/intro.h"

#include "data/SaveKeys.h"
#include "data/SceneIndex.h"
#include "engine/anim/Animation.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/ui/RawImage.h"
#include "platform/Adverts.h"
#include "platform/AdvertsSettings.h"
#include "platform/SaveStore.h"

namespace gloam {

void intro::awake() {
    // Once per run, before anything else touches the store; the password is a build setting.
    SaveStore& store = saveStore();
    if (!store.isConfigured())
        store.configure(SaveStoreSettings::fromSettings(world().assets().json("settings")));
}

void intro::start() {
    startRoutine(zerons());
}

// The next scene by whether a first run has happened. Asked a second into the splash, at the same frame in
// every run (replays stay exact): the save key, derived on a worker since the store was configured, is ready
// by then on any ordinary machine, and is waited for if not.
void intro::chooseNextScene() {
    if (saveStore().exists(SaveKeys::Ftime)) {
        opr = world().scenes().loadSceneAsync(SceneIndex::MainMenu);
        if (saveStore().loadBool(SaveKeys::Ads)) {
            // Test mode off, as the shipped game runs; the identifier is a build setting.
            placementService().initialize(advertsSettings().gameId, false);
            adService().initialize([] {});
        }
    } else {
        opr = world().scenes().loadSceneAsync(SceneIndex::Language);
    }
    opr->allowSceneActivation = false;
}

void intro::update() {
    if (Ligh && brighttext) Ligh->intensity = brighttext->enabled() ? 1.5f : 0.5f;
}

Routine intro::zerons() {
    co_await realSeconds(1.0f);
    chooseNextScene();
    if (auto* anim = node().getComponent<Animation>()) anim->play("flicker");
    if (brighttext)
        if (auto* source = brighttext->node().getComponent<AudioSource>()) source->playOneShot(add);
    co_await realSeconds(3.0f);
    startRoutine(nextlvl());
}

Routine intro::nextlvl() {
    co_await realSeconds(3.2f);
    if (opr) opr->allowSceneActivation = true;
}

void intro::reflect(Reflector<intro>& r) {
    r.field("brighttext", &intro::brighttext).field("add", &intro::add).field("Ligh", &intro::Ligh);
}

}  // namespace gloam
