/*
 * Presses the on-screen controls button of the settings and checks the saved choice and the label
 * after each press. A small scene with a canvas and the button's template is loaded over a
 * sandboxed store; each click is followed by a read of the store and of the label, with no frame
 * run in between. The language preference is written before a scene is loaded, since the label
 * takes its words from it.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "data/SaveKeys.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/onscreenOption.h"
#include "platform/Preferences.h"
#include "platform/SaveStore.h"

using namespace gloam;

namespace {
nlohmann::json optionScene() {
    return nlohmann::json::parse(
        R"({"version": 1, "nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Option", "template": "templates/onscreenOption"}]}]})");
}
}  // namespace

// The settings' button as the template ships it: each press saves the next choice and the label follows, in
// the player's language.
TEST(OnscreenOption, EachPressSavesTheNextChoiceAndTheLabelShowsItInThePlayersLanguage) {
    test::StoreSandbox sandbox;
    test::TestWorld tw;
    preferences().setString(PrefKeys::Language, "English");
    tw.load(optionScene());
    tw.step();
    auto* button = tw.find("/Canvas/Option")->getComponent<Button>();
    auto label = [&] { return tw.find("/Canvas/Option/Label")->getComponent<Text>()->text; };
    EXPECT_EQ(label(), "On-screen controls: Automatic") << "nothing saved yet reads as automatic";

    // The choice runs 0, 1, 2 and back to 0; from an empty store, which counts as 0, the first
    // press therefore saves 1.
    const std::pair<int, const char*> cycle[] = {{1, "On-screen controls: Always"},
                                                 {2, "On-screen controls: Never"},
                                                 {0, "On-screen controls: Automatic"}};
    for (auto [saved, text] : cycle) {
        button->click();
        EXPECT_EQ(saveStore().loadInt(SaveKeys::Onscreen), saved) << text;
        EXPECT_EQ(label(), text);
    }

    // Another language, and a saved value from elsewhere (a newer save) read as automatic.
    saveStore().save(SaveKeys::Onscreen, int32_t{7});
    preferences().setString(PrefKeys::Language, "German");
    tw.load(optionScene());
    tw.step();
    EXPECT_EQ(tw.find("/Canvas/Option/Label")->getComponent<Text>()->text,
              "Bildschirmsteuerung: Automatisch");
    // 7 is none of the three choices and counts as 0, so this press saves 1, not 8.
    tw.find("/Canvas/Option")->getComponent<Button>()->click();
    EXPECT_EQ(saveStore().loadInt(SaveKeys::Onscreen), 1);
    EXPECT_EQ(tw.find("/Canvas/Option/Label")->getComponent<Text>()->text, "Bildschirmsteuerung: Immer");
}
