#pragma once
// The store panel: a rewarded advert from whichever advertising service has one ready, 20 coins for each one
// watched to the end. In the main menu it closes with a fade back to the menu (closeimg, menuopn); in a level
// it has neither and closes at once.
//
// Rewards may be reported outside the frame loop; they only raise rewardok, and the next frame pays and
// saves, so rewards that arrive together before that frame are paid once.
#include <atomic>
#include <memory>

#include "data/settings.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "platform/Adverts.h"

namespace gloam {

class storeHandle : public Component, public PlacementListener {
  public:
    static constexpr int32_t kRewardCoins = 20;
    static constexpr const char* RewardedPlacement = "Rewarded_Android";

    Ref<Node> closeimg;  // optional: the fader shown as the panel closes ("Fade In"); absent in levels
    Ref<Node> menuopn;   // optional: the menu's fader, shown again after the panel closes ("Fade Out")

    // Set by code.
    std::unique_ptr<RewardedAd>
        reward;                  // the first service's rewarded advert, made when the panel first starts
    ::gloam::settings settings;  // the panel's own copy of the saved "setting"
    std::atomic<bool> rewardok{false};  // a reward earned and not yet paid

    void start() override;
    void update() override;
    void onDestroy() override;

    void coins20();
    void ext();
    Routine close();

    void onPlacementFinish(const std::string& placement, ShowResult result) override;

    static void reflect(Reflector<storeHandle>& r);
};

}  // namespace gloam
