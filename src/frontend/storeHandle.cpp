/*
 * Offers a rewarded advert and turns a completed one into coins in the saved settings. Two
 * services feed one flag: the reward callback and onPlacementFinish() only raise rewardok, and
 * update() does the paying, so the balance changes in one place. start() registers the panel as a
 * listener and onDestroy() takes it off again. Closing goes through ext(), which hands over to
 * close() when there is a fader.
 */
#include "frontend/storeHandle.h"

#include "data/SaveKeys.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "platform/AdvertsSettings.h"
#include "platform/SaveStore.h"

namespace gloam {

namespace {

void playState(Node& node, const char* state) {
    if (auto* anim = node.getComponent<Animator>()) anim->play(state);
}

}  // namespace

void storeHandle::start() {
    placementService().addListener(this);
    settings = saveStore().load<::gloam::settings>(SaveKeys::Setting);
    reward = adService().createRewarded(advertsSettings().rewardedUnit);
    // The advert object is this panel's own, so its handler cannot outlive the panel.
    reward->setOnUserEarnedReward([this] { rewardok = true; });
    if (!placementService().isReady(RewardedPlacement)) placementService().load(RewardedPlacement);
    reward->load();
}

void storeHandle::update() {
    // Reads and clears the flag in one step, so a reward raised while this one is being paid waits
    // for the next update. A balance of 30 becomes 50.
    if (!rewardok.exchange(false)) return;
    settings.coins += kRewardCoins;
    saveStore().save(SaveKeys::Setting, settings);
    if (reward && !reward->isLoaded()) reward->load();
}

void storeHandle::onDestroy() {
    placementService().removeListener(this);
}

// The panel's own advert goes first and the placement is the fallback; with neither ready, the
// press does nothing.
void storeHandle::coins20() {
    if (reward && reward->isLoaded())
        reward->show();
    else if (placementService().isReady(RewardedPlacement))
        placementService().show(RewardedPlacement);
}

void storeHandle::onPlacementFinish(const std::string& placement, ShowResult result) {
    if (placement == RewardedPlacement && result == ShowResult::Completed) rewardok = true;
}

void storeHandle::ext() {
    // A reward earned in this very frame is paid before the panel stops updating.
    update();
    if (!closeimg) {
        node().setActive(false);
        return;
    }
    closeimg->setActive(true);
    playState(*closeimg, "Fade In");
    startRoutine(close());
}

Routine storeHandle::close() {
    co_await seconds(2.0f);
    if (menuopn) {
        menuopn->setActive(true);
        if (auto* image = menuopn->getComponent<Image>()) image->setEnabled(true);
        playState(*menuopn, "Fade Out");
    }
    node().setActive(false);
}

void storeHandle::reflect(Reflector<storeHandle>& r) {
    r.field("closeimg", &storeHandle::closeimg)
        .field("menuopn", &storeHandle::menuopn)
        .method("coins20", &storeHandle::coins20)
        .method("ext", &storeHandle::ext);
}

}  // namespace gloam
