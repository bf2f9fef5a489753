#pragma once
// The advertising services of this build: one local provider behind both interfaces. It loads an advert after
// a delay, fills only a share of the requests, and shows a real full-screen advert (AdvertsScreen) that runs
// for a few seconds with a countdown and a close button; a banner is a strip at the screen's edge. Delays,
// fill rate and durations are the settings of AdvertsSettings, so tests and replays can make adverts fail.
//
// Timing is real time: adverts load and run whatever the game's time scale. Each step is logged as
// `advert KIND EVENT`, KIND being interstitial, banner, rewarded or the placement's name, EVENT one of
// loading, loaded, failed, shown, hidden, closed, watched, skipped, destroyed.
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "platform/Adverts.h"

namespace gloam {

class AdvertsScreen;
class World;

namespace adverts_detail {
enum class SlotState { Idle, Loading, Loaded, Failed, Showing, Destroyed };
// One advert's state, shared between its owner and the provider's pending load.
struct Slot {
    std::string kind;
    SlotState state = SlotState::Idle;
    int generation = 0;  // bumped by every load request and by destroy: a stale load completion is ignored
    std::function<void(bool filled)> onLoadDone;
};
}  // namespace adverts_detail

class AdvertsLocalProvider final : public AdService, public PlacementService {
  public:
    using Slot = adverts_detail::Slot;
    using SlotState = adverts_detail::SlotState;

    // AdService.
    void initialize(std::function<void()> onComplete) override;
    bool isInitialized() const override { return adsInitialized_; }
    std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
    std::unique_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                             AdPosition position) override;
    std::unique_ptr<RewardedAd> createRewarded(const std::string& unitId) override;

    // PlacementService. Loads fail while it is not initialised, as the real service's do.
    void initialize(const std::string& gameId, bool testMode) override;
    bool placementsInitialized() const { return placementsInitialized_; }
    void load(const std::string& placement) override;
    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement) override;
    void addListener(PlacementListener* listener) override;
    void removeListener(PlacementListener* listener) override;

    // The full-screen advert on screen now, or null.
    AdvertsScreen* screen() const;
    bool isShowing() const { return screen() != nullptr; }
    // How many full-screen adverts of a kind have been shown since the last reset.
    int shownCount(const std::string& kind) const;

    // Used by the advert objects.
    void requestLoad(const std::shared_ptr<Slot>& slot);
    // Shows a loaded slot full screen; onFinished(watched to the end) runs when it closes. False when another
    // advert is already on screen or there is no world to show it in.
    bool showFullScreen(const std::shared_ptr<Slot>& slot, std::function<void(bool watched)> onFinished);
    // Seeds the fill draws (the settings' seed).
    void reseed(uint64_t seed) { fill_.seed(seed); }

    // Forgets every advert, listener and count; not initialised again (tests).
    static void resetForTests();

  private:
    bool drawFill();
    void notify(const std::function<void(PlacementListener&)>& fn);
    std::shared_ptr<Slot> placement(const std::string& name);

    bool adsInitialized_ = false;
    bool placementsInitialized_ = false;
    std::mt19937_64 fill_{1};
    std::map<std::string, std::shared_ptr<Slot>> placements_;
    struct Listener {
        PlacementListener* listener;
        bool owned;  // the listener is a scene object: owner tells whether it still exists
        Ref<Object> owner;
    };
    std::vector<Listener> listeners_;
    Ref<AdvertsScreen> screen_;
    std::map<std::string, int> shown_;
};

// The process's local provider (also reachable through adService() and placementService()).
AdvertsLocalProvider& localAdverts();

void logAdvert(const std::string& kind, const std::string& event);

}  // namespace gloam
