// The settings scene as shipped (scene 3), driven through the engine: its tabs, switches, language, clearing
// of data, the layout editor, the gamepad binding and the menu tutorial.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "data/GameData.h"
#include "data/SaveKeys.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "frontend/MenuTut.h"
#include "frontend/dragui.h"
#include "frontend/settingmenu.h"
#include "platform/Device.h"

using namespace gloam;

namespace {

constexpr const char* Panel = "/Canvas/Panel";
constexpr const char* Edit = "/Canvas/ControlsEdit/Controls";

// A store as the main menu leaves it on a first run, the language chosen, and the settings scene open.
class SettingsScene : public ::testing::Test {
  protected:
    // The order matters: the first-run defaults are written first, then beforeOpening() may change
    // the store, and the scene is loaded last, so that it opens on the finished store.
    void SetUp() override {
        // device() is reached from everywhere in the process, so each test starts by resetting it.
        Device::resetForTests();
        preferences().setString(PrefKeys::Language, "English");
        FirstRunDefaults d;
        d.defaultSetting = settings{true, true, false, true, 2, 35};
        // A btnset holds an anchored position, a size and an alpha. The jump and joystick values
        // here are the factory layout that the reset test expects back.
        d.jump = btnset{{-150, 170, 0}, {190, 190, 0}, 0.6f};
        d.act = btnset{{-380, 130, 0}, {150, 150, 0}, 0.6f};
        d.pause = btnset{{-90, -80, 0}, {110, 110, 0}, 0.6f};
        d.joystick = btnset{{260, 230, 0}, {300, 300, 0}, 0.6f};
        firstRunInitialisation(d);
        beforeOpening();
        // An empty scene stands in for scenes 0 and 2, so leaving the settings can be seen in the
        // scene index without running what those scenes do.
        tw->assets().putJson("scenes/emptytest", nlohmann::json::parse(R"({"version": 1, "nodes": []})"));
        tw->scenes().setBuildList({{0, "Startup", "scenes/emptytest"},
                                   {2, "MainMenu", "scenes/emptytest"},
                                   {3, "Settings", "scenes/settings"}});
        tw->scenes().loadSceneNow(3);
        tw.step();
        // The list of played sounds is emptied last, so that clicks() counts from the opened
        // screen.
        tw->system<AudioSystem>()->clearPlayed();
    }
    // Called from SetUp(), when the object is complete, so an override in a derived fixture is
    // reached. Here the tutorial is marked as done, which keeps it off the screen.
    virtual void beforeOpening() { saveStore().save(SaveKeys::Tut, false); }

    settingmenu& menu() { return *tw.find("/Canvas")->getComponent<settingmenu>(); }
    std::string text(const std::string& path) { return tw.find(path)->getComponent<Text>()->text; }
    RectTransform& rect(const std::string& path) { return *tw.find(path)->getComponent<RectTransform>(); }
    Image& image(const std::string& path) { return *tw.find(path)->getComponent<Image>(); }
    bool active(const std::string& path) { return tw.find(path)->activeInHierarchy(); }
    int clicks() { return tw->system<AudioSystem>()->playCount("sounds/click"); }
    // A press and release by a pointer, as a player gives it.
    void click(const std::string& path) {
        ASSERT_NE(tw.find(path), nullptr) << path;
        ASSERT_TRUE(tw->system<UiSystem>()->scriptClick(*tw.find(path))) << path;
        tw.step(2);
    }
    // What the store holds, as against menu().temp, which holds the choices not yet saved.
    settings saved() { return saveStore().load<settings>(SaveKeys::Setting); }

