/*
 * Drives the level HUD from its start to the ways out of a level: control layout, paid restarts,
 * game over, completion, adverts and the on-screen buttons. Tests put save records, advert
 * settings and, where chance matters, a seed in place before enter(), because the HUD reads them
 * when it starts. They then call the HUD's methods and compare nodes, saved records and logged
 * events. A restart or scene change takes effect at the next step, and the HUD has to be looked up
 * again after it.
 */
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "data/btnset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/Adverts.h"
#include "platform/AdvertsScreen.h"
#include "platform/Preferences.h"

#include <SDL.h>

#include "data/onscreenControls.h"
#include "engine/input/SdlInput.h"

using namespace gloam;
using test::LevelFixture;

namespace {
std::string textAt(LevelFixture& f, const std::string& path) {
    Node* n = f.tw.find(path);
    return n && n->getComponent<Text>() ? n->getComponent<Text>()->text : "<none>";
}
}  // namespace

TEST(LevelStart, LoadsPriceAndCoinsAndLaysOutTheControlsFromTheirSavedRecords) {
    LevelFixture f;
    saveStore().save(SaveKeys::Curcoins, int32_t{20});
    // The three parts of a record end up as the control's place, its size and the alpha of its
    // image.
    saveStore().save(SaveKeys::Jumpbtn, btnset{{-150, 170, 0}, {190, 180, 0}, 0.6f});
    saveStore().save(SaveKeys::Stick, btnset{{260, 230, 0}, {150, 150, 0}, 0.8f});
    f.tw->time().setTimeScale(0);  // a paused scene before: every level starts running
    f.enter();
    controlsSetup& hud = f.hud();
    EXPECT_EQ(f.tw->time().timeScale(), 1.0f);
    EXPECT_EQ(hud.coinsforrestart, 20);
    EXPECT_EQ(hud.temp.coins, 25);
    EXPECT_EQ(textAt(f, "/HUD/Coins"), "25x");

    auto* jump = f.tw.find("/HUD/Jump")->getComponent<RectTransform>();
    EXPECT_EQ(jump->anchoredPosition, Vec2(-150, 170));
    EXPECT_EQ(jump->size(), Vec2(190, 180));
    EXPECT_EQ(f.tw.find("/HUD/Jump")->getComponent<Image>()->color, Color(1, 1, 1, 0.6f));
    auto* knob = f.tw.find("/HUD/Stick/Knob")->getComponent<RectTransform>();
    // The stick is saved 150 wide, and 150 * 2 / 3 = 100. The knob takes its size and alpha from
    // the stick's record but not its position.
    EXPECT_EQ(knob->size(), Vec2(100, 100)) << "the knob is two thirds of the stick";
    EXPECT_EQ(knob->anchoredPosition, Vec2(7, 8)) << "and keeps the place the scene gave it";
    EXPECT_EQ(f.tw.find("/HUD/Stick/Knob")->getComponent<Image>()->color, Color(1, 1, 1, 0.8f));
    // The action button's layout was never saved: it keeps the HUD's own, rather than shrinking to nothing.
    auto* act = f.tw.find("/HUD/Act")->getComponent<RectTransform>();
    EXPECT_EQ(act->size(), Vec2(120, 110));
    EXPECT_EQ(act->anchoredPosition, Vec2(-40, 50));
    EXPECT_EQ(f.tw.find("/HUD/Act")->getComponent<Image>()->color, Color::white());
}

