// The main menu as shipped (assets/scenes/mainmenu.json), driven through the real engine.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/QualitySettings.h"
#include "frontend/mainMenu.h"

using namespace gloam;
using test::MenuFixture;

namespace {

const char* kCoins = "/Canvas/CoinBar/Amount";
const char* kPrompt = "/Canvas/UpdatePrompt";

// One visit to the menu and the coin label it should show. The start text ends in a small x and
// the refresh writes a capital X, so that letter tells which of the two wrote the label last: with
// 7 coins "7x" becomes "7X".
struct LabelCase {
    // GoogleTest finds PrintTo by argument lookup and uses it in failure messages; without it the
    // struct would be printed as raw bytes.
    friend void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    bool returning;  // "setting" exists when the menu is created (on a first visit only start writes it)
    const char* atStart;
    const char* after4s;
};

class CoinLabel : public ::testing::TestWithParam<LabelCase> {};

}  // namespace

TEST_P(CoinLabel, IsWrittenAtStartAndRefreshedEveryThreeSecondsOnlyWhenTheBalanceExistedBefore) {
    MenuFixture f;
    if (GetParam().returning) {
        MenuFixture::returningPlayer(7);
    } else {
        // The tutorial flag cleared, so the menu stays past the tutorial's 2 s redirect.
        saveStore().save(SaveKeys::Ftime, int32_t{1});
        saveStore().save(SaveKeys::Tut, false);
    }
    f.enter();
    EXPECT_EQ(f.label(kCoins), GetParam().atStart);
    // 2.9 s stops just short of the three-second mark and the next 1.1 s brings the total to 4.0
    // s, so at most one refresh falls between the two checks.
    f.tw.run(2.9);
    EXPECT_EQ(f.label(kCoins), GetParam().atStart);
    f.tw.run(1.1);
    EXPECT_EQ(f.label(kCoins), GetParam().after4s);
}

