/*
 * Runs both advertising services on one shared piece of state, the Slot, which goes from idle to
 * loading, then to loaded or failed, and from loaded through showing back to idle. Advert objects
 * own a slot each, while placements keep theirs in a map by name. Both go through requestLoad,
 * which decides the outcome and finishes now or later, and showFullScreen, which allows one advert
 * on screen at a time. Placements turn the results into listener calls and reload themselves;
 * advert objects wait for their caller to load again. Banners never enter the showing state: they
 * stay loaded and toggle a strip.
 */
#include "platform/AdvertsLocalProvider.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "platform/AdvertsScreen.h"
#include "platform/AdvertsSettings.h"

namespace gloam {

namespace {

using adverts_detail::Slot;
using adverts_detail::SlotState;

AdvertsLocalProvider& processProvider() {
    static AdvertsLocalProvider p;
    return p;
}

Routine finishLoadLater(std::weak_ptr<Slot> weak, int generation, bool filled, float delay);

// Counts only for the request that started it: if a load took generation 1 and destroy raised it
// to 2, the late completion still carries 1 and is dropped.
void finishLoad(const std::shared_ptr<Slot>& slot, int generation, bool filled) {
    if (slot->generation != generation || slot->state != SlotState::Loading) return;
    slot->state = filled ? SlotState::Loaded : SlotState::Failed;
    logAdvert(slot->kind, filled ? "loaded" : "failed");
    if (slot->onLoadDone) slot->onLoadDone(filled);
}

// Holds the slot weakly, so a pending load does not keep a deleted advert alive; if the slot is
// gone after the wait, nothing happens.
Routine finishLoadLater(std::weak_ptr<Slot> weak, int generation, bool filled, float delay) {
    co_await realSeconds(delay);
    if (auto slot = weak.lock()) finishLoad(slot, generation, filled);
}

// Common to the three advert objects of the first service.
class LocalAdvert {
  protected:
    explicit LocalAdvert(std::string kind) : slot_(std::make_shared<Slot>()) {
        slot_->kind = std::move(kind);
    }
    ~LocalAdvert() { release(); }

    void requestLoad() {
        if (slot_->state == SlotState::Destroyed) return;
        localAdverts().requestLoad(slot_);
    }
    bool loaded() const { return slot_->state == SlotState::Loaded; }
    // Runs from destroy and again from the destructor, so the second call must do nothing.
    // Destroyed is final: requestLoad refuses it, and raising the generation cancels a load still
    // under way.
    void release() {
        if (slot_->state == SlotState::Destroyed) return;
        slot_->state = SlotState::Destroyed;
        ++slot_->generation;
        logAdvert(slot_->kind, "destroyed");
    }
    std::shared_ptr<Slot> slot_;
};

class LocalInterstitial final : public InterstitialAd, LocalAdvert {
  public:
    LocalInterstitial() : LocalAdvert("interstitial") {}
    void load() override { requestLoad(); }
    bool isLoaded() const override { return loaded(); }
    void show() override {
        if (loaded()) localAdverts().showFullScreen(slot_, nullptr);
    }
    void destroy() override { release(); }
};

class LocalRewarded final : public RewardedAd, LocalAdvert {
  public:
    LocalRewarded() : LocalAdvert("rewarded") {}
    void load() override { requestLoad(); }
    bool isLoaded() const override { return loaded(); }
    // Replaces the function inside the shared holder, not the holder itself, so a handler set
    // while the advert is running is the one called at its end.
    void setOnUserEarnedReward(std::function<void()> handler) override { *reward_ = std::move(handler); }
    void show() override {
        if (!loaded()) return;
        // The handler is shared, not captured by reference, so an advert object deleted while its advert runs
        // is never called back.
        std::weak_ptr<std::function<void()>> reward = reward_;
        localAdverts().showFullScreen(slot_, [reward](bool watched) {
            // The lock keeps the handler alive for the whole call, even if it deletes the advert
            // object that owns it.
            auto r = reward.lock();
            if (watched && r && *r) (*r)();
        });
    }
    void destroy() override { release(); }

  private:
    std::shared_ptr<std::function<void()>> reward_ = std::make_shared<std::function<void()>>();
};

class LocalBanner final : public BannerView, LocalAdvert {
  public:
    LocalBanner(AdSize size, AdPosition position) : LocalAdvert("banner"), size_(size), position_(position) {
        slot_->onLoadDone = [this](bool) { refresh(); };
    }
    ~LocalBanner() override {
        // The callback captures this, so it is cleared before the banner goes.
        slot_->onLoadDone = nullptr;
        removeStrip();
    }
    void load() override { requestLoad(); }
    bool isLoaded() const override { return loaded(); }
    void show() override {
        wanted_ = true;
        refresh();
    }
    void hide() override {
        wanted_ = false;
        refresh();
    }
    bool isVisible() const override { return onScreen_; }
    // The order matters: refresh runs while the slot is still loaded, so a visible banner is
    // logged as hidden before release logs it as destroyed. A later show finds nothing loaded and
    // stays hidden.
    void destroy() override {
        wanted_ = false;
        refresh();
        removeStrip();
        slot_->onLoadDone = nullptr;
        release();
    }