// The price is a saved record, 10 for a fresh attempt. A paid restart sets it to 20, where it
// stays, so three restarts cost 10 + 20 + 20 = 50 of the 100 coins.
TEST(LevelFlow, RestartsFromTheCheckpointCost10Then20Then20AndAFreshStartCosts10Again) {
    LevelFixture f;
    LevelFixture::setCoins(100);
    saveStore().save(SaveKeys::Curchkpnt, int32_t{1});
    saveStore().save(SaveKeys::Canchkpnt, true);
    f.enter();
    std::vector<int32_t> paid;
    for (int i = 0; i < 3; ++i) {
        const int32_t before = LevelFixture::savedCoins();
        // Each reload builds a new HUD that reads the price again, so the expected 20 from the
        // second round on shows that the raised price was saved.
        EXPECT_EQ(f.hud().coinsforrestart, i == 0 ? 10 : 20);
        f.hud().restartfromchkpoint();
        paid.push_back(before - LevelFixture::savedCoins());
        f.tw.step();  // the reload happens at the next frame
        EXPECT_EQ(f.tw->scenes().activeSceneIndex(), LevelFixture::kLevel);
        EXPECT_TRUE(saveStore().loadBool(SaveKeys::Canchkpnt)) << "the reload resumes at the checkpoint";
        EXPECT_EQ(saveStore().loadInt(SaveKeys::Curchkpnt), 1);
    }
    EXPECT_EQ(paid, (std::vector<int32_t>{10, 20, 20}));
    EXPECT_EQ(saveStore().loadInt(SaveKeys::Curcoins), 20);

    // A restart from the beginning drops the checkpoint: it puts back the price of 10, the resume
    // flag and the -1.
    f.hud().restartlvl();
    f.tw.step();
    EXPECT_EQ(f.hud().coinsforrestart, 10);
    EXPECT_FALSE(saveStore().loadBool(SaveKeys::Canchkpnt));
    EXPECT_EQ(saveStore().loadInt(SaveKeys::Curchkpnt), -1);
}

TEST(LevelFlow, CoinsShortOfThePriceOnlyAskAndTheStoreAnswerRefreshesTheBalance) {
    LevelFixture f;
    LevelFixture::setCoins(9);
    f.enter();
    // 9 coins are below the price of 10. The call only opens the question panel and leaves the
    // saved coins, the HUD's copy and the price as they were.
    f.hud().restartfromchkpoint();
    EXPECT_TRUE(f.active("/HUD/NoCoins"));
    EXPECT_EQ(LevelFixture::savedCoins(), 9);
    EXPECT_EQ(f.hud().temp.coins, 9);
    EXPECT_EQ(saveStore().loadInt(SaveKeys::Curcoins), 10);
    // A reload would replace this node, so finding the same pointer after the step shows that the
    // level kept running.
    Node* hudBefore = f.tw.find("/HUD");
    f.tw.step();
    EXPECT_EQ(f.tw.find("/HUD"), hudBefore) << "no reload";

    f.hud().yes();
    EXPECT_TRUE(f.active("/HUD/Store"));
    // 9 + 20 = 29. The HUD holds its own copy of the settings, so refreshcoins() has to bring in
    // the new balance before the next restart.
    LevelFixture::setCoins(29);  // the store's advert paid 20
    f.hud().refreshcoins();
    EXPECT_FALSE(f.active("/HUD/NoCoins"));
    EXPECT_EQ(textAt(f, "/HUD/GameOver/Coins"), "29x");
    f.hud().restartfromchkpoint();
    // 29 - 10 = 19: the refused attempt did not raise the price.
    EXPECT_EQ(LevelFixture::savedCoins(), 19);
}

// The price is 10 on a first restart: coins of exactly the price are enough, and leave none.
TEST(LevelFlow, CoinsAtThePriceEdgePayAndReloadOnlyFromThePriceUp) {
    struct Case {
        int32_t coins;
        bool reloads;
        int32_t left;
    };
    // 9 is refused and stays 9; 10 pays and leaves 0; 11 pays and leaves 1.
    for (const Case c : {Case{9, false, 9}, Case{10, true, 0}, Case{11, true, 1}}) {
        SCOPED_TRACE(c.coins);
        LevelFixture f;
        LevelFixture::setCoins(c.coins);
        saveStore().save(SaveKeys::Curchkpnt, int32_t{1});
        saveStore().save(SaveKeys::Canchkpnt, true);
        f.enter();
        ASSERT_EQ(f.hud().coinsforrestart, 10);
        Node* hudBefore = f.tw.find("/HUD");
        f.hud().restartfromchkpoint();
        f.tw.step();
        EXPECT_EQ(f.tw.find("/HUD") != hudBefore, c.reloads);
        EXPECT_EQ(LevelFixture::savedCoins(), c.left);
        // The price goes up to 20 only together with a payment.
        EXPECT_EQ(saveStore().loadInt(SaveKeys::Curcoins), c.reloads ? 20 : 10);
    }
}

