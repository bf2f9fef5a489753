// The store panel in the main menu and in a level's HUD, over the local advert provider.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "frontend/storeHandle.h"
#include "platform/AdvertsScreen.h"

using namespace gloam;
using test::LevelFixture;
using test::MenuFixture;

namespace {

const char* kStore = "/Canvas/Store";

// An advert here loads without delay, lasts 1 s and can be closed after 0.5 s. The tests' waits
// are built on these values: 1.2 s outlasts an advert, 0.6 s falls between the close delay and the
// end.
AdvertsSettings shortAdverts() {
    AdvertsSettings a;
    a.loadDelaySeconds = 0;
    a.showSeconds = 1;
    a.closeDelaySeconds = 0.5f;
    return a;
}

// The menu with its store opened by its button (after the fade).
struct OpenStore : MenuFixture {
    // The coins have to be saved before enter(), which brings up the menu that reads them. The 2.1
    // s run must outlast the fade that the button starts, or the panel is not open yet when a test
    // clicks in it.
    explicit OpenStore(int32_t coins, AdvertsSettings ads = shortAdverts()) : MenuFixture(ads) {
        returningPlayer(coins);
        enter();
        click("/Canvas/Buttons/Store");
        tw.run(2.1);
    }
    storeHandle& panel() { return *tw.find(kStore)->getComponent<storeHandle>(); }
    // 1.2 s covers the 1 s advert. The further step gives the panel a frame in which to pay, since
    // the reward is handed out in a frame and not in the advert's callback.
    void watchToTheEnd() {
        tw.run(1.2);
        tw.step();
    }
};

}  // namespace

TEST(MenuStore, OpensAfterTheFadeAndPaysTwentyCoinsForAnAdvertWatchedToTheEnd) {
    OpenStore f(5);
    ASSERT_TRUE(f.active(kStore));
    EXPECT_FALSE(f.tw.find("/Canvas/Fader")->getComponent<Image>()->enabled()) << "the fader steps aside";
    f.click("/Canvas/Store/Panel/Watch");
    ASSERT_TRUE(localAdverts().isShowing());
    EXPECT_EQ(localAdverts().shownCount("rewarded"), 1) << "the first service's advert comes first";
    f.watchToTheEnd();
    EXPECT_EQ(LevelFixture::savedCoins(), 25);
    EXPECT_EQ(f.panel().settings.coins, 25);
    f.click("/Canvas/Store/Panel/Watch");  // reloaded after it was shown
    f.watchToTheEnd();
    // Two adverts in one visit: 5 + 20 = 25, then 25 + 20 = 45.
    EXPECT_EQ(LevelFixture::savedCoins(), 45);
}

TEST(MenuStore, TheSecondServicePaysOnlyForACompletedAdvertAndNothingReadyDoesNothing) {
    struct Case {
        const char* name;
        bool skip;
        int32_t coins;
    };
    // Both cases start from 5 coins. The completed advert adds 20 and gives 25, the skipped one
    // leaves 5.
    for (const Case c : {Case{"completed", false, 25}, Case{"skipped", true, 5}}) {
        SCOPED_TRACE(c.name);
        OpenStore f(5);
        placementService().initialize("game", false);
        placementService().load(storeHandle::RewardedPlacement);
        f.panel().reward->show();  // the first service's advert is used up elsewhere
        localAdverts().screen()->close();
        f.tw.step();
        f.tw.step();
        // Without this check the skipped case could pass for the wrong reason, with 5 coins left
        // because no advert was ready.
        ASSERT_TRUE(placementService().isReady(storeHandle::RewardedPlacement));
        f.click("/Canvas/Store/Panel/Watch");
        ASSERT_TRUE(localAdverts().isShowing());
        if (c.skip) {
            // 0.6 s is past the 0.5 s close delay but short of the 1 s length, so the advert ends
            // as skipped.
            f.tw.run(0.6);
            localAdverts().screen()->close();
        }
        f.watchToTheEnd();
        EXPECT_EQ(LevelFixture::savedCoins(), c.coins);
    }
    AdvertsSettings none = shortAdverts();
    // With a fill rate of 0 no advert becomes ready in either service, so the click must neither
    // open a screen nor pay.
    none.fillRate = 0;
    OpenStore f(5, none);
    f.click("/Canvas/Store/Panel/Watch");
    f.tw.step();
    EXPECT_FALSE(localAdverts().isShowing());
    EXPECT_EQ(LevelFixture::savedCoins(), 5);
}

TEST(MenuStore, TwoRewardsBeforeAFramePayOnce) {
    OpenStore f(5);
    // Both services report a reward before the panel has had a frame: one through this flag, the
    // other through its finish callback. They must merge into one payment, 5 to 25 and not 45; the
    // second step would reveal a payment left over for later.
    f.panel().rewardok = true;
    f.panel().onPlacementFinish(storeHandle::RewardedPlacement, ShowResult::Completed);
    f.tw.step();
    f.tw.step();
    EXPECT_EQ(LevelFixture::savedCoins(), 25);
}

TEST(MenuStore, ClosingFadesBackToTheMenu) {
    OpenStore f(5);
    f.click("/Canvas/Store/Panel/Close");
    EXPECT_TRUE(f.active("/Canvas/Store/CloseFader"));
    // The two runs bracket the closing fade: the store is still up at 1.9 s and gone by 2.1 s.
    f.tw.run(1.9);
    EXPECT_TRUE(f.active(kStore));
    f.tw.run(0.2);
    EXPECT_FALSE(f.active(kStore));
    const Image* fader = f.tw.find("/Canvas/Fader")->getComponent<Image>();
    EXPECT_TRUE(fader->enabled());
    EXPECT_GT(fader->color.a, 0.8f) << "the menu's fader starts dark ...";
    f.tw.run(1.1);
    EXPECT_LT(fader->color.a, 0.05f) << "... and clears";
}

TEST(LevelStore, ClosesAtOnceAndTheHudShowsTheNewBalance) {
    // Declared before the world, so it is destroyed after it and the stores stay redirected until
    // the world is gone.
    test::StoreSandbox sandbox;
    test::TestWorld tw;
    AdvertsSettings ads = shortAdverts();
    configureAdverts(ads);
    AdvertsLocalProvider::resetForTests();
    tw->assets().putJson(
        "scenes/hudonly",
        nlohmann::json::parse(R"({"version": 1, "nodes": [{"name": "HUD", "template": "templates/hud"}]})"));
    tw->scenes().setBuildList({{6, "Level", "scenes/hudonly"}});
    LevelFixture::setCoins(5);
    tw->scenes().loadSceneNow(6);
    tw.step();
    Node* store = tw.find("/HUD/Store");
    ASSERT_NE(store, nullptr);
    store->setActive(true);
    tw.step();
    tw.find("/HUD/Store/Panel/Watch")->getComponent<Button>()->click();
    tw.run(1.2);
    tw.step();
    EXPECT_EQ(LevelFixture::savedCoins(), 25);
    tw.find("/HUD/Store/Panel/Close")->getComponent<Button>()->click();
    // There is no step between the click and this check, so the panel has to close within the
    // click itself. The balance below must also be refreshed by then: 5 + 20 = 25.
    EXPECT_FALSE(store->activeSelf()) << "no fade in a level";
    EXPECT_EQ(tw.find("/HUD/GameOver/Panel/Balance")->getComponent<Text>()->text, "25x");
    // The advert settings are shared by the whole process, so the defaults go back for the tests
    // that follow.
    configureAdverts(AdvertsSettings{});
}
