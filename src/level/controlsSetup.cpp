/*
 * Drives one level attempt from saved state to a scene change. awake() draws the advert lot and
 * requests adverts early, start() copies the saved price and settings into members, and update()
 * keeps the touch controls and interruption pause current. Deaths and finishes both run through
 * gamovr(), which waits, freezes the game, then opens a panel whose buttons reach the restart,
 * exit and next-level methods. Those methods pass the checkpoint and price on to the next scene
 * through the save store, so what they write or leave alone decides how the next attempt starts.
 */
#include "level/controlsSetup.h"

#include <string>

#include "data/SaveKeys.h"
#include "data/SceneIndex.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/ImageControlRect.h"
#include "platform/Adverts.h"
#include "platform/AdvertsSettings.h"
#include "platform/Device.h"
#include "platform/Preferences.h"
#include "platform/SaveStore.h"

namespace gloam {

namespace {

std::string coinText(int32_t coins) {
    return std::to_string(coins) + "x";
}

}  // namespace

// Defined here because the header only forward-declares the two advert classes, and their
// unique_ptr members need the complete types to be destroyed.
controlsSetup::controlsSetup() = default;
controlsSetup::~controlsSetup() = default;

void controlsSetup::reflect(Reflector<controlsSetup>& r) {
    r.field("jumpbtn", &controlsSetup::jumpbtn)
        .field("actbtn", &controlsSetup::actbtn)
        .field("pausebtn", &controlsSetup::pausebtn)
        .field("joystick", &controlsSetup::joystick)
        .field("joystickinside", &controlsSetup::joystickinside)
        .field("chk", &controlsSetup::chk)
        .field("pausemenu", &controlsSetup::pausemenu)
        .field("gameover", &controlsSetup::gameover)
        .field("lvlcomp", &controlsSetup::lvlcomp)
        .field("ncoin", &controlsSetup::ncoin)
        .field("store", &controlsSetup::store)
        .field("imgg", &controlsSetup::imgg)
        .field("curcoins", &controlsSetup::curcoins)
        .field("coinsneeded", &controlsSetup::coinsneeded)
        .field("curcoins1", &controlsSetup::curcoins1)
        .field("coinsinc", &controlsSetup::coinsinc)
        .state("gamover", &controlsSetup::gamover)
        .state("coinsforrestart", &controlsSetup::coinsforrestart)
        .state("temp", &controlsSetup::temp)
        .state("showad", &controlsSetup::showad)
        .method("pausemenuset", &controlsSetup::pausemenuset)
        .method("gameOverr", &controlsSetup::gameOverr)
        .method("lvlcomplete", &controlsSetup::lvlcomplete)
        .method("restartfromchkpoint", &controlsSetup::restartfromchkpoint)
        .method("restartlvl", &controlsSetup::restartlvl)
        .method("exit", &controlsSetup::exit)
        .method("continuenextlvl", &controlsSetup::continuenextlvl)
        .method("yes", &controlsSetup::yes)
        .method("no", &controlsSetup::no)
        .method("refreshcoins", &controlsSetup::refreshcoins);
}

// Read from the save on each call, so a change counts during the level. Adverts switched on after
// awake() leave ad and banner null, hence the pointer checks beside it.
bool controlsSetup::adsOn() {
    return saveStore().loadBool(SaveKeys::Ads);
}

void controlsSetup::awake() {
    // Draws 0, 1 or 2, so about one scene in three requests no interstitial.
    showad = world().random().range(0, 3);
    const bool ads = adsOn();
    if (showad != 0 && ads) {
        placementService().load(InterstitialPlacement);
        ad = adService().createInterstitial(advertsSettings().interstitialUnit);
        ad->load();
    }
    if (ads) {
        banner = adService().createBanner(advertsSettings().bannerUnit, AdSize::Banner, AdPosition::Bottom);
        banner->load();
        banner->hide();
    }
}

void controlsSetup::start() {
    // An end panel or an open pause menu may have left the time scale at 0 before this scene was
    // loaded.
    world().time().setTimeScale(1);
    coinsforrestart = saveStore().loadInt(SaveKeys::Curcoins);
    temp = saveStore().load<settings>(SaveKeys::Setting);
    setText(curcoins, coinText(temp.coins));
    applySavedLayout(SaveKeys::Jumpbtn, jumpbtn.get());
    applySavedLayout(SaveKeys::Actbtn, actbtn.get());
    applySavedLayout(SaveKeys::Pausebtn, pausebtn.get());
    applySavedStickLayout(joystick.get(), joystickinside.get());
    onscreen_ = loadOnscreenControls();
    onscreenChanges_ = onscreenControlsChanges();
    showOnscreenControls();
}

void controlsSetup::showOnscreenControls() {
    // The saved choice is read again only when the change counter has moved; whether the controls
    // show is still worked out every frame, because it also depends on the input state.
    if (onscreenChanges_ != onscreenControlsChanges()) {
        onscreen_ = loadOnscreenControls();
        onscreenChanges_ = onscreenControlsChanges();
    }
    const bool shown = onscreenControlsShown(onscreen_, world().input());
    for (const Ref<Image>& control : {jumpbtn, actbtn, joystick})
        if (control && control->node().activeSelf() != shown) control->node().setActive(shown);
}

void controlsSetup::update() {
    showOnscreenControls();
    const AppEvents& app = appEvents(world());
    if (app.focusLost || app.gamepadDisconnected) pauseOnInterruption();
}

void controlsSetup::pauseOnInterruption() {
    // pausemenuset() is a toggle, so calling it with the menu open would close it and resume the
    // game.
    if (!pausemenu || pausemenu->activeSelf()) return;
    // Closing a pause menu opened over an end panel would set the time scale back to 1 behind that
    // panel.
    if ((gameover && gameover->activeSelf()) || (lvlcomp && lvlcomp->activeSelf())) return;
    pausemenuset();
}

void controlsSetup::pausemenuset() {
    if (!pausemenu) return;
    const bool ads = adsOn();
    if (pausemenu->activeSelf()) {
        pausemenu->setActive(false);
        world().time().setTimeScale(1);
        if (ads && banner) banner->hide();
    } else {
        pausemenu->setActive(true);
        world().time().setTimeScale(0);
        if (ads && banner) banner->show();
    }
}

// The vibration comes before the guard so that later deaths are felt too, while the panel sequence
// starts once.
void controlsSetup::gameOverr(float t) {
    if (temp.vibration) device().vibrate();
    if (gamover) return;
    setText(curcoins1, coinText(temp.coins));
    startRoutine(gamovr(0, t));
    setText(coinsneeded, coinText(coinsforrestart));
    gamover = true;
}

void controlsSetup::lvlcomplete(float t) {
    // Once per scene: walking out of the finish and back in during the delay must not pay the reward twice.
    if (completing_) return;
    completing_ = true;
    startRoutine(gamovr(1, t));
}

// The shared end sequence: x is 0 for a game over and 1 for a completed level, and tim is the
// delay in game seconds, which a pause therefore holds up.
Routine controlsSetup::gamovr(int x, float tim) {
    co_await seconds(tim);
    if (x == 0 && showad != 0 && adsOn()) {
        const bool adReady = ad && ad->isLoaded();
        const bool placementReady = placementService().isReady(InterstitialPlacement);
        // A coin toss picks which of the two advert sources goes first; the other is the fallback,
        // and with neither ready the panel simply opens without an advert.
        if (world().random().range(0, 2) == 1) {
            if (placementReady)
                placementService().show(InterstitialPlacement);
            else if (adReady)
                ad->show();
        } else {
            if (adReady)
                ad->show();
            else if (placementReady)
                placementService().show(InterstitialPlacement);
        }
    }
    // Set after the wait, since a frozen game clock would never finish it.
    world().time().setTimeScale(0);
    if (x == 1) {
        saveStore().save(SaveKeys::Canchkpnt, false);
        saveStore().save(SaveKeys::Curchkpnt, int32_t{-1});
        const int32_t lvls = saveStore().loadInt(SaveKeys::Lvls);
        // Only finishing the newest unlocked level unlocks another: with Lvls at 4, finishing
        // level 4 stores 5, while replaying level 2 leaves 4.
        if (lvls == preferences().getInt(PrefKeys::Curlvl)) saveStore().save(SaveKeys::Lvls, lvls + 1);
        // The upper bound is exclusive, as in the draw for showad, so the reward is 10 or 20.
        const int32_t reward = 10 * world().random().range(1, 3);
        setText(coinsinc, std::to_string(reward));
        temp.coins += reward;
        setText(curcoins, coinText(temp.coins));
        saveStore().save(SaveKeys::Setting, temp);
        if (lvlcomp) lvlcomp->setActive(true);
        logEvent("complete", std::to_string(reward));
    } else {
        if (gameover) gameover->setActive(true);
        // A negative number means that no checkpoint was reached, so the restart button is
        // disabled.
        if (saveStore().loadInt(SaveKeys::Curchkpnt) < 0) {
            if (chk) chk->interactable = false;
            if (imgg) imgg->setActive(false);
        }
        logEvent("gameover", std::to_string(coinsforrestart));
    }
}

// Curchkpnt is left as saved, unlike in restartlvl(), so the reloaded scene can resume from it.
void controlsSetup::restartfromchkpoint() {
    if (temp.coins < coinsforrestart) {
        if (ncoin) ncoin->setActive(true);
        return;
    }
    temp.coins -= coinsforrestart;
    saveStore().save(SaveKeys::Setting, temp);
    const int32_t price = saveStore().loadInt(SaveKeys::Curcoins);
    // The price rises for the next attempt and stops at 20: 10 becomes 20, and 20 stays. With 25
    // coins and a price of 10, the player keeps 15 and the next continue costs 20.
    if (price < 20) saveStore().save(SaveKeys::Curcoins, price + 10);
    world().scenes().loadScene(world().scenes().activeSceneIndex());
    if (showad != 0 && adsOn()) {
        releaseAd();
        releaseBanner();
    }
}

// Starts the level afresh: no checkpoint, and the continue price back at 10.
void controlsSetup::restartlvl() {
    if (adsOn()) {
        if (showad != 0) releaseAd();
        releaseBanner();
    }
    saveStore().save(SaveKeys::Curchkpnt, int32_t{-1});
    saveStore().save(SaveKeys::Canchkpnt, false);
    saveStore().save(SaveKeys::Curcoins, int32_t{10});
    world().scenes().loadScene(world().scenes().activeSceneIndex());
}

// Writes nothing to the save, so the checkpoint and the raised price stay as they are.
void controlsSetup::exit() {
    if (showad != 0 && adsOn()) {
        releaseAd();
        if (banner) banner->hide();
        releaseBanner();
    }
    world().scenes().loadScene(SceneIndex::MainMenu);
}

void controlsSetup::continuenextlvl() {
    saveStore().save(SaveKeys::Canchkpnt, false);
    saveStore().save(SaveKeys::Curchkpnt, int32_t{-1});
    saveStore().save(SaveKeys::Curcoins, int32_t{10});
    // Moves on together with the scene index, because gamovr() compares this number with Lvls to
    // decide on an unlock.
    preferences().setInt(PrefKeys::Curlvl, preferences().getInt(PrefKeys::Curlvl) + 1);
    world().scenes().loadScene(world().scenes().activeSceneIndex() + 1);
}

// The question panel stays open under the store until no() or refreshcoins() closes it.
void controlsSetup::yes() {
    if (store) store->setActive(true);
}

void controlsSetup::no() {
    if (ncoin) ncoin->setActive(false);
}

// Takes up a balance saved elsewhere, such as by a purchase. Without this, the next save of the
// whole temp copy would write the old balance back.
void controlsSetup::refreshcoins() {
    temp = saveStore().load<settings>(SaveKeys::Setting);
    setText(curcoins1, coinText(temp.coins));
    if (ncoin) ncoin->setActive(false);
}

void controlsSetup::releaseAd() {
    if (ad) ad->destroy();
}

void controlsSetup::releaseBanner() {
    if (banner) banner->destroy();
}

}  // namespace gloam