TEST(LevelFlow, ASecondDeathVibratesAgainButShowsTheGameOverOnce) {
    LevelFixture f;
    test::EventCapture log;
    f.enter();
    f.hud().gameOverr(4);
    f.tw.run(1);
    // The second death vibrates but must not replace the 4 s delay already running. The panel is
    // still closed at 1 + 2.9 = 3.9 s and open at 4.1 s; had the new delay counted, it would have
    // come at 1 + 8 = 9 s.
    f.hud().gameOverr(8);
    EXPECT_EQ(device().vibrationCount(), 2);
    EXPECT_EQ(log.count("vibrate"), 2);
    EXPECT_EQ(textAt(f, "/HUD/GameOver/Needed"), "10x");
    EXPECT_EQ(textAt(f, "/HUD/GameOver/Coins"), "25x");
    f.tw.run(2.9);
    EXPECT_FALSE(f.active("/HUD/GameOver"));
    f.tw.run(0.2);
    EXPECT_TRUE(f.active("/HUD/GameOver"));
    EXPECT_EQ(f.tw->time().timeScale(), 0.0f);
    // The game over stopped time. Letting it run for 10 s more gives a second game over the chance
    // to appear, and the log must still hold just one.
    f.tw->time().setTimeScale(1);
    f.tw.run(10);
    EXPECT_EQ(log.count("gameover 10"), 1);
    // No checkpoint reached in this attempt: the checkpoint button cannot be pressed.
    EXPECT_FALSE(f.tw.find("/HUD/GameOver/Chk")->getComponent<Button>()->interactable);
    EXPECT_FALSE(f.active("/HUD/GameOver/Img"));
}

TEST(LevelFlow, VibrationOffInTheSettingsStaysStill) {
    LevelFixture f;
    // Saved before enter() because the HUD loads the settings when it starts.
    LevelFixture::setCoins(25, false);
    f.enter();
    f.hud().gameOverr(4);
    EXPECT_EQ(device().vibrationCount(), 0);
}

TEST(LevelFlow, ThePauseMenuHoldsTheGameOverDelay) {
    LevelFixture f;
    // Checkpoint 0 is the lowest one reached, and enough to enable the checkpoint button at the
    // end of this test.
    saveStore().save(SaveKeys::Curchkpnt, int32_t{0});
    f.enter();
    f.hud().gameOverr(4);
    f.tw.run(1);
    f.hud().pausemenuset();
    EXPECT_TRUE(f.active("/HUD/PauseMenu"));
    EXPECT_EQ(f.tw->time().timeScale(), 0.0f);
    // The delay counts game time, so these 10 s add nothing. The sum before the panel opens is 1 +
    // 2.9 = 3.9 s, and the last 0.2 s take it past 4.
    f.tw.run(10);
    EXPECT_FALSE(f.active("/HUD/GameOver"));
    f.hud().pausemenuset();
    EXPECT_EQ(f.tw->time().timeScale(), 1.0f);
    f.tw.run(2.9);
    EXPECT_FALSE(f.active("/HUD/GameOver"));
    f.tw.run(0.2);
    EXPECT_TRUE(f.active("/HUD/GameOver"));
    EXPECT_TRUE(f.tw.find("/HUD/GameOver/Chk")->getComponent<Button>()->interactable);
    EXPECT_TRUE(f.active("/HUD/GameOver/Img"));
}