    test::StoreSandbox sandbox;
    test::TestWorld tw;
};

TEST_F(SettingsScene, EachSwitchPressedTwiceEndsAsItBeganWithTwoClicksAndNothingSaved) {
    struct Case {
        const char* button;
        const char* label;
        bool settings::*flag;
    };
    const Case cases[] = {
        {"/SoundMenu/Toggle_sound", "/SoundMenu/Toggle_sound/State", &settings::sound},
        {"/SoundMenu/Toggle_vibration", "/SoundMenu/Toggle_vibration/State", &settings::vibration},
        {"/GraphicsMenu/Toggle_effects", "/GraphicsMenu/Toggle_effects/State", &settings::vfx},
        {"/GraphicsMenu/Toggle_fog", "/GraphicsMenu/Toggle_fog/State", &settings::fog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The button's own panel has to show before it can be pressed: 2 is the graphics tab, 0
        // the sound tab.
        menu().changeMenu(std::string(c.button).find("Graphics") != std::string::npos ? 2 : 0);
        const bool before = menu().temp.*c.flag;
        const std::string label = text(std::string(Panel) + c.label);
        EXPECT_EQ(label, before ? "On" : "Off");
        // Taken after changeMenu(), which plays a click of its own and would otherwise raise the
        // count from 2 to 3.
        const int clicksBefore = clicks();
        click(std::string(Panel) + c.button);
        EXPECT_EQ(menu().temp.*c.flag, !before);
        EXPECT_EQ(text(std::string(Panel) + c.label), before ? "Off" : "On");
        click(std::string(Panel) + c.button);
        EXPECT_EQ(menu().temp.*c.flag, before);
        EXPECT_EQ(text(std::string(Panel) + c.label), label);
        EXPECT_EQ(clicks() - clicksBefore, 2);
        EXPECT_EQ(saved().*c.flag, before);
    }
}

TEST_F(SettingsScene, QualityAndSwitchesReachTheStoreOnlyThroughExitWhichFadesToTheMenu) {
    menu().changeMenu(2);
    menu().grps->setValue(3);
    menu().changeMenu(0);
    click(std::string(Panel) + "/SoundMenu/Toggle_sound");
    EXPECT_EQ(menu().temp.quality, 3);
    EXPECT_EQ(text(std::string(Panel) + "/GraphicsMenu/Quality/Label"), "Super");
    EXPECT_EQ(saved().quality, 2) << "choosing is not saving";
    EXPECT_TRUE(saved().sound);

    click("/Canvas/Exit");
    EXPECT_EQ(saved().quality, 3);
    EXPECT_FALSE(saved().sound);
    EXPECT_EQ(saved().coins, 35) << "the coins go back unchanged";
    EXPECT_EQ(tw.find("/Canvas/Fader")->getComponent<Animator>()->currentStateName(), "Fade In");
    // 1.9 s and 2.1 s lie on either side of the two-second fade; the settings are already stored
    // by then, before the scene changes.
    tw.run(1.9);
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 3);
    tw.run(0.2);
    tw.step();
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 2);
}

TEST_F(SettingsScene, FrenchAppliesAtOnceEverywhereAndKeepsTheSwitches) {
    // The sound is switched off first, so the texts rewritten by the language change must follow
    // temp and not the stored setting, which is still on.
    menu().soundchange();
    menu().language->setValue(2);
    EXPECT_EQ(preferences().getString(PrefKeys::Language), "French");
    EXPECT_EQ(text("/Canvas/Title"), "Paramètres");
    EXPECT_EQ(text("/Canvas/Tabs/Other/Label"), "Autres");
    // The options are rebuilt in French while the selected index stays 2, so the label turns to
    // the third entry, "Haute".
    EXPECT_EQ(menu().grps->options, (std::vector<std::string>{"Basse", "Moyenne", "Haute", "Super"}));
    EXPECT_EQ(text(std::string(Panel) + "/GraphicsMenu/Quality/Label"), "Haute");
    EXPECT_FALSE(menu().temp.sound);
    EXPECT_EQ(text(std::string(Panel) + "/SoundMenu/Toggle_sound/State"), "Désactivé");
    EXPECT_EQ(text(std::string(Panel) + "/SoundMenu/Toggle_vibration/State"), "Activé");
    EXPECT_EQ(menu().language->value(), 2);

    // A stored value that is none of the ten leaves the texts as they are.
    preferences().setString(PrefKeys::Language, "french");
    // The small first letter is enough to miss: names are matched with case, so nothing is
    // rewritten and the French words stay.
    menu().translate();
    EXPECT_EQ(text("/Canvas/Title"), "Paramètres");
    EXPECT_EQ(menu().onn, "Activé");
}