  private:
    // Works out visibility afresh from the wish and the load state, after show, hide and a
    // finished load alike. A show before loading therefore only records the wish, and the load's
    // completion brings the strip up.
    void refresh() {
        const bool visible = wanted_ && loaded();
        if (visible) {
            // The strip belongs to the scene it was made in; a scene change takes it away and the next show
            // makes a new one.
            if (!strip_) {
                if (World* w = World::current())
                    strip_ = AdvertsScreen::makeBannerStrip(*w, size_, position_);
            }
            if (strip_) strip_->setActive(true);
        } else if (strip_) {
            strip_->setActive(false);
        }
        if (visible != onScreen_) logAdvert("banner", visible ? "shown" : "hidden");
        onScreen_ = visible;
    }
    void removeStrip() {
        if (strip_) strip_->world().destroy(strip_.get());
        strip_.reset();
    }

    AdSize size_;
    AdPosition position_;
    bool wanted_ = false;
    bool onScreen_ = false;
    Ref<Node> strip_;
};

}  // namespace

void logAdvert(const std::string& kind, const std::string& event) {
    logEvent("advert", kind + " " + event);
}

AdvertsLocalProvider& localAdverts() {
    return processProvider();
}

// Generations are raised before the map is cleared, so a placement load still pending cannot
// report into the fresh state. The open screen is destroyed while screen_ still leads to it.
void AdvertsLocalProvider::resetForTests() {
    AdvertsLocalProvider& p = processProvider();
    for (auto& [name, slot] : p.placements_) ++slot->generation;
    if (AdvertsScreen* s = p.screen()) s->node().world().destroyImmediate(&s->node());
    p.adsInitialized_ = false;
    p.placementsInitialized_ = false;
    p.placements_.clear();
    p.listeners_.clear();
    p.screen_.reset();
    p.shown_.clear();
    p.fill_.seed(advertsSettings().seed);
}

// The callback runs before this returns, and on repeated calls too; only the first call is logged.
void AdvertsLocalProvider::initialize(std::function<void()> onComplete) {
    if (!adsInitialized_) logAdvert("service", "initialised");
    adsInitialized_ = true;
    if (onComplete) onComplete();
}

std::unique_ptr<InterstitialAd> AdvertsLocalProvider::createInterstitial(const std::string& unitId) {
    (void)unitId;  // every local unit serves the same house adverts
    advertsSettings();
    return std::make_unique<LocalInterstitial>();
}

std::unique_ptr<BannerView> AdvertsLocalProvider::createBanner(const std::string& unitId, AdSize size,
                                                               AdPosition position) {
    (void)unitId;
    advertsSettings();
    return std::make_unique<LocalBanner>(size, position);
}

std::unique_ptr<RewardedAd> AdvertsLocalProvider::createRewarded(const std::string& unitId) {
    (void)unitId;
    advertsSettings();
    return std::make_unique<LocalRewarded>();
}

void AdvertsLocalProvider::initialize(const std::string& gameId, bool testMode) {
    (void)gameId;
    (void)testMode;
    if (!placementsInitialized_) logAdvert("placements", "initialised");
    placementsInitialized_ = true;
}

// Creates the slot on first use, even when only show asked for it. Its kind is the placement's
// name, which therefore appears in the log and keys shownCount.
std::shared_ptr<Slot> AdvertsLocalProvider::placement(const std::string& name) {
    auto& slot = placements_[name];
    if (!slot) {
        slot = std::make_shared<Slot>();
        slot->kind = name;
        slot->onLoadDone = [this, name](bool filled) {
            if (filled)
                notify([&](PlacementListener& l) { l.onPlacementReady(name); });
            else
                notify([&](PlacementListener& l) { l.onPlacementError("no advert to fill " + name); });
        };
    }
    return slot;
}

// Before initialisation the slot's state is left alone, so the same load can be repeated
// successfully once the service is ready.
void AdvertsLocalProvider::load(const std::string& name) {
    std::shared_ptr<Slot> slot = placement(name);
    if (!placementsInitialized_) {
        logAdvert(name, "failed");
        notify(
            [&](PlacementListener& l) { l.onPlacementError("the placements are not initialised: " + name); });
        return;
    }
    requestLoad(slot);
}

bool AdvertsLocalProvider::isReady(const std::string& name) const {
    auto it = placements_.find(name);
    return it != placements_.end() && it->second->state == SlotState::Loaded;
}

// Listeners hear Failed both when nothing is loaded and when showFullScreen refuses; in the second
// case the slot stays loaded for a later show. After a run they hear the finish before the reload,
// and if one of them has already called load, the second request is ignored.
void AdvertsLocalProvider::show(const std::string& name) {
    std::shared_ptr<Slot> slot = placement(name);
    if (slot->state != SlotState::Loaded || !showFullScreen(slot, [this, name](bool watched) {
            notify([&](PlacementListener& l) {
                l.onPlacementFinish(name, watched ? ShowResult::Completed : ShowResult::Skipped);
            });
            // The service keeps a placement stocked: the next advert is requested as soon as one has run.
            load(name);
        })) {
        notify([&](PlacementListener& l) { l.onPlacementFinish(name, ShowResult::Failed); });
        return;
    }
    notify([&](PlacementListener& l) { l.onPlacementStart(name); });
}

// Adding a listener twice keeps one entry, moved to the end, so it is told once per event. The
// cast finds out whether the listener is also a scene object whose lifetime can be followed.
void AdvertsLocalProvider::addListener(PlacementListener* listener) {
    if (!listener) return;
    removeListener(listener);
    auto* object = dynamic_cast<Object*>(listener);
    listeners_.push_back({listener, object != nullptr, Ref<Object>(object)});
}

void AdvertsLocalProvider::removeListener(PlacementListener* listener) {
    std::erase_if(listeners_, [listener](const Listener& l) { return l.listener == listener; });
}

void AdvertsLocalProvider::notify(const std::function<void(PlacementListener&)>& fn) {
    std::erase_if(listeners_, [](const Listener& l) { return l.owned && !l.owner; });
    // A copy: a listener may add or remove listeners while it is told.
    const std::vector<Listener> now = listeners_;
    for (const Listener& l : now) {
        if (l.owned && !l.owner) continue;
        // Checks the live list again, because an earlier listener in this round may have removed
        // this one and its pointer may no longer be valid. Listeners added during the round wait
        // for the next event.
        if (std::none_of(listeners_.begin(), listeners_.end(),
                         [&](const Listener& k) { return k.listener == l.listener; }))
            continue;
        fn(*l.listener);
    }
}

// A finished screen, or one being destroyed, already counts as gone, so the next advert need not
// wait for its node to disappear.
AdvertsScreen* AdvertsLocalProvider::screen() const {
    AdvertsScreen* s = screen_.get();
    return s && !s->node().isDestroying() && !s->finished() ? s : nullptr;
}

int AdvertsLocalProvider::shownCount(const std::string& kind) const {
    auto it = shown_.find(kind);
    return it == shown_.end() ? 0 : it->second;
}

// At a rate of 1 or more no number is drawn and the generator does not advance. At 0.25 a draw of
// 0.2 fills and 0.3 does not; at 0 nothing fills.
bool AdvertsLocalProvider::drawFill() {
    const float rate = advertsSettings().fillRate;
    if (rate >= 1.0f) return true;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(fill_) < rate;
}

// Only an idle or failed slot goes on, so repeated calls cost no extra fill draw.
void AdvertsLocalProvider::requestLoad(const std::shared_ptr<Slot>& slot) {
    if (slot->state == SlotState::Loading || slot->state == SlotState::Loaded ||
        slot->state == SlotState::Showing || slot->state == SlotState::Destroyed)
        return;
    slot->state = SlotState::Loading;
    const int generation = ++slot->generation;
    logAdvert(slot->kind, "loading");
    // The outcome is drawn now, in request order, so a run's adverts do not depend on frame timing.
    const bool filled = drawFill();
    const float delay = advertsSettings().loadDelaySeconds;
    World* world = World::current();
    // Without a delay, or without a world whose scheduler could wait, onLoadDone runs before this
    // call returns.
    if (delay <= 0.0f || !world) {
        finishLoad(slot, generation, filled);
        return;
    }
    world->scheduler().start(nullptr, finishLoadLater(slot, generation, filled, delay));
}

// A refusal leaves the slot loaded, counts nothing and never runs onFinished. The count goes up on
// opening, so skipped adverts are included.
bool AdvertsLocalProvider::showFullScreen(const std::shared_ptr<Slot>& slot,
                                          std::function<void(bool watched)> onFinished) {
    World* world = World::current();
    if (isShowing() || !world) {
        logAdvert(slot->kind, "refused");
        return false;
    }
    slot->state = SlotState::Showing;
    ++shown_[slot->kind];
    logAdvert(slot->kind, "shown");
    std::weak_ptr<Slot> weak = slot;
    screen_ = AdvertsScreen::open(
        *world, slot->kind, advertsSettings(), [weak, done = std::move(onFinished)](bool watched) {
            if (auto s = weak.lock()) {
                // An advert destroyed while on screen must stay destroyed, so only Showing returns
                // to idle. This happens before done runs, since a placement reloads from there and
                // requestLoad ignores a slot still showing.
                if (s->state == SlotState::Showing) s->state = SlotState::Idle;
                logAdvert(s->kind, s->kind == "interstitial" ? "closed" : watched ? "watched" : "skipped");
            }
            if (done) done(watched);
        });
    return true;
}

}  // namespace gloam