TEST(LevelFlow, CompletingUnlocksTheNextLevelOnlyFromTheFrontierAndPays10Or20) {
    LevelFixture f;
    test::EventCapture log;
    // The level being played equals the highest one unlocked, 3, so completing it moves the limit
    // to 4.
    saveStore().save(SaveKeys::Lvls, int32_t{3});
    preferences().setInt(PrefKeys::Curlvl, 3);
    saveStore().save(SaveKeys::Curchkpnt, int32_t{2});
    saveStore().save(SaveKeys::Canchkpnt, true);
    f.enter();
    f.hud().lvlcomplete(0.2f);
    f.tw.run(0.1);
    EXPECT_FALSE(f.active("/HUD/LevelComplete"));
    f.hud().lvlcomplete(0.2f);  // the finish touched again during the delay pays nothing more
    f.tw.run(0.5);
    EXPECT_TRUE(f.active("/HUD/LevelComplete"));
    EXPECT_EQ(saveStore().loadInt(SaveKeys::Lvls), 4);
    EXPECT_FALSE(saveStore().loadBool(SaveKeys::Canchkpnt));
    EXPECT_EQ(saveStore().loadInt(SaveKeys::Curchkpnt), -1);
    // 25 is the balance the fixture saved; the rest is the reward, whose amount is drawn at
    // random.
    const int32_t reward = LevelFixture::savedCoins() - 25;
    EXPECT_TRUE(reward == 10 || reward == 20) << reward;
    EXPECT_EQ(textAt(f, "/HUD/LevelComplete/Won"), std::to_string(reward));
    EXPECT_EQ(textAt(f, "/HUD/Coins"), std::to_string(25 + reward) + "x");
    EXPECT_EQ(log.count("complete " + std::to_string(reward)), 1);

    // Playing level 3 again later: "lvls" is 4 now and stays.
    f.enter();
    f.hud().lvlcomplete(0.2f);
    f.tw.run(0.5);
    EXPECT_EQ(saveStore().loadInt(SaveKeys::Lvls), 4);

    // Continue: the next scene, the next level, a fresh attempt.
    saveStore().save(SaveKeys::Curcoins, int32_t{20});
    f.hud().continuenextlvl();
    f.tw.step();
    EXPECT_EQ(f.tw->scenes().activeSceneIndex(), LevelFixture::kLevel + 1);
    // The build index goes from 6 to 7 while the level number goes from 3 to 4; both must advance
    // together.
    EXPECT_EQ(preferences().getInt(PrefKeys::Curlvl), 4);
    EXPECT_EQ(saveStore().loadInt(SaveKeys::Curcoins), 10);
}

// The seeds are fixed, 100 to 139, so the outcome is the same on each run. Of 40 rewards, more
// than 10 and fewer than 30 must be 20, which is loose enough for an even chance.
TEST(LevelFlow, TheRewardIs10Or20WithAboutEvenOdds) {
    int twenties = 0;
    const int runs = 40;
    LevelFixture f;
    for (int i = 0; i < runs; ++i) {
        // Starting from 0 makes the saved balance equal to the reward.
        LevelFixture::setCoins(0);
        f.enter(LevelFixture::kLevel, 100 + i);
        f.hud().lvlcomplete(0);
        f.tw.step(2);
        const int32_t reward = LevelFixture::savedCoins();
        ASSERT_TRUE(reward == 10 || reward == 20) << reward;
        twenties += reward == 20;
    }
    EXPECT_GT(twenties, runs / 4);
    EXPECT_LT(twenties, runs * 3 / 4);
}

TEST(LevelFlow, ExitGoesToTheMainMenu) {
    LevelFixture f;
    f.enter();
    f.hud().exit();
    // exit() only requests the main menu, so the active scene changes with this step.
    f.tw.step();
    EXPECT_EQ(f.tw->scenes().activeSceneIndex(), 2);
}