// The first visit expects "0x" at both times: a refresh would have written a capital X, so the
// small letter proves that none ran.
INSTANTIATE_TEST_SUITE_P(Visits, CoinLabel,
                         ::testing::Values(LabelCase{"FirstVisit", false, "0x", "0x"},
                                           LabelCase{"LaterVisit", true, "7x", "7X"}),
                         [](const ::testing::TestParamInfo<LabelCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(MainMenu, StartAppliesTheSavedSoundAndQualityAndTheFrameRate) {
    MenuFixture f;
    MenuFixture::returningPlayer(0);
    // Loads the whole record, changes two fields and stores it again, so the other settings keep
    // what returningPlayer left in them.
    settings s = saveStore().load<settings>(SaveKeys::Setting);
    s.sound = false;
    s.quality = 1;
    saveStore().save(SaveKeys::Setting, s);
    f.tw->time().setTimeScale(0);  // as a paused level leaves it
    f.enter();
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(QualitySettings::of(f.tw.world()).qualityLevel(), 1);
    EXPECT_EQ(f.tw->time().timeScale(), 1.0f);
    EXPECT_EQ(f.tw->time().targetFrameRate(), 60);
    EXPECT_EQ(saveStore().loadInt(SaveKeys::Curcoins), 10) << "the menu-entry reset ran";
    // The volume is static, not part of the world, so it outlives this test; left at 0 it would
    // carry over into the tests that run after it in the same process.
    AudioListener::setVolume(1);
}

TEST(MainMenu, WhileTheMenuTutorialIsPendingItOpensTheSettingsTwoSecondsAfterStartingWithoutAPress) {
    for (const bool tut : {true, false}) {
        SCOPED_TRACE(tut ? "tut true (a first run)" : "tut false");
        MenuFixture f;
        // With tut true nothing is written, so enter() meets the store as the fixture sets it up,
        // which is the first run.
        if (!tut) MenuFixture::returningPlayer(0);
        f.enter();
        // 1.9 s and then 2.1 s lie on either side of the two-second mark, so a redirect that came
        // early would fail the first check and a late one the second.
        f.tw.run(1.9);
        EXPECT_EQ(f.tw->scenes().activeSceneIndex(), SceneIndex::MainMenu);
        f.tw.run(0.2);
        EXPECT_EQ(f.tw->scenes().activeSceneIndex(), tut ? SceneIndex::Settings : SceneIndex::MainMenu);
    }
}

TEST(MainMenu, SceneButtonsFadeAndLoadTheirSceneAfterTwoSeconds) {
    const std::pair<const char*, int> cases[] = {{"/Canvas/Buttons/Start", SceneIndex::LevelSelect},
                                                 {"/Canvas/Buttons/Settings", SceneIndex::Settings},
                                                 {"/Canvas/Buttons/Tutorial", SceneIndex::Tutorial}};
    for (const auto& [button, scene] : cases) {
        SCOPED_TRACE(button);
        MenuFixture f;
        MenuFixture::returningPlayer(0);
        f.enter();
        f.tw.run(1.2);  // the fader has cleared
        const Image* fader = f.tw.find("/Canvas/Fader")->getComponent<Image>();
        EXPECT_LT(fader->color.a, 0.05f);
        f.click(button);
        // 1.1 s after the press the screen is dark but the menu is still loaded; another 1.0 s
        // makes 2.1 s, just past the two-second delay.
        f.tw.run(1.1);
        EXPECT_GT(fader->color.a, 0.95f) << "the screen has gone dark";
        EXPECT_EQ(f.tw->scenes().activeSceneIndex(), SceneIndex::MainMenu);
        f.tw.run(1.0);
        EXPECT_EQ(f.tw->scenes().activeSceneIndex(), scene);
    }
}

TEST(MainMenu, RateOpensTheStorePageAndShareHandsTheBodyToAChooser) {
    MenuFixture f;
    MenuFixture::returningPlayer(0);
    device().configure(nlohmann::json::parse(R"({"storePage": "https://example.org/gloamhold"})"));
    test::EventCapture log;
    f.enter();
    f.click("/Canvas/Buttons/Rate");
    EXPECT_EQ(device().openedLinks(), (std::vector<std::string>{"https://example.org/gloamhold"}));

    f.click("/Canvas/Buttons/Share");
    // Checked before any frame has run since the press; the step below ends the frame and the
    // intent appears.
    EXPECT_FALSE(device().lastShare()) << "the intent is built at the end of the frame";
    f.tw.step();
    // ASSERT rather than EXPECT, since the next line dereferences the result.
    ASSERT_TRUE(device().lastShare());
    const ShareIntent& s = *device().lastShare();
    const std::string body = std::string(mainMenu::ShareBody) + "https://example.org/gloamhold";
    EXPECT_EQ(s.chooserTitle, "Share Via");
    EXPECT_EQ(s.action, ShareIntent::ActionSend);
    EXPECT_EQ(s.type, "text/plain");
    EXPECT_EQ(s.extra(ShareIntent::ExtraText), body) << "the body replaced the subject";
    EXPECT_EQ(s.extra(ShareIntent::ExtraSubject), mainMenu::ShareSubject);
    EXPECT_EQ(s.extra(ShareIntent::ExtraTitle), "TITLE");
    EXPECT_EQ(log.count("link https://example.org/gloamhold"), 1);
    EXPECT_EQ(log.count("share " + body), 1);
}

TEST(MainMenu, OpensWithStartFocusedAndBackAsksBeforeQuittingAndBackInTheQuestionClosesIt) {
    for (const int back : {27, 351}) {  // Escape, the gamepad's second button
        SCOPED_TRACE(back);
        MenuFixture f;
        MenuFixture::returningPlayer(0);
        f.enter();
        f.tw.step(5);
        EXPECT_TRUE(f.tw.find("/Canvas/Buttons/Start")->getComponent<Button>()->isFocused());
        f.press(back);
        ASSERT_TRUE(f.active("/Canvas/QuitPanel"));
        EXPECT_TRUE(f.tw.find("/Canvas/QuitPanel/Panel/No")->getComponent<Button>()->isFocused())
            << "the safe answer is the one chosen";
        EXPECT_FALSE(f.tw->quitRequested());
        // The same key has two meanings: with the question closed it opens it, with the question
        // open it answers No.
        f.press(back);
        EXPECT_FALSE(f.active("/Canvas/QuitPanel")) << "back is its No";
        f.click("/Canvas/Buttons/Exit");
        ASSERT_TRUE(f.active("/Canvas/QuitPanel"));
        f.click("/Canvas/QuitPanel/Panel/Yes");
        EXPECT_TRUE(f.tw->quitRequested());
    }
}

// ---- the update prompt

namespace {

struct RemoteCase {
    friend void PrintTo(const RemoteCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* body;  // null: the address names no file
    const char* appVersion;
    bool prompt;
};

class UpdatePrompt : public ::testing::TestWithParam<RemoteCase> {};

}  // namespace

TEST_P(UpdatePrompt, ShowsForAnyOtherVersionOnlyWhenAFetchSucceedsWithUpdateTrue) {
    MenuFixture f;
    MenuFixture::returningPlayer(0);
    // The version text and the remote address are set before enter(), because entering the menu is
    // what starts the fetch.
    device().setVersionText(GetParam().appVersion);
    if (GetParam().body)
        f.remoteBody(GetParam().body);
    else
        remoteConfig().configure({"file://" + (f.sandbox.dir().path() / "missing.json").string(), 5.0f});
    test::EventCapture log;
    test::ReportCapture reports;
    f.enter();
    f.settle();
    EXPECT_EQ(f.active(kPrompt), GetParam().prompt);
    EXPECT_EQ(log.count("prompt update"), GetParam().prompt ? 1 : 0);
    // Failure is read from the log, not from the table: a case without "remote ok" owes exactly
    // one warning and a case with it owes none, whatever the prompt does.
    const bool failed = log.count("remote ok") == 0;
    EXPECT_EQ(reports.countContaining("remote configuration"), failed ? 1u : 0u) << "one warning per failure";
}

// "Newer" prompts just as "Older" does, so the versions are compared for difference, not for
// order. A missing version key still prompts, a missing update key does not. Values of the wrong
// type, such as "yes" or the text "1.2", are not converted and give no prompt. An app version that
// is not a decimal number, such as "1.3b", gives none either.
INSTANTIATE_TEST_SUITE_P(
    Remote, UpdatePrompt,
    ::testing::Values(RemoteCase{"Older", R"({"update": true, "version": 1.2})", "1.3", true},
                      RemoteCase{"Newer", R"({"update": true, "version": 1.4})", "1.3", true},
                      RemoteCase{"Same", R"({"update": true, "version": 1.3})", "1.3", false},
                      RemoteCase{"UpdateFalse", R"({"update": false, "version": 1.2})", "1.3", false},
                      RemoteCase{"NoUpdateKey", R"({"version": 1.2})", "1.3", false},
                      RemoteCase{"NoVersionKey", R"({"update": true})", "1.3", true},
                      RemoteCase{"AppVersionNotANumber", R"({"update": true, "version": 1.2})", "1.3b",
                                 false},
                      RemoteCase{"BadJson", R"({"update": true, "version": )", "1.3", false},
                      RemoteCase{"NotAnObject", R"([true, 1.2])", "1.3", false},
                      RemoteCase{"UpdateNotABool", R"({"update": "yes", "version": 1.2})", "1.3", false},
                      RemoteCase{"VersionNotANumber", R"({"update": true, "version": "1.2"})", "1.3", false},
                      RemoteCase{"NoFile", nullptr, "1.3", false}),
    [](const ::testing::TestParamInfo<RemoteCase>& p) { return std::string(p.param.name); });

TEST(MainMenu, LaterHidesThePromptUntilTheNextVisit) {
    MenuFixture f;
    MenuFixture::returningPlayer(0);
    device().setVersionText("1.3");
    f.remoteBody(R"({"update": true, "version": 1.2})");
    f.enter();
    f.settle();
    ASSERT_TRUE(f.active(kPrompt));
    f.click("/Canvas/UpdatePrompt/Panel/Later");
    EXPECT_FALSE(f.active(kPrompt));
    f.tw.run(3);
    EXPECT_FALSE(f.active(kPrompt));
    f.enter();
    f.settle();
    EXPECT_TRUE(f.active(kPrompt)) << "the next visit asks again";
}

TEST(MainMenu, ABodyOver64KiBIsRefused) {
    MenuFixture f;
    MenuFixture::returningPlayer(0);
    device().setVersionText("1.3");
    // The padding alone is 70 * 1024 = 71680 bytes, above the limit of 65536. The rest is the body
    // that prompts in the test above, so the size is the one thing that can stop it.
    f.remoteBody(R"({"update": true, "version": 1.2, "pad": ")" + std::string(70 * 1024, 'x') + "\"}");
    test::EventCapture log;
    f.enter();
    f.settle();
    EXPECT_FALSE(f.active(kPrompt));
    EXPECT_EQ(log.count("remote failed body over 64 KiB"), 1);
}

TEST(MainMenu, ACompletionAfterTheMenuIsLeftFindsItsPromptGone) {
    MenuFixture f;
    MenuFixture::returningPlayer(0);
    device().setVersionText("1.3");
    f.remoteBody(R"({"update": true, "version": 1.2})");
    test::EventCapture log;
    // The scene is loaded without a step, so the menu starts its fetch and is gone before the
    // result is handed over.
    f.tw->scenes().loadSceneNow(SceneIndex::MainMenu);
    // Left before the first frame delivered anything.
    f.tw->scenes().loadSceneNow(SceneIndex::Settings);
    f.settle();
    // The fetch still completes after the menu has gone; what must not follow is a prompt, since
    // the node it would show no longer exists.
    EXPECT_EQ(log.count("remote ok"), 1);
    EXPECT_EQ(log.count("prompt update"), 0);
    // The old subscription stays and finds nothing; the new visit's shows its own prompt once.
    f.enter();
    f.settle();
    EXPECT_TRUE(f.active(kPrompt));
    // The log covers both visits, so a count of 1 also shows that the first visit's subscription
    // added no prompt of its own.
    EXPECT_EQ(log.count("prompt update"), 1);
}

TEST(RemoteVersion, ADecimalVersionTextIsComparedAsANumber) {
    EXPECT_TRUE(remoteVersionDiffers(1.2f, "1.3"));
    // 1.3 has no exact binary form, so 1.3f and the double 1.3 are unequal; the text has to be
    // read at float precision for these to match.
    EXPECT_FALSE(remoteVersionDiffers(1.3f, "1.3"));
    EXPECT_FALSE(remoteVersionDiffers(1.0f, "1"));
    // A parser that stopped at the first bad character would read 1.3, 1 or 0 from these texts,
    // and each differs from 0.5. The expected false therefore means that the whole text must be a
    // decimal number.
    for (const char* notDecimal : {"", "1.3b", "v1.3", "1.3 ", "1,3"})
        EXPECT_FALSE(remoteVersionDiffers(0.5f, notDecimal)) << '"' << notDecimal << '"';
}
