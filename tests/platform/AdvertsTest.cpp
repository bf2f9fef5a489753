/*
 * Drives the local advert provider through the same service handles that a game uses, stepping a
 * test world to pass the time. A load runs down its delay, the fill rate decides whether it yields
 * an advert, and a show spends that advert on a screen that holds the game until it closes.
 * Placements add initialisation and listeners on top of this path. Settings and provider are
 * shared by the whole process, so the fixture configures them before a test and restores them
 * afterwards. Most waits are chosen just short of or just past a configured delay.
 */
#include <gtest/gtest.h>

#include "../level/LevelFixture.h"
#include "TestWorld.h"
#include "platform/Adverts.h"
#include "platform/AdvertsLocalProvider.h"
#include "platform/AdvertsScreen.h"
#include "platform/AdvertsSettings.h"

using namespace gloam;

namespace {

// The defaults give an advert that is always filled, loads in one second, shows for three and can
// be closed after one. Tests override the leading values they depend on.
AdvertsSettings quick(float fill = 1, float load = 1, float show = 3, float closeDelay = 1) {
    AdvertsSettings a;
    a.fillRate = fill;
    a.loadDelaySeconds = load;
    a.showSeconds = show;
    a.closeDelaySeconds = closeDelay;
    return a;
}

// Brackets each test with a reset of the shared provider, so a failed test leaves no advert or
// count behind for the next.
struct AdvertFixture {
    test::TestWorld tw;
    explicit AdvertFixture(const AdvertsSettings& a = quick()) {
        // The settings come first, so the provider starts over with the new ones already in place.
        configureAdverts(a);
        AdvertsLocalProvider::resetForTests();
        tw.load(nlohmann::json::parse(R"({"version": 1, "nodes": [{"name": "Level"}]})"));
    }
    // The body of a destructor runs before the members are destroyed, so the provider lets go of
    // its adverts while the world still exists.
    ~AdvertFixture() {
        AdvertsLocalProvider::resetForTests();
        configureAdverts(AdvertsSettings{});
    }
};

// Turns callbacks into one list of strings, so a single comparison covers their order, placement
// and result. Errors leave out the placement name.
struct Recorder : PlacementListener {
    std::vector<std::string> heard;
    void onPlacementReady(const std::string& p) override { heard.push_back("ready " + p); }
    void onPlacementError(const std::string&) override { heard.push_back("error"); }
    void onPlacementStart(const std::string& p) override { heard.push_back("start " + p); }
    void onPlacementFinish(const std::string& p, ShowResult r) override {
        heard.push_back("finish " + p +
                        (r == ShowResult::Completed ? " completed"
                         : r == ShowResult::Skipped ? " skipped"
                                                    : " failed"));
    }
};

// A scene component that listens: destroyed with its scene.
struct ListeningComponent : Component, PlacementListener {
    int finishes = 0;
    void onPlacementFinish(const std::string&, ShowResult) override { ++finishes; }
};

}  // namespace

TEST(AdvertsSettings, ReadsItsSectionAndNamesABadEntry) {
    const auto s = AdvertsSettings::fromSettings(nlohmann::json::parse(
        R"({"adverts": {"interstitialUnit": "unit-i", "fillRate": 0.25, "loadDelaySeconds": 2, "seed": 7}})"));
    EXPECT_EQ(s.interstitialUnit, "unit-i");
    EXPECT_FLOAT_EQ(s.fillRate, 0.25f);
    EXPECT_FLOAT_EQ(s.loadDelaySeconds, 2);
    EXPECT_EQ(s.seed, 7u);
    // An entry missing from the section keeps its default, and so does everything when the section
    // itself is missing.
    EXPECT_EQ(s.bannerUnit, AdvertsSettings{}.bannerUnit);
    EXPECT_EQ(AdvertsSettings::fromSettings(nlohmann::json::object()).showSeconds,
              AdvertsSettings{}.showSeconds);
    // Four kinds of mistake: a rate above 1, a negative time, a number where text belongs and a
    // section that is not an object.
    for (const char* bad : {R"({"adverts": {"fillRate": 1.5}})", R"({"adverts": {"loadDelaySeconds": -1}})",
                            R"({"adverts": {"bannerUnit": 3}})", R"({"adverts": []})"}) {
        try {
            AdvertsSettings::fromSettings(nlohmann::json::parse(bad));
            // Reached only when nothing was thrown, and it names the input that was wrongly
            // accepted.
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("adverts"), std::string::npos) << e.what();
        }
    }
}