// --- Adverts
// ---------------------------------------------------------------------------------------------------

TEST(LevelAdverts, WithShowadZeroAGameOverShowsNoInterstitialAndExitReleasesNothing) {
    LevelFixture f;
    test::EventCapture log;
    saveStore().save(SaveKeys::Ads, true);
    // The placement service is running here, so the missing interstitial comes from showad being 0
    // and not from a service that was not set up.
    placementService().initialize("local-game", false);
    f.enter(LevelFixture::kLevel, LevelFixture::seedForShowad(0));
    ASSERT_EQ(f.hud().showad, 0);
    EXPECT_EQ(f.hud().ad, nullptr);
    ASSERT_NE(f.hud().banner, nullptr) << "the banner does not depend on the advert chance";
    EXPECT_FALSE(placementService().isReady(controlsSetup::InterstitialPlacement));
    f.hud().gameOverr(4);
    // Longer than the 4 s delay, so an interstitial would have had time to appear with the panel.
    f.tw.run(6);
    EXPECT_TRUE(f.active("/HUD/GameOver"));
    EXPECT_FALSE(localAdverts().isShowing());
    EXPECT_EQ(localAdverts().shownCount("interstitial"), 0);

    // Starts the log afresh so that the counts below cover only exit() and the step after it.
    log.events.clear();
    f.hud().exit();
    EXPECT_EQ(log.count("advert banner destroyed"), 0);
    EXPECT_EQ(log.count("advert interstitial destroyed"), 0);
    f.tw.step();
    // The HUD owns its banner: the scene change releases it even though exit() did not.
    EXPECT_EQ(log.count("advert banner destroyed"), 1);
}

TEST(LevelAdverts, AGameOverShowsALoadedInterstitialAndTheGameStaysOverAfterItCloses) {
    AdvertsSettings a;
    // Loading takes 1 s, so the advert is not ready right after enter() but is well before the
    // game over at 4 s.
    a.loadDelaySeconds = 1;
    a.showSeconds = 3;
    a.closeDelaySeconds = 1;
    LevelFixture f(a);
    saveStore().save(SaveKeys::Ads, true);
    placementService().initialize("local-game", false);
    f.enter(LevelFixture::kLevel, LevelFixture::seedForShowad(2));
    ASSERT_NE(f.hud().ad, nullptr);
    EXPECT_FALSE(f.hud().ad->isLoaded());
    f.hud().gameOverr(4);
    f.tw.run(4.1);
    ASSERT_TRUE(localAdverts().isShowing());
    // The advert may come from either service, so the two counts are added; exactly one may have
    // been shown.
    EXPECT_EQ(localAdverts().shownCount("interstitial") + localAdverts().shownCount("Interstitial_Android"),
              1);
    EXPECT_TRUE(f.active("/HUD/GameOver")) << "the panel waits under the advert";
    // The game over has stopped game time, yet the advert still advances. 1.5 s is past its 1 s
    // close delay and short of its 3 s length, so its close button is showing and it has not ended
    // by itself.
    f.tw.run(1.5);
    ASSERT_TRUE(localAdverts().screen()->closeVisible());
    EXPECT_TRUE(localAdverts().screen()->close());
    f.tw.step();
    EXPECT_FALSE(localAdverts().isShowing());
    EXPECT_EQ(f.tw->time().timeScale(), 0.0f) << "closing the advert must not resume a finished attempt";
}

TEST(LevelAdverts, ThePauseMenuShowsTheBannerAndClosingItHidesIt) {
    LevelFixture f;
    saveStore().save(SaveKeys::Ads, true);
    // The seed is left at its default because the banner depends only on adverts being on, not on
    // showad.
    f.enter();
    ASSERT_NE(f.hud().banner, nullptr);
    EXPECT_FALSE(f.hud().banner->isVisible());
    f.hud().pausemenuset();
    EXPECT_TRUE(f.hud().banner->isVisible());
    f.hud().pausemenuset();
    EXPECT_FALSE(f.hud().banner->isVisible());
}

