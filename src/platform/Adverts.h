#pragma once
// The two advertising services the game talks to, behind interfaces, and where to find them.
//
// The first service hands out advert objects: interstitials (full screen, between moments of play), banners
// (a strip at a screen edge) and rewarded adverts (full screen, earn something when watched to the end). The
// second service works by placement names ("Interstitial_Android", "Rewarded_Android"): load one, ask whether
// it is ready, show it, hear how it finished through listeners.
//
// Loading takes time and may fail: code asks isLoaded / isReady before showing and simply shows nothing when
// the answer is no. All calls and notifications happen on the main thread, between or inside frames.
//
// The game runs on the local provider (AdvertsLocalProvider) unless a platform installs real services.
#include <functional>
#include <memory>
#include <string>

namespace gloam {

// Banner sizes in density-independent pixels.
enum class AdSize {
    Banner,       // the standard 320 x 50 strip
    LargeBanner,  // 320 x 100
};
enum class AdPosition { Top, Bottom };

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    // Requests an advert; isLoaded turns true when one has arrived. A load while loading or loaded is
    // ignored.
    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    // Shows the loaded advert full screen; does nothing when none is loaded. After showing it must be loaded
    // again before the next show.
    virtual void show() = 0;
    // Releases it; every later call does nothing. Also done when the object is deleted.
    virtual void destroy() = 0;
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    // A shown banner becomes visible once it has loaded.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;  // shown and loaded: on screen now
    virtual void destroy() = 0;
};

class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    // The handler runs when the player has watched the advert to the end, never for a skipped one.
    virtual void setOnUserEarnedReward(std::function<void()> handler) = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

// The first advertising service.
class AdService {
  public:
    virtual ~AdService() = default;
    // Prepares the service; onComplete runs when it is ready (may be at once).
    virtual void initialize(std::function<void()> onComplete) = 0;
    virtual bool isInitialized() const = 0;
    virtual std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
    virtual std::unique_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::unique_ptr<RewardedAd> createRewarded(const std::string& unitId) = 0;
};

enum class ShowResult { Completed, Skipped, Failed };

// Notifications of the second service. A listener that is also a scene component is dropped by the service
// once the component is destroyed, so a forgotten removeListener cannot leave a dangling listener.
class PlacementListener {
  public:
    virtual ~PlacementListener() = default;
    virtual void onPlacementReady(const std::string& /*placement*/) {}
    virtual void onPlacementError(const std::string& /*message*/) {}
    virtual void onPlacementStart(const std::string& /*placement*/) {}
    virtual void onPlacementFinish(const std::string& /*placement*/, ShowResult /*result*/) {}
};

// The second advertising service.
class PlacementService {
  public:
    virtual ~PlacementService() = default;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    // Requests an advert for the placement; ignored while it is loading or ready.
    virtual void load(const std::string& placement) = 0;
    virtual bool isReady(const std::string& placement) const = 0;
    // Shows the placement's advert when ready; otherwise listeners hear onPlacementFinish(..., Failed).
    virtual void show(const std::string& placement) = 0;
    virtual void addListener(PlacementListener* listener) = 0;
    virtual void removeListener(PlacementListener* listener) = 0;
};

// The services in use: the local provider unless setAdServices installed others.
AdService& adService();
PlacementService& placementService();
// Installs real services (both must outlive their use); null for either puts the local provider back.
void setAdServices(AdService* first, PlacementService* second);

}  // namespace gloam