TEST_F(SettingsScene, ClearingDataAsksFirstThenEmptiesTheStoreButKeepsTheLanguage) {
    menu().changeMenu(3);
    click(std::string(Panel) + "/OtherMenu/Clear");
    ASSERT_TRUE(active("/Canvas/DataClear"));
    click("/Canvas/DataClear/Panel/Keep");
    EXPECT_FALSE(active("/Canvas/DataClear"));
    EXPECT_TRUE(saveStore().exists(SaveKeys::Ftime));

    // Written straight to the preferences, so that what has to survive the clearing is not the
    // "English" from SetUp().
    preferences().setString(PrefKeys::Language, "Korean");
    click(std::string(Panel) + "/OtherMenu/Clear");
    click("/Canvas/DataClear/Panel/Delete");
    tw.step();
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 0);
    for (const char* key :
         {SaveKeys::Ftime, SaveKeys::Setting, SaveKeys::Gamepad, SaveKeys::Stick, SaveKeys::Tut})
        EXPECT_FALSE(saveStore().exists(key)) << key;
    EXPECT_EQ(preferences().getString(PrefKeys::Language), "Korean");
}

TEST_F(SettingsScene, TabsShowOnePanelAndAnIndexOutsideOnlyClicks) {
    const char* panels[] = {"/SoundMenu", "/ControlsMenu", "/GraphicsMenu", "/OtherMenu"};
    const char* tabs[] = {"/Canvas/Tabs/Sound", "/Canvas/Tabs/Controls", "/Canvas/Tabs/Graphics",
                          "/Canvas/Tabs/Other"};
    for (int open = 0; open < 4; ++open) {
        click(tabs[open]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(active(std::string(Panel) + panels[i]), i == open) << open << " " << panels[i];
            EXPECT_EQ(image(tabs[i]).color, i == open ? menu().orange : menu().grey)
                << open << " " << tabs[i];
        }
    }
    const int before = clicks();
    // 4 and -1 lie just outside the valid 0 to 3. Both still play the click, but the panel and the
    // tab colour stay with the last tab the loop opened.
    for (int bad : {4, -1}) menu().changeMenu(bad);
    EXPECT_EQ(clicks() - before, 2);
    EXPECT_TRUE(active(std::string(Panel) + "/OtherMenu"));
    EXPECT_EQ(image("/Canvas/Tabs/Other").color, menu().orange);
}

TEST_F(SettingsScene, SupportMailIsTheBareAddress) {
    menu().changeMenu(3);
    click(std::string(Panel) + "/OtherMenu/Email");
    ASSERT_EQ(device().openedLinks().size(), 1u);
    EXPECT_EQ(device().openedLinks()[0], "mailto:support@gloamhold.example");
}

TEST_F(SettingsScene, ADragStepThatWouldCrossAnEdgeIsRefusedWhole) {
    menu().contedit();
    auto& jump = *tw.find(std::string(Edit) + "/JumpButton")->getComponent<dragui>();
    RectTransform& r = rect(std::string(Edit) + "/JumpButton");  // 190 x 190 on a 1280 x 720 screen
    struct Case {
        const char* name;
        Vec2 to;
        bool moves;
    };
    // Half of 190 is 95, so a centre at x = 95 touches the left edge and is allowed, while 94
    // would put the button's edge at -1. On the other side 1280 - 94 = 1186, and 1186 + 95 = 1281
    // passes 1280.
    const Case cases[] = {{"inside", {640, 360}, true},      {"at half its width", {95, 300}, true},
                          {"left edge", {94, 300}, false},   {"right edge", {1280 - 94, 300}, false},
                          {"bottom edge", {600, 94}, false}, {"top edge", {600, 720 - 94}, false},
                          {"back inside", {1000, 400}, true}};
    for (const Case& c : cases) {
        // Read anew for each case, because a refused step leaves the button where the last
        // accepted one put it: the four refusals all keep (95, 300). Nothing is clamped, and the
        // axis that would fit does not move either.
        const Vec2 before = r.screenPosition();
        jump.dragTo(c.to);
        EXPECT_EQ(r.screenPosition(), c.moves ? c.to : before) << c.name;
    }
    // A real drag by the pointer moves it by the pointer's way, and nothing is saved until save.
    tw->system<UiSystem>()->scriptDrag(*tw.find(std::string(Edit) + "/JumpButton"), {-100, 50});
    tw.step(8);
    // The table left the button at (1000, 400), and the drag adds (-100, 50).
    EXPECT_EQ(r.screenPosition(), Vec2(900, 450));
    EXPECT_EQ(saveStore().load<btnset>(SaveKeys::Jumpbtn).anchoredPosition, Vec3(-150, 170, 0));
    click("/Canvas/ControlsEdit/Toolbar/Save");
    EXPECT_FALSE(active("/Canvas/ControlsEdit"));
    // The button is anchored to the right edge of the 1280 wide screen, so x = 900 is stored as
    // 900 - 1280 = -380, while y counts from the bottom.
    EXPECT_EQ(saveStore().load<btnset>(SaveKeys::Jumpbtn).anchoredPosition, Vec3(900 - 1280, 450, 0));
}