TEST(LevelAdverts, AdvertsOffCreateNothing) {
    LevelFixture f;
    test::EventCapture log;
    // The fixture saves adverts as off. The seed gives a showad other than 0, so it is the setting
    // and not the draw that keeps adverts away.
    f.enter(LevelFixture::kLevel, LevelFixture::seedForShowad(1));
    EXPECT_EQ(f.hud().ad, nullptr);
    EXPECT_EQ(f.hud().banner, nullptr);
    f.hud().pausemenuset();
    f.hud().gameOverr(0);
    f.tw.step(3);
    f.hud().restartlvl();
    f.tw.step();
    // rfind from position 0 gives 0 only if the event starts with "advert", so this forbids any
    // advert event, from creating to destroying.
    for (const auto& e : log.events) EXPECT_NE(e.rfind("advert", 0), 0u) << e;
}

// The on-screen joystick, jump and action buttons follow the player's choice; the pause button always shows.
TEST(LevelOnscreenControls, AutomaticWaitsForATouchAlwaysAndNeverHoldAndAChangeAppliesAtOnce) {
    LevelFixture f;
    // Also checks that the jump button, action button and stick agree and that the pause button is
    // there, so each call covers all four nodes and the returned value speaks for the three.
    auto shown = [&] {
        const bool jump = f.active("/HUD/Jump");
        EXPECT_EQ(f.active("/HUD/Act"), jump);
        EXPECT_EQ(f.active("/HUD/Stick"), jump);
        EXPECT_TRUE(f.active("/HUD/Pause"));
        return jump;
    };
    f.enter();
    EXPECT_FALSE(shown()) << "automatic, on a device without a touch screen, before any touch";
    f.tw->input().noteTouch();
    // The touch takes effect in the HUD's next frame.
    f.tw.step();
    EXPECT_TRUE(shown()) << "the first touch of the run shows them";
    // The touch is remembered by the world's input and not by the HUD, so it survives loading
    // another level.
    f.enter(LevelFixture::kLevel + 1);
    EXPECT_TRUE(shown()) << "and they stay shown in the next level";

    saveOnscreenControls(OnscreenControls::never);
    // No reload here: the running HUD has to pick up the saved choice within a frame.
    f.tw.step();
    EXPECT_FALSE(shown()) << "a change applies in the level that runs";
    f.enter();
    EXPECT_FALSE(shown()) << "never, even after a touch";

    saveOnscreenControls(OnscreenControls::always);
    f.enter();
    EXPECT_TRUE(shown());
}

TEST(LevelOnscreenControls, AutomaticShowsThemOnATouchScreenAndAFingerThroughSdlCountsAsATouch) {
    {
        // The inner scope ends this fixture before the next one begins, so their sandboxes and
        // advert settings do not overlap.
        LevelFixture f;
        f.tw->input().setTouchScreen(true);
        f.enter();
        EXPECT_TRUE(f.active("/HUD/Jump")) << "a device with a touch screen shows them from the start";
    }
    LevelFixture g;
    auto backend = std::make_unique<SdlInput>();
    // The input takes ownership of the backend, so the plain pointer is fetched before the move.
    // It stays usable as long as the world keeps the backend.
    SdlInput* sdl = backend.get();
    g.tw->input().addBackend(std::move(backend));
    g.enter();
    EXPECT_FALSE(g.active("/HUD/Jump"));
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL gives finger positions as fractions of the window, so 0.5 is its middle.
    finger.tfinger.x = finger.tfinger.y = 0.5f;
    // Handed straight to the backend instead of through SDL's queue, so the test needs no touch
    // device; the HUD reacts in the next step.
    sdl->handleEvent(g.tw.world(), finger);
    g.tw.step();
    EXPECT_TRUE(g.active("/HUD/Jump"));
}