TEST(LocalAdverts, AnInterstitialLoadsAfterTheDelayInRealTimeShowsAndMustBeLoadedAgain) {
    AdvertFixture f;
    test::EventCapture log;
    auto ad = adService().createInterstitial("unit");
    ad->load();
    f.tw->time().setTimeScale(0);  // adverts load whatever the game's time does
    // 0.9 and then 0.2 more seconds fall on either side of the one-second delay, so a load that is
    // too early or too late fails.
    f.tw.run(0.9);
    EXPECT_FALSE(ad->isLoaded());
    f.tw.run(0.2);
    EXPECT_TRUE(ad->isLoaded());
    // Showing uses up the loaded advert, which is why isLoaded turns false while the screen is
    // still open.
    ad->show();
    ASSERT_TRUE(localAdverts().isShowing());
    EXPECT_FALSE(ad->isLoaded());
    ad->show();  // already shown: nothing more
    EXPECT_EQ(localAdverts().shownCount("interstitial"), 1);
    f.tw.run(3.1);
    EXPECT_FALSE(localAdverts().isShowing()) << "it runs its few seconds and closes";
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"advert interstitial loading", "advert interstitial loaded",
                                        "advert interstitial shown", "advert interstitial closed"}));
}

TEST(LocalAdverts, FillRateDecidesWhichLoadsGetAnAdvert) {
    {
        // The inner scope ends this fixture before the next one is built. Otherwise its destructor
        // would restore the default settings over those of the second half.
        AdvertFixture f(quick(0));
        auto ad = adService().createInterstitial("unit");
        ad->load();
        f.tw.run(2);
        EXPECT_FALSE(ad->isLoaded());
        ad->show();
        EXPECT_FALSE(localAdverts().isShowing());
        ad->load();  // a failed load may be retried
        f.tw.run(2);
        EXPECT_FALSE(ad->isLoaded());
    }
    // With a delay of zero the load finishes inside load(), so the result can be read at once
    // without stepping the world.
    AdvertFixture f(quick(0.5f, 0));
    int filled = 0;
    for (int i = 0; i < 200; ++i) {
        auto ad = adService().createInterstitial("unit");
        ad->load();
        filled += ad->isLoaded();
    }
    // Half of 200 is 100, with a standard deviation of about 7. The limits lie 40 away, so chance
    // alone practically never breaks them.
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
}

TEST(LocalAdverts, TheScreenHoldsTheGameAndItsCloseButtonComesAfterTheDelay) {
    AdvertFixture f(quick(1, 0, 5, 2));
    auto ad = adService().createInterstitial("unit");
    ad->load();
    ad->show();
    AdvertsScreen* screen = localAdverts().screen();
    ASSERT_NE(screen, nullptr);
    f.tw.step();
    EXPECT_EQ(f.tw->time().timeScale(), 0.0f) << "the game below stands still";
    EXPECT_FALSE(screen->closeVisible());
    // A refused close returns false and leaves the advert open.
    EXPECT_FALSE(screen->close());
    // 2.1 seconds is past the close delay of 2 but short of the full 5, so the advert is still
    // running when it is closed by hand.
    f.tw.run(2.1);
    EXPECT_TRUE(screen->closeVisible());
    Node* label = f.tw.find("/Advertisement/Panel/Title");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(screen->close());
    // The screen's removal and the restored time scale are checked only after another step.
    f.tw.step();
    EXPECT_FALSE(localAdverts().isShowing());
    EXPECT_EQ(f.tw.find("/Advertisement"), nullptr);
    EXPECT_EQ(f.tw->time().timeScale(), 1.0f) << "and runs again after it";
}

TEST(LocalAdverts, ARewardedAdvertPaysOnlyWhenWatchedToTheEnd) {
    AdvertFixture f(quick(1, 0, 3, 1));
    auto reward = adService().createRewarded("unit");
    int earned = 0;
    reward->setOnUserEarnedReward([&] { ++earned; });
    reward->load();
    reward->show();
    // Past the close delay of 1 and before the end at 3, so this close counts as skipping.
    f.tw.run(1.5);
    ASSERT_TRUE(localAdverts().screen()->close());  // skipped
    f.tw.step();
    EXPECT_EQ(earned, 0);
    // The first show spent the advert, so a second one needs its own load.
    reward->load();
    reward->show();
    f.tw.run(3.2);
    EXPECT_FALSE(localAdverts().isShowing());
    // The total is still 1 after both shows, so the skipped one paid nothing, not even late.
    EXPECT_EQ(earned, 1);
}

