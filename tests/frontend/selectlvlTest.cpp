// The shipped level select (scene 4) driven through the real engine: which levels are open, what the labels
// say in which language, "curlvl" and the scene each button leads to.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "TestWorld.h"
#include "data/SaveKeys.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/selectlvl.h"

using namespace gloam;

namespace {

constexpr int kLevels = 7;

// Common ground for the level select tests. sel stays null until open() has loaded the scene, so
// open() must come before any use of it. sandbox is declared before tw, so the store is in place
// when the world is built and outlives it.
class LevelSelect : public ::testing::Test {
  protected:
    // lvls < 0 leaves the key unsaved; language empty leaves the preference unwritten.
    void open(int lvls, const std::string& language = "English") {
        if (lvls >= 0) saveStore().save(SaveKeys::Lvls, int32_t{lvls});
        if (!language.empty()) preferences().setString(PrefKeys::Language, language);
        // The real scene; the level scenes stand in for one another (a small scene keeps the test quick).
        tw->scenes().setBuildList({{2, "MainMenu", "scenes/mainmenu"},
                                   {4, "LevelSelect", "scenes/levelselect"},
                                   {6, "The Hollow", "scenes/mainmenu"},
                                   {7, "The Graveyard", "scenes/mainmenu"}});
        // Level 2 leads to scene 7 and level 0 to scene 5, which the list above leaves out; a test
        // below relies on that gap.
        tw->scenes().loadSceneNow(4);
        tw.step();
        sel = tw.find("/LevelSelect")->getComponent<selectlvl>();
        ASSERT_NE(sel, nullptr);
    }
    std::string text(const std::string& path) { return tw.find(path)->getComponent<Text>()->text; }
    std::string label(int i) { return text("/Canvas/LevelPage/Levels/Level" + std::to_string(i) + "/Label"); }
    Node* levelButton(int i) { return tw.find("/Canvas/LevelPage/Levels/Level" + std::to_string(i)); }

    test::StoreSandbox sandbox;
    test::TestWorld tw;
    selectlvl* sel = nullptr;
};

const char* kEnglishNames[kLevels] = {"Prologue",  "The Hollow",        "The Graveyard", "The Mill",
                                      "The Crypt", "The Witch's Spire", "The Choice"};

struct LockCase {
    const char* name;
    int lvls;
};
void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.name;
}

// LevelSelect is already a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class LevelSelectLocks : public LevelSelect, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LevelSelectLocks, LevelsUpToLvlsAreNamedAndPressableTheRestDarkAndShut) {
    open(GetParam().lvls);
    for (int i = 0; i < kLevels; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        // lvls is the index of the last open level, not a count: 3 opens levels 0 to 3, four in
        // all. This bool hides the fixture's open() inside the loop.
        const bool open = i <= GetParam().lvls;
        EXPECT_EQ(label(i), open ? kEnglishNames[i] : "?????");
        EXPECT_EQ(levelButton(i)->getComponent<Button>()->interactable, open);
        const Color c = levelButton(i)->getComponent<Image>()->color;
        if (!open)
            EXPECT_EQ(c, Color(0.2f, 0.2f, 0.2f, 1.0f));
        else
            EXPECT_NE(c, Color(0.2f, 0.2f, 0.2f, 1.0f));
    }
    EXPECT_EQ(sel->unlocked, GetParam().lvls);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelSelectLocks,
                         ::testing::Values(LockCase{"OnlyThePrologue", 0}, LockCase{"UpToTheMill", 3}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(LevelSelect, EnteringResetsCurlvlEvenWhenThePlayerGoesBackAfterTheFade) {
    // A leftover 4 makes the reset visible; with the key unset, the 0 read after opening could be
    // just a default.
    preferences().setInt(PrefKeys::Curlvl, 4);
    open(3);
    EXPECT_EQ(preferences().getInt(PrefKeys::Curlvl), 0);
    sel->chapter(0);
    EXPECT_FALSE(tw.find("/Canvas/ChapterPage")->activeSelf()) << "the level page shows";
    sel->tochapter();
    EXPECT_TRUE(tw.find("/Canvas/ChapterPage")->activeSelf());
    sel->tomainmenu();
    EXPECT_TRUE(tw.find("/Canvas/Fader")->activeSelf());
    // 1.9 s and then 2.1 s lie on either side of the two-second fade, and the extra step leaves a
    // frame for the scene change.
    tw.run(1.9);
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 4) << "the fade takes 2 s";
    tw.run(0.2);
    tw.step();
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 2);
    EXPECT_EQ(preferences().getInt(PrefKeys::Curlvl), 0);
}