TEST_F(SettingsScene, SelectingAControlHandsTheSlidersOverWithoutTouchingThePreviousOne) {
    click("/Canvas/Tabs/Controls");
    menu().contedit();
    Slider& size = *menu().size;
    Slider& transp = *menu().transp;
    RectTransform& stick = rect(std::string(Edit) + "/Joystick");
    RectTransform& jump = rect(std::string(Edit) + "/JumpButton");
    // An oblong size and a tint, which the sliders themselves do not produce, so that a write
    // caused by selecting the button would show.
    jump.setSize({200, 120});
    image(std::string(Edit) + "/JumpButton").color = Color(1, 0.5f, 0.5f, 0.4f);

    click(std::string(Edit) + "/JumpButton");
    EXPECT_EQ(menu().cur.get(), &jump);
    EXPECT_EQ(stick.size(), Vec2(300, 300)) << "the joystick kept its size while the sliders changed";
    EXPECT_EQ(image(std::string(Edit) + "/Joystick").color.a, 0.6f);
    // The range changes with the control. The joystick is 300 wide and this range ends at 260, so
    // narrowing it while the joystick was still current could push 260 into it; the size check
    // above guards against that.
    EXPECT_EQ(size.minValue(), 100);
    EXPECT_EQ(size.maxValue(), 260);
    EXPECT_EQ(transp.value(), 0.4f);
    EXPECT_EQ(jump.size(), Vec2(200, 120)) << "selecting resizes nothing";

    size.setValue(150);
    // One slider value sets both sides, so 200 x 120 becomes 150 x 150.
    EXPECT_EQ(jump.size(), Vec2(150, 150));
    transp.setValue(0.8f);
    EXPECT_EQ(image(std::string(Edit) + "/JumpButton").color, Color(1, 1, 1, 0.8f))
        << "the tint gives way to white";

    // Pressed again while selected: the sliders keep what they show.
    size.setValueWithoutNotify(222);
    transp.setValueWithoutNotify(0.3f);
    click(std::string(Edit) + "/JumpButton");
    EXPECT_EQ(size.value(), 222);
    EXPECT_EQ(transp.value(), 0.3f);

    click(std::string(Edit) + "/Joystick");
    size.setValue(150);
    EXPECT_EQ(stick.size(), Vec2(150, 150));
    // The knob is a node of its own below the joystick, so both sliders have to carry their change
    // on to it.
    EXPECT_EQ(rect(std::string(Edit) + "/Joystick/Knob").size(), Vec2(100, 100));
    transp.setValue(0.5f);
    EXPECT_EQ(image(std::string(Edit) + "/Joystick/Knob").color, Color(1, 1, 1, 0.5f));

    // Cancel puts back the saved layout.
    click("/Canvas/ControlsEdit/Toolbar/Cancel");
    // None of these changes was saved, so cancelling returns to the store: the joystick goes from
    // 150 to 300, the button from 150 to 190.
    EXPECT_EQ(stick.size(), Vec2(300, 300));
    EXPECT_EQ(jump.size(), Vec2(190, 190));
    EXPECT_EQ(jump.anchoredPosition, Vec2(-150, 170));
}

TEST_F(SettingsScene, ResetWritesTheFactoryLayoutAtOnceEvenWhenTheEditorIsCancelled) {
    // The stored layouts differ from the factory one; otherwise the checks after the reset would
    // hold without it.
    saveStore().save(SaveKeys::Jumpbtn, btnset{{-300, 300, 0}, {120, 120, 0}, 0.9f});
    saveStore().save(SaveKeys::Stick, btnset{{400, 300, 0}, {180, 180, 0}, 0.3f});
    menu().contedit();
    menu().resett();
    EXPECT_EQ(saveStore().load<btnset>(SaveKeys::Jumpbtn).anchoredPosition, Vec3(-150, 170, 0));
    EXPECT_EQ(saveStore().load<btnset>(SaveKeys::Stick).scale, Vec3(300, 300, 0));
    EXPECT_EQ(rect(std::string(Edit) + "/Joystick").size(), Vec2(300, 300));
    // The editor opens with the joystick selected, so the slider shows its size of 300.
    EXPECT_EQ(menu().size->value(), 300) << "the sliders follow the selected control";
    // Cancel goes back to the store, and the reset has already written there, so the size is 190
    // and not the earlier 120.
    menu().cancelcont();
    EXPECT_EQ(saveStore().load<btnset>(SaveKeys::Jumpbtn).scale, Vec3(190, 190, 0));
    EXPECT_FALSE(active("/Canvas/ControlsEdit"));
}

