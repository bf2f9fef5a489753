/*
 * Checks how a stored language value becomes text on screen: a lookup in a set of ten texts, a
 * language screen whose buttons write the value, and a controller that applies a list of
 * translations. The tests meet in one shared place, the PrefKeys::Language preference, which they
 * set directly or through the screen before reading texts or the preference back. For this reason
 * each test opens a StoreSandbox before touching the preference, and loads its scene before
 * finding nodes by path. Button numbers and lookup numbers are two separate orders, and the tests
 * pin both.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "data/Language.h"
#include "data/SaveKeys.h"
#include "data/langselect.h"
#include "data/languageController.h"
#include "engine/ui/Text.h"

using namespace gloam;

namespace {
// The values are positional: English, Dutch, German, Spanish, Italian, Portuguese, French,
// Russian, Chinese, Korean. This is neither of the two index orders; the third text here is
// German, while LookupOrder[2] is French and ButtonOrder[2] is Dutch.
Names sample() {
    return Names{"Choose",  "Kies",    "Wähle",  "Elige", "Scegli",
                 "Escolha", "Choisis", "Выбери", "选择",  "선택"};
}

// A language screen: the three texts, the headphone notice and two scenes in the build list to move on to.
nlohmann::json languageScene() {
    // The "ok" and "hphon" sets leave out several languages, so the tests read those two texts
    // only after choosing a language that has an entry.
    return nlohmann::json::parse(R"({"nodes": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Prompt", "components": [{"type": "Text", "text": "scene prompt"}]},
        {"name": "Ok", "components": [{"type": "Text", "text": "scene ok"}]},
        {"name": "Notice", "components": [{"type": "Text", "text": "scene notice"}]},
        {"name": "Headphone", "active": false}]},
      {"name": "Lang", "components": [{"type": "langselect",
        "select": {"English": "Choose", "Dutch": "Kies", "German": "Wähle", "Spanish": "Elige", "Italian": "Scegli",
                   "Portuguese": "Escolha", "French": "Choisis", "Russian": "Выбери", "Chinese": "选择", "Korean": "선택"},
        "ok": {"English": "OK", "Russian": "Да", "Korean": "확인"},
        "hphon": {"English": "Use headphones", "Russian": "Наушники"},
        "selecttxt": "/Canvas/Prompt", "oktxt": "/Canvas/Ok", "hphontxt": "/Canvas/Notice",
        "headphone": "/Canvas/Headphone"}]}]})");
}

// Both pointers are used unchecked, so the path must name a node that carries a Text.
std::string textOf(test::TestWorld& tw, const std::string& path) {
    return tw.find(path)->getComponent<Text>()->text;
}
}  // namespace

TEST(Language, LookupPicksTheStoredLanguageAndNothingForAnyOtherValue) {
    test::StoreSandbox sandbox;
    const Names n = sample();
    const std::pair<const char*, const char*> table[] = {
        {"English", "Choose"}, {"Dutch", "Kies"},         {"French", "Choisis"}, {"Spanish", "Elige"},
        {"German", "Wähle"},   {"Portuguese", "Escolha"}, {"Italian", "Scegli"}, {"Russian", "Выбери"},
        {"Chinese", "选择"},   {"Korean", "선택"}};
    for (auto& [value, text] : table) {
        preferences().setString(PrefKeys::Language, value);
        EXPECT_EQ(Language::currentText(n), std::optional<std::string>(text)) << value;
    }
    // Matching is exact: a different case or a leading space already gives an empty result, with
    // no fall back to English.
    for (const char* other : {"english", "", "ENGLISH", "Klingon", " English"}) {
        preferences().setString(PrefKeys::Language, other);
        EXPECT_FALSE(Language::currentText(n)) << "\"" << other << "\"";
    }
    // The settings drop-down numbers the languages in lookup order: Russian is 7 there.
    EXPECT_EQ(Language::LookupOrder[7], "Russian");
    EXPECT_EQ(Language::ButtonOrder[0], "Russian");
    EXPECT_EQ(Language::ButtonOrder[1], "English");
}

TEST(Language, ScreenStoresEnglishAtStartAndSwitchesTextsOnEachPress) {
    test::StoreSandbox sandbox;
    // Starts from a value other than English, so that the check after the first step can tell a
    // write from no write.
    preferences().setString(PrefKeys::Language, "German");
    test::TestWorld tw;
    tw.load(languageScene(), "Language", 1);
    tw.step();
    EXPECT_EQ(preferences().getString(PrefKeys::Language), "English");
    EXPECT_EQ(textOf(tw, "/Canvas/Prompt"), "scene prompt") << "storing English does not rewrite the texts";

    auto* ls = tw.find("/Lang")->getComponent<langselect>();
    ls->sellang(0);
    EXPECT_EQ(preferences().getString(PrefKeys::Language), "Russian");
    EXPECT_EQ(textOf(tw, "/Canvas/Prompt"), "Выбери");
    EXPECT_EQ(textOf(tw, "/Canvas/Ok"), "Да");
    EXPECT_EQ(textOf(tw, "/Canvas/Notice"), "Наушники");
    // The valid buttons are 0 to 9; 10 and -1 lie just outside and must leave both the preference
    // and the texts of the last good press.
    for (int bad : {10, -1}) {
        ls->sellang(bad);
        EXPECT_EQ(preferences().getString(PrefKeys::Language), "Russian");
        EXPECT_EQ(textOf(tw, "/Canvas/Prompt"), "Выбери");
    }
    ls->sellang(9);
    EXPECT_EQ(preferences().getString(PrefKeys::Language), "Korean");
    EXPECT_EQ(textOf(tw, "/Canvas/Ok"), "확인");
}

// The two fixed orders, whole: the language screen's button index and the settings drop-down's index (the
// lookup order) of each of the ten values.
TEST(Language, BothOrdersNumberAllTenLanguages) {
    struct Row {
        const char* value;
        size_t dropDown, button;
    };
    // The two numbers agree just for Chinese (8) and Korean (9). French is 2 in the drop-down but
    // button 7, so an index taken from the wrong order would store another language.
    const Row rows[] = {{"English", 0, 1}, {"Dutch", 1, 2},      {"French", 2, 7},  {"Spanish", 3, 4},
                        {"German", 4, 3},  {"Portuguese", 5, 6}, {"Italian", 6, 5}, {"Russian", 7, 0},
                        {"Chinese", 8, 8}, {"Korean", 9, 9}};
    test::StoreSandbox sandbox;
    test::TestWorld tw;
    tw.load(languageScene(), "Language", 1);
    tw.step();
    auto* ls = tw.find("/Lang")->getComponent<langselect>();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(Language::LookupOrder[r.dropDown], r.value);
        EXPECT_EQ(Language::ButtonOrder[r.button], r.value);
        ls->sellang(static_cast<int>(r.button));
        EXPECT_EQ(preferences().getString(PrefKeys::Language), r.value);
    }
}

TEST(Language, ConfirmShowsTheNoticeThenLoadsTheNextSceneOnceEvenWhenPressedTwice) {
    test::StoreSandbox sandbox;
    test::TempDir dir;
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // world reads it.
    std::ofstream(dir / "next.json") << R"({"nodes": [{"name": "Menu"}]})";
    test::TestWorld tw(dir.path());
    tw->scenes().setBuildList({{1, "Language", "none"}, {2, "MainMenu", "next"}});
    tw.load(languageScene(), "Language", 1);
    tw.step();
    auto* ls = tw.find("/Lang")->getComponent<langselect>();
    ls->confirm();
    EXPECT_TRUE(tw.find("/Canvas/Headphone")->activeSelf());
    tw.run(1.0);
    ls->confirm();
    // This ends 4.9 s after the first press, and the next run takes it to 5.1 s, so the change
    // falls about 5 s after that press and the second press does not delay it. The second press's
    // own wait would be due near 6 s, which the last run passes.
    tw.run(3.9);
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 1);
    tw.run(0.2);
    tw.step();
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 2);
    EXPECT_NE(tw.find("/Menu"), nullptr);
    tw.run(2.0);  // the second wait ended with the scene that started it
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 2);
}

TEST(Language, ControllerAppliesItsListAtCreationAndKeepsTextsOnNoMatch) {
    test::StoreSandbox sandbox;
    preferences().setString(PrefKeys::Language, "French");
    test::TestWorld tw;
    tw.load(nlohmann::json::parse(R"({"nodes": [
      {"name": "T", "components": [{"type": "Text", "text": "scene"}]},
      {"name": "Obj", "active": false},
      {"name": "Empty", "components": [{"type": "languageController"}]},
      {"name": "L", "components": [{"type": "languageController", "obj": "/Obj",
        "Translations": [{"sentence": {"English": "Play", "French": "Jouer"}, "text": "/T"}]}]}]})"));
    // Read straight after loading, with no step, so the list must be applied while the scene is
    // being created.
    EXPECT_EQ(textOf(tw, "/T"), "Jouer");
    preferences().setString(PrefKeys::Language, "english");
    tw.find("/L")->getComponent<languageController>()->setlang();
    EXPECT_EQ(textOf(tw, "/T"), "Jouer") << "no match keeps the earlier language";
    tw.find("/L")->getComponent<languageController>()->enableObject();
    EXPECT_TRUE(tw.find("/Obj")->activeSelf());
}