TEST(LocalAdverts, PlacementsNeedTheServiceInitialisedAndReportHowTheyFinished) {
    AdvertFixture f(quick(1, 1, 2, 0.5f));
    Recorder r;
    // The service is given the recorder's address, so the recorder is removed again before it goes
    // out of scope.
    placementService().addListener(&r);
    // Loading before initialize() reports an error straight away instead of queuing the request.
    placementService().load("Rewarded_Android");
    EXPECT_EQ(r.heard, (std::vector<std::string>{"error"}));
    placementService().initialize("game", false);
    placementService().load("Rewarded_Android");
    EXPECT_FALSE(placementService().isReady("Rewarded_Android"));
    f.tw.run(1.1);
    EXPECT_TRUE(placementService().isReady("Rewarded_Android"));
    placementService().show("Rewarded_Android");
    // One second is past the close delay of 0.5 and before the end at 2, which makes the result a
    // skip.
    f.tw.run(1);
    localAdverts().screen()->close();
    f.tw.step();
    // A show that cannot start still reports a finish, with the failed result and no start before
    // it.
    placementService().show("Rewarded_Android");  // not ready again yet: the service is reloading it
    // No load() is called here: after a show the service loads the placement again by itself,
    // which takes the configured second.
    f.tw.run(1.1);
    placementService().show("Rewarded_Android");
    f.tw.run(2.2);
    placementService().removeListener(&r);
    EXPECT_EQ(r.heard,
              (std::vector<std::string>{"error", "ready Rewarded_Android", "start Rewarded_Android",
                                        "finish Rewarded_Android skipped", "finish Rewarded_Android failed",
                                        "ready Rewarded_Android", "start Rewarded_Android",
                                        "finish Rewarded_Android completed"}));
}

TEST(LocalAdverts, ADestroyedSceneListenerIsNeverCalled) {
    AdvertFixture f(quick(1, 0, 1, 0));
    placementService().initialize("game", false);
    auto* listener = f.tw.find("/Level")->addComponent<ListeningComponent>();
    placementService().addListener(listener);
    placementService().load("Interstitial_Android");
    placementService().show("Interstitial_Android");
    // The advert is already on screen at this point, so its finish is still to come when the
    // listener goes.
    f.tw->destroy(f.tw.find("/Level"));
    f.tw.run(1.5);  // the advert finishes after its listener is gone
    // The listener's own counter cannot be read here because the object is gone. The test passes
    // if the finish is delivered without touching it.
    EXPECT_FALSE(localAdverts().isShowing());
}

TEST(LocalAdverts, ABannerIsOnScreenOnlyWhileShownAndLoadedAndGoesWithItsOwner) {
    AdvertFixture f;
    test::EventCapture log;
    auto banner = adService().createBanner("unit", AdSize::Banner, AdPosition::Bottom);
    banner->load();
    // The request to show is remembered, and the banner appears by itself once its load completes.
    banner->show();
    EXPECT_FALSE(banner->isVisible()) << "not loaded yet";
    f.tw.run(1.1);
    EXPECT_TRUE(banner->isVisible());
    Node* strip = f.tw.find("/Banner");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->activeSelf());
    // Hiding switches the node off but keeps it, so the pointer to the strip can still be used on
    // the next line.
    banner->hide();
    EXPECT_FALSE(strip->activeSelf());
    // Dropping the handle destroys the banner, and the node is looked up by path afterwards
    // because the old pointer may no longer be valid.
    banner.reset();
    f.tw.step();
    EXPECT_EQ(f.tw.find("/Banner"), nullptr);
    EXPECT_EQ(log.count("advert banner shown"), 1);
    EXPECT_EQ(log.count("advert banner hidden"), 1);
    EXPECT_EQ(log.count("advert banner destroyed"), 1);
}

TEST(LocalAdverts, OneFullScreenAdvertAtATime) {
    AdvertFixture f(quick(1, 0));
    auto a = adService().createInterstitial("a");
    auto b = adService().createInterstitial("b");
    a->load();
    b->load();
    a->show();
    // Refused because the first advert is still open: it neither replaces that one nor waits for
    // it to close.
    b->show();
    EXPECT_EQ(localAdverts().shownCount("interstitial"), 1);
    EXPECT_TRUE(b->isLoaded()) << "the refused one keeps its advert for later";
}