TEST_F(SettingsScene, CaptureTakesTheLowestHeldGamepadButtonAndIgnoresTheKeyboard) {
    const std::string labels = "/Canvas/GamepadMenu/Panel/Bind_";
    EXPECT_EQ(text(labels + "jump/Key"), "Joystick1Button2") << "a fresh install";
    EXPECT_EQ(text(labels + "action/Key"), "Joystick1Button3");
    EXPECT_EQ(text(labels + "pause/Key"), "Joystick1Button9");
    menu().openGamepadControl();
    click(labels + "jump");
    ASSERT_TRUE(menu().takeinput);
    ASSERT_TRUE(active("/Canvas/InputRegister"));

    Input& in = tw->input();
    in.press(KeyCode::Space);
    tw.step(3);
    in.release(KeyCode::Space);
    tw->system<UiSystem>()->scriptTap({640, 600});
    tw.step(2);
    EXPECT_TRUE(menu().takeinput) << "neither a keyboard key nor a touch is a gamepad button";
    EXPECT_TRUE(active("/Canvas/InputRegister"));

    // Button 5 goes down before button 0 within the same frame; 0 is still the one taken, so the
    // number decides and not the order of pressing.
    in.press(KeyCode::joystickButton(5));
    in.press(KeyCode::joystickButton(0));
    tw.step();
    in.release(KeyCode::joystickButton(5));
    in.release(KeyCode::joystickButton(0));
    tw.step();
    EXPECT_FALSE(menu().takeinput);
    EXPECT_FALSE(active("/Canvas/InputRegister"));
    EXPECT_TRUE(active("/Canvas/GamepadMenu")) << "the captured button pressed nothing else";
    // Gamepad codes start at 350 for button 0, so the untouched 359 of pause further down is
    // button 9.
    EXPECT_EQ(saveStore().load<gamepadsetting>(SaveKeys::Gamepad).jump, 350);
    EXPECT_EQ(text(labels + "jump/Key"), "Joystick1Button0");
    tw.step(2);
    EXPECT_FALSE(active("/Canvas/InputRegister")) << "and did not open the panel again";

    // The same button may serve two functions; cancelling a wait changes nothing.
    click(labels + "action");
    in.press(KeyCode::joystickButton(0));
    tw.step();
    in.release(KeyCode::joystickButton(0));
    // Starts a wait for pause and breaks it off, so pause keeps its 359.
    click(labels + "pause");
    click("/Canvas/InputRegister/Cancel");
    const gamepadsetting g = saveStore().load<gamepadsetting>(SaveKeys::Gamepad);
    EXPECT_EQ(g.jump, 350);
    EXPECT_EQ(g.action, 350);
    EXPECT_EQ(g.pause, 359);
    EXPECT_FALSE(menu().takeinput);
}

// The same scene with the tutorial still pending. SetUp() calls this override after the first-run
// defaults are written and before the scene loads, so the scene opens with the tutorial showing.
class MenuTutorial : public SettingsScene {
    void beforeOpening() override { saveStore().save(SaveKeys::Tut, true); }
};

TEST_F(MenuTutorial, FourNextPressesWalkTheTabsAndEndOnSound) {
    ASSERT_TRUE(active("/Canvas/MenuTut/Page0"));
    // The panel shown after each press: the first press leaves Sound for Controls, and the fourth
    // comes round to Sound again.
    const char* shown[] = {"/ControlsMenu", "/GraphicsMenu", "/OtherMenu", "/SoundMenu"};
    for (int press = 0; press < 4; ++press) {
        click("/Canvas/MenuTut/Page" + std::to_string(press) + "/Card/Next");
        EXPECT_TRUE(active(std::string(Panel) + shown[press])) << "press " << press + 1;
        // Pages run from 0 to 3, so the last press has no next page to look for.
        if (press < 3) {
            EXPECT_TRUE(active("/Canvas/MenuTut/Page" + std::to_string(press + 1)));
        }
        // The flag must stay set until the fourth press; clearing it sooner would drop a tutorial
        // left half-way.
        EXPECT_EQ(saveStore().loadBool(SaveKeys::Tut), press < 3);
    }
    EXPECT_FALSE(active("/Canvas/MenuTut"));
}

