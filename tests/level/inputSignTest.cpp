// The Hollow's signs show the keys of the device in use: the character's keyboard keys until a gamepad is
// used, then the player's saved gamepad binding, and back with the next key.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/GameSettings.h"
#include "data/SaveKeys.h"
#include "data/gamepadsetting.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/inputSign.h"
#include "platform/SaveStore.h"

namespace gloam::test {
namespace {

struct SignCase {
    const char* name;
    gamepadsetting binding;
    // After a pad button, then after a key: the text of each sign by its action.
    std::map<std::string, std::string> afterPad, afterKey;
};

void PrintTo(const SignCase& c, std::ostream* os) {
    *os << c.name;
}

const std::map<std::string, std::string> kKeyboardSigns = {{"Walk", "\u25C0 A  D \u25B6"},
                                                           {"Jump", "Space"},
                                                           {"WallJump", "\u2196 Space \u2197"},
                                                           {"Crate", "F"},
                                                           {"Ladder", "\u25B2 W  S \u25BC"}};

class Level1Signs : public ::testing::TestWithParam<SignCase> {
  protected:
    std::map<std::string, std::string> texts() {
        std::map<std::string, std::string> out;
        for (const auto& [name, _] : kKeyboardSigns) {
            Node* n = tw.find("/SignCanvas/" + name);
            const inputSign* sign = n ? n->getComponent<inputSign>() : nullptr;
            out[name] = sign && sign->label ? sign->label->text : "<missing>";
        }
        return out;
    }
    float capRadius(const std::string& name) {
        return tw.find("/SignCanvas/" + name)->getComponent<Image>()->cornerRadius;
    }

    StoreSandbox sandbox;
    TestWorld tw;
};

TEST_P(Level1Signs, FollowTheDeviceInUseAndTheSavedBinding) {
    const SignCase& c = GetParam();
    saveStore().save(SaveKeys::Gamepad, c.binding);
    GameSettings::load(Assets::defaultRoot()).apply(tw.world());
    tw->scenes().loadBuildList();
    tw->scenes().loadSceneNow(6);
    tw.step(2);
    EXPECT_EQ(texts(), kKeyboardSigns) << "the keyboard's keys before anything is pressed";
    const float keyRadius = capRadius("Jump");

    // The pause button would open the menu: any other button of the pad will do.
    const int button = KeyCode::joystickButton(1);
    tw->input().press(button);
    tw.step();
    tw->input().release(button);
    tw.step();
    EXPECT_EQ(texts(), c.afterPad);
    if (c.afterPad.at("Jump") != kKeyboardSigns.at("Jump")) {
        EXPECT_GT(capRadius("Jump"), keyRadius) << "a pad button's cap is round-ended";
    }

    tw->input().press(KeyCode::D);
    tw.step();
    EXPECT_EQ(texts(), c.afterKey);
    EXPECT_EQ(capRadius("Jump"), keyRadius);
}

std::map<std::string, std::string> kPadSigns(const char* jump, const char* grab) {
    return {{"Walk", "\u25C0 \u25CF \u25B6"},
            {"Jump", jump},
            {"WallJump", std::string("\u2196 ") + jump + " \u2197"},
            {"Crate", grab},
            {"Ladder", "\u25B2 \u25CF \u25BC"}};
}

INSTANTIATE_TEST_SUITE_P(
    Bindings, Level1Signs,
    ::testing::Values(SignCase{"FirstRunBinding", {359, 353, 352}, kPadSigns("2", "3"), kKeyboardSigns},
                      SignCase{"Rebound", {359, 350, 355}, kPadSigns("5", "0"), kKeyboardSigns},
                      // Never bound (a level started before the menu ever ran): the keys that still work.
                      SignCase{"Unbound", {0, 0, 0}, kPadSigns("Space", "F"), kKeyboardSigns}),
    [](const ::testing::TestParamInfo<SignCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace gloam::test