TEST_F(LevelSelect, ChoosingALevelShowsItsPictureAndPlayStoresItAndLoadsItsSceneAtOnce) {
    open(3);
    EXPECT_FALSE(tw.find("/Canvas/LevelPage/Play")->activeSelf()) << "no play button before a choice";
    sel->chapter(0);
    sel->selectlevel(1);
    sel->selectlevel(2);  // a second choice replaces the first
    EXPECT_TRUE(tw.find("/Canvas/LevelPage/Play")->activeSelf());
    // Compared with the entry for level 2, so a picture left over from the first choice, level 1,
    // would fail.
    EXPECT_EQ(tw.find("/Canvas/LevelPage/Background")->getComponent<Image>()->texture, sel->bgs[2]);
    ASSERT_EQ(sel->bgs.size(), static_cast<size_t>(kLevels)) << "a picture for every level";
    // With j below i each pair is compared once: 7 * 6 / 2 = 21 pairs for the seven levels.
    for (int i = 0; i < kLevels; ++i)
        for (int j = 0; j < i; ++j) EXPECT_NE(sel->bgs[i]->pixels(), sel->bgs[j]->pixels()) << i << " " << j;
    sel->nextlvl();
    EXPECT_EQ(preferences().getInt(PrefKeys::Curlvl), 2);
    // One frame is enough here: playing a level does not wait for a two-second fade as going back
    // to the main menu does.
    tw.step();
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 7);
}

TEST_F(LevelSelect, PlayingALevelWhoseSceneIsNotBuiltYetSaysSoAndStaysOnTheLevelSelect) {
    open(0);
    test::ReportCapture reports;
    sel->chapter(0);
    sel->selectlevel(0);
    sel->nextlvl();
    // Three frames run after the scene was asked for, and the count of 1 shows that the message is
    // not repeated in each of them.
    tw.step(3);
    EXPECT_EQ(reports.countContaining("scene index 5 is not in the build list"), 1u);
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 4);
    EXPECT_EQ(preferences().getInt(PrefKeys::Curlvl), 0);
    sel->tomainmenu();  // the screen still works
    tw.run(2.1);
    tw.step();
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 2);
}

struct LanguageCase {
    const char* name;
    const char* language;  // stored "Language"
    const char* level1;    // what the open level 1 shows
    const char* heading;   // the level page's heading
    const char* chapter;   // the chapter's title
};
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelSelectLanguages : public LevelSelect, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LevelSelectLanguages, OpenLabelsAndHeadingsFollowTheLanguageLockedOnesAlwaysShowQuestionMarks) {
    // The scene's own texts are set apart from every language first, so "kept as the scene has them" shows.
    tw->assets().putJson("scenes/levelselect", [&] {
        nlohmann::json j = tw->assets().json("scenes/levelselect");
        // std::function rather than auto, because the lambda calls itself for the children.
        std::function<void(nlohmann::json&)> mark = [&](nlohmann::json& n) {
            // On a non-const json object, [] adds a null entry for a missing key, and a loop over
            // null runs zero times; nodes without components therefore pass through.
            for (auto& c : n["components"])
                if (c["type"] == "Text") c["text"] = "scene:" + c["text"].get<std::string>();
            if (n.contains("children"))
                for (auto& ch : n["children"]) mark(ch);
        };
        for (auto& n : j["nodes"]) mark(n);
        return j;
    }());
    // The marked scene must be in place before this load. An lvls of 1 opens levels 0 and 1, so
    // level 1 shows a name while 2 to 6 stay shut.
    open(1, GetParam().language);
    EXPECT_EQ(label(1), GetParam().level1);
    EXPECT_EQ(text("/Canvas/LevelPage/Heading"), GetParam().heading);
    EXPECT_EQ(text("/Canvas/ChapterPage/Chapter1/Label"), GetParam().chapter);
    for (int i = 2; i < kLevels; ++i) EXPECT_EQ(label(i), "?????") << i;
}

// "Klingon" and "english" both keep the scene's own words, so the stored language is matched
// exactly, with case, and no other language steps in for an unknown one.
INSTANTIATE_TEST_SUITE_P(Cases, LevelSelectLanguages,
                         ::testing::Values(LanguageCase{"German", "German", "Die Senke", "Level wählen",
                                                        "Kapitel 1: Die Dämmerung"},
                                           LanguageCase{"Chinese", "Chinese", "幽谷", "选择关卡",
                                                        "第一章：暮色"},
                                           LanguageCase{"UnknownValue", "Klingon", "scene:The Hollow",
                                                        "scene:Select Level", "scene:Chapter 1: The Gloam"},
                                           LanguageCase{"WrongCase", "english", "scene:The Hollow",
                                                        "scene:Select Level", "scene:Chapter 1: The Gloam"}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