TEST_F(SettingsScene, MenuTutorialStaysAwayOnceFinished) {
    EXPECT_FALSE(active("/Canvas/MenuTut"));
}

}  // namespace

namespace {

// Escape and the pad's second button are "back": the panel on top closes, the screen itself leaves. While a
// gamepad button is awaited they are the button, not back.
TEST_F(SettingsScene, BackClosesThePanelOnTopAndTheScreenOpensWithItsFirstTabFocused) {
    UiSystem& ui = *tw->system<UiSystem>();
    tw.step();
    ASSERT_NE(ui.focused(), nullptr);
    EXPECT_EQ(ui.focused()->node().path(), "/Canvas/Tabs/Sound");

    // The key is held for one frame and then released, with two more frames for the screen to
    // react.
    auto press = [&](int key) {
        tw->input().press(key);
        tw.step();
        tw->input().release(key);
        tw.step(2);
    };
    struct Case {
        const char* name;
        void (settingmenu::*open)();
        const char* panel;
    };
    const Case cases[] = {{"layout editor", &settingmenu::contedit, "/Canvas/ControlsEdit"},
                          {"gamepad binding", &settingmenu::openGamepadControl, "/Canvas/GamepadMenu"},
                          {"clear-data question", &settingmenu::cleardata, "/Canvas/DataClear"}};
    for (const Case& c : cases)
        for (int key : {KeyCode::Escape, KeyCode::joystickButton(1)}) {
            (menu().*c.open)();
            tw.step();
            ASSERT_TRUE(active(c.panel)) << c.name;
            press(key);
            EXPECT_FALSE(active(c.panel)) << c.name << " closed by " << key;
            EXPECT_EQ(tw->scenes().activeSceneIndex(), 3);
        }
    EXPECT_TRUE(saveStore().exists(SaveKeys::Ftime)) << "backing out of the question deletes nothing";

    menu().openGamepadControl();
    menu().registerInput(1);
    tw.step();
    press(KeyCode::Escape);
    EXPECT_TRUE(menu().takeinput) << "Escape is a keyboard key: ignored while a button is awaited";
    // Button 1 is the pad's back button and is still stored here, as 350 + 1 = 351: while a wait
    // is on, the press belongs to the binding.
    press(KeyCode::joystickButton(1));
    EXPECT_EQ(saveStore().load<gamepadsetting>(SaveKeys::Gamepad).action, 351);
    EXPECT_TRUE(active("/Canvas/GamepadMenu")) << "the bound button closed nothing";
    press(KeyCode::Escape);
    EXPECT_FALSE(active("/Canvas/GamepadMenu"));

    // No panel is open now, so this press leaves the screen as Exit does: the settings are stored
    // at once and the scene changes after the two-second fade.
    press(KeyCode::Escape);
    EXPECT_EQ(saveStore().load<settings>(SaveKeys::Setting).quality, 2) << "saved as it was";
    tw.run(2.1);
    tw.step();
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 2) << "back on the screen itself leaves it";
}

TEST_F(MenuTutorial, OpensWithNextFocusedAndReturnWalksThePages) {
    UiSystem& ui = *tw->system<UiSystem>();
    for (int page = 0; page < 4; ++page) {
        // One frame lets the focus move to the new page's Next before it is read; Return then
        // presses the button that has the focus.
        tw.step();
        ASSERT_NE(ui.focused(), nullptr) << page;
        EXPECT_EQ(ui.focused()->node().path(), "/Canvas/MenuTut/Page" + std::to_string(page) + "/Card/Next");
        tw->input().press(KeyCode::Return);
        tw.step();
        tw->input().release(KeyCode::Return);
        tw.step();
    }
    EXPECT_FALSE(saveStore().loadBool(SaveKeys::Tut));
    tw.step();
    ASSERT_NE(ui.focused(), nullptr);
    EXPECT_EQ(ui.focused()->node().path(), "/Canvas/Tabs/Sound")
        << "the screen's own default after the tutorial";
}

}  // namespace
