/*
 * Drives the SDL input backend with a virtual gamepad and hand-built SDL events, then checks what
 * Input, the backend's event record and the UI buttons report. Input arrives by three routes:
 * state set on the virtual joystick, events pushed onto SDL's queue, and events handed straight to
 * handleEvent. Held, pressed and released keys are read after a step of the test world, while
 * focus loss and quit are read right after handleEvent. Tests with a pad create it before the
 * world and run a frame before they ask for hasGamepad.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "TestWorld.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

using namespace gloam;

namespace {

// A virtual gamepad attached through SDL's own joystick layer, so events travel SDL's real controller path.
class VirtualPad {
  public:
    VirtualPad() {
        // SDL counts subsystem starts, so this one is paired with the quit in the destructor.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // The pad has all of SDL's controller axes and buttons, so button() and axis() can pass
        // the controller enum values on as raw joystick indices.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        // Attaching gives a negative index on failure. joystick_ then stays null, which is what
        // ok() reports and the tests assert before going on.
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() {
        detach();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    bool ok() const { return joystick_ != nullptr; }
    // The instance id is what SDL's controller events carry in `which`. It is a different number
    // from the device index kept in index_, and it needs an open joystick.
    SDL_JoystickID id() const { return SDL_JoystickInstanceID(joystick_); }
    // This only sets the state. SDL makes an event of it at its next joystick update, so a press
    // and a release set before the same update cancel out and leave nothing to see.
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis a, int16_t v) { SDL_JoystickSetVirtualAxis(joystick_, a, v); }
    // A test may unplug the pad midway and the destructor still calls this: the null joystick_
    // marks the work as done, so nothing is closed or detached twice.
    void detach() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
    }

  private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

struct PadWorld {
    test::TestWorld tw;
    SdlInput* input = nullptr;
    PadWorld() {
        auto backend = std::make_unique<SdlInput>();
        // The plain pointer is taken before ownership moves to the world's input. It lets tests
        // reach handleEvent and events(), and is good only as long as tw keeps the backend.
        input = backend.get();
        tw->input().addBackend(std::move(backend));
    }
};

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scan = SDL_SCANCODE_UNKNOWN) {
    // Zeroed first, so the event is no key repeat and has no modifiers. Callers may leave the
    // scancode unknown, as the tap test does.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    return e;
}

}  // namespace

TEST(SdlInput, GamepadButtonsAndLeftStickThroughSdlsControllerPath) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    PadWorld w;
    // One frame runs before the pad is asked for, so the backend can take in the news of the
    // device.
    w.tw.step();
    ASSERT_TRUE(w.input->hasGamepad());
    Input& in = w.tw->input();

    // Button k in SDL's order is key code 350 + k: A 350, X 352, Y 353, left shoulder 359.
    const std::pair<SDL_GameControllerButton, int> buttons[] = {{SDL_CONTROLLER_BUTTON_A, 350},
                                                                {SDL_CONTROLLER_BUTTON_X, 352},
                                                                {SDL_CONTROLLER_BUTTON_Y, 353},
                                                                {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 359},
                                                                {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 364}};
    // Press and release get a frame each, because the virtual pad shows only its latest state.
    // D-pad right is number 14 in SDL's order, hence 350 + 14 = 364.
    for (auto [button, code] : buttons) {
        pad.button(button, true);
        w.tw.step();
        EXPECT_TRUE(in.getKeyDown(code)) << code;
        EXPECT_TRUE(in.getKey(code)) << code;
        pad.button(button, false);
        w.tw.step();
        EXPECT_FALSE(in.getKey(code)) << code;
        EXPECT_TRUE(in.getKeyUp(code)) << code;
    }

    // Left stick: x to "Horizontal", y to "Vertical" with SDL's sign (pushed up reads below 0); a dead zone.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // The raw range is lopsided, -32768 to 32767, yet both ends must read as exactly 1 in size.
    // Dividing by 32767 alone would give about -1.00003 here and fail.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    w.tw.step();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), -1.0f);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // about 0.09: inside the dead zone
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 16384);
    w.tw.step();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.0f);
    // 16384 is about half of full travel. The dead zone of 0.19 is taken off and the remaining
    // 0.81 stretched back to the full range: 0.31 / 0.81 is about 0.383. The output therefore
    // starts from 0 at the edge of the zone instead of jumping to 0.19.
    EXPECT_NEAR(in.getAxis("Vertical"), (0.5f - 0.19f) / 0.81f, 1e-3);

    // Unplugging reports it and lets go of what the pad held.
    pad.button(SDL_CONTROLLER_BUTTON_B, true);
    w.tw.step();
    EXPECT_TRUE(in.getKey(351));
    // The stick's y is still at 16384 from above, so unplugging has both a held button and a
    // pushed axis to clear.
    pad.detach();
    w.tw.step();
    EXPECT_TRUE(w.input->events().gamepadDisconnected);
    EXPECT_FALSE(w.input->events().gamepadPresent);
    EXPECT_TRUE(appEvents(w.tw.world()).gamepadDisconnected);
    EXPECT_FALSE(in.getKey(351));
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0.0f);
    w.tw.step();
    EXPECT_FALSE(w.input->events().gamepadDisconnected) << "an event lasts one frame";
}

TEST(SdlInput, KeysUseTheEngineNumbering) {
    // Letters, digits and Space have SDL key codes equal to their character, so SDLK_a is already
    // 97. Arrows, Shift and F1 have codes built from the scancode and need translating, as SDLK_UP
    // to 273. Volume up has no engine number and gives 0.
    const std::tuple<SDL_Keycode, SDL_Scancode, int> keys[] = {
        {SDLK_a, SDL_SCANCODE_A, 97},
        {SDLK_d, SDL_SCANCODE_D, 100},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 304},
        {SDLK_UP, SDL_SCANCODE_UP, 273},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 276},
        {SDLK_7, SDL_SCANCODE_7, 55},
        {SDLK_F1, SDL_SCANCODE_F1, 282},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, 27},  // the Android back key is Escape
        {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0},
    };
    for (auto [sym, scan, code] : keys) EXPECT_EQ(SdlInput::keyCode(sym, scan), code) << SDL_GetKeyName(sym);
}

TEST(SdlInput, WindowEventsQuitReleaseOnFocusLossAndClickTheUi) {
    PadWorld w;
    World& world = w.tw.world();
    w.tw.load(nlohmann::json::parse(
        R"({"version": 1, "nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Ok", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]},
                                                    {"type": "Image"}, {"type": "Button"}]}]}]})"));
    int clicks = 0;
    w.tw.find("/Canvas/Ok")->getComponent<Button>()->onClick.addListener([&](const MethodArg&) { ++clicks; });

    // No key-up for D is ever sent in this test, so the release seen further down can only come
    // from the loss of focus.
    w.input->handleEvent(world, keyEvent(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D));
    w.tw.step();
    EXPECT_TRUE(world.input().getKey(100));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    w.input->handleEvent(world, focus);
    EXPECT_TRUE(w.input->events().focusLost);
    EXPECT_FALSE(w.input->events().hasFocus);
    w.tw.step();
    EXPECT_FALSE(world.input().getKey(100)) << "a key held when the window lost focus does not stick";

    // A left click in window coordinates (rows from the top) reaches the button in the middle.
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 640;
    click.button.y = 330;
    w.input->handleEvent(world, click);
    // Down and up both arrive before the step, so a single frame has to give the button its whole
    // click and still show the mouse button as pressed.
    click.type = SDL_MOUSEBUTTONUP;
    w.input->handleEvent(world, click);
    w.tw.step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(world.input().getKeyDown(KeyCode::Mouse0));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    w.input->handleEvent(world, quit);
    // Read without a step: handleEvent passes the request to the world directly.
    EXPECT_TRUE(world.quitRequested());
}

// Taps faster than a frame: a key or button whose press and release both wait in SDL's queue at one poll.
TEST(SdlInput, ATapWithinOneFrameIsSeenByKeysAndMenus) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    PadWorld w;
    // Two buttons, one above the other, give the arrow key at the end somewhere to move the focus.
    w.tw.load(nlohmann::json::parse(
        R"({"version": 1, "nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Top", "components": [{"type": "RectTransform", "anchoredPosition": [0, 100],
            "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button"}]},
          {"name": "Low", "components": [{"type": "RectTransform", "anchoredPosition": [0, -100],
            "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button"}]}]}]})"));
    w.tw.step();
    ASSERT_TRUE(w.input->hasGamepad());
    Input& in = w.tw->input();
    auto key = [](Uint32 type, SDL_Keycode sym) { return keyEvent(type, sym); };
    // Built by hand because pad.button() cannot express a tap: its press and release would merge
    // before SDL's next update.
    auto button = [&](Uint32 type, Uint8 b) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.which = pad.id();
        e.cbutton.button = b;
        return e;
    };
    // SDL copies a pushed event, so the addresses of these parameters need not outlive the call.
    // Both events are queued before the one step, which makes it a tap within a frame.
    auto tap = [&](SDL_Event down, SDL_Event up) {
        SDL_PushEvent(&down);
        SDL_PushEvent(&up);
        w.tw.step();
    };

    struct Case {
        const char* name;
        SDL_Event down, up;
        int code;
    };
    const Case cases[] = {
        {"Space", key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYUP, SDLK_SPACE), KeyCode::Space},
        {"Escape", key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_ESCAPE), KeyCode::Escape},
        {"pad A", button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
         button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), KeyCode::joystickButton(0)},
    };
    // Both halves of a tap arrive together but are played out over frames: the first reads pressed
    // and held, the second released and no longer held, and in the third the release is over.
    // Applying the release at once would leave getKey false in the first frame, and code that
    // polls it would miss the tap.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tap(c.down, c.up);
        EXPECT_TRUE(in.getKeyDown(c.code));
        EXPECT_TRUE(in.getKey(c.code)) << "held for the frame of the tap";
        EXPECT_FALSE(in.getKeyUp(c.code)) << "the release belongs to the next frame";
        w.tw.step();
        EXPECT_TRUE(in.getKeyUp(c.code));
        EXPECT_FALSE(in.getKey(c.code) || in.getKeyDown(c.code));
        w.tw.step();
        EXPECT_FALSE(in.getKeyUp(c.code)) << "went up once";
    }

    // Menus see taps too: the pad's A above showed the focus (on the top button), an arrow moves it and
    // Return presses, each a tap one frame long.
    int lowClicks = 0;
    // Added after the cases above, so presses made there cannot count.
    w.tw.find("/Canvas/Low")->getComponent<Button>()->onClick.addListener([&](const MethodArg&) {
        ++lowClicks;
    });
    auto focused = [&](const char* path) { return w.tw.find(path)->getComponent<Button>()->isFocused(); };
    EXPECT_TRUE(focused("/Canvas/Top"));
    tap(key(SDL_KEYDOWN, SDLK_DOWN), key(SDL_KEYUP, SDLK_DOWN));
    EXPECT_TRUE(focused("/Canvas/Low"));
    tap(key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYUP, SDLK_RETURN));
    EXPECT_EQ(lowClicks, 1);
}

// The device in use is what the in-level signs show: keys and pad buttons switch it, a resting or barely
// touched stick and the mouse do not.
TEST(SdlInput, TheDeviceInUseFollowsKeysButtonsAndTheStickButNotTheMouse) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    PadWorld w;
    World& world = w.tw.world();
    w.tw.step();
    ASSERT_TRUE(w.input->hasGamepad());
    const Input& in = world.input();
    EXPECT_EQ(in.lastDevice(), InputDevice::Keyboard) << "before anything is pressed";

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    // Refires the one event declared above, which is captured by reference and so must outlive the
    // steps that call this.
    const auto mouseClick = [&] {
        click.type = SDL_MOUSEBUTTONDOWN;
        w.input->handleEvent(world, click);
        click.type = SDL_MOUSEBUTTONUP;
        w.input->handleEvent(world, click);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        InputDevice expected;
    };
    // The rows run in order on one world, and each expects what the rows before it left. The mouse
    // click comes while the gamepad is in use and the light stick moves while the keyboard is, so
    // a wrong switch would show. A push of 9000 is about 0.27, outside the dead zone of 0.19 and
    // still too little to switch. The stick stays fully left from its last row on, so a stick
    // merely held must not take the device back from Space.
    const Step steps[] = {
        {"pad button X", [&] { pad.button(SDL_CONTROLLER_BUTTON_X, true); }, InputDevice::Gamepad},
        {"mouse click", mouseClick, InputDevice::Gamepad},
        {"key D", [&] { w.input->handleEvent(world, keyEvent(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D)); },
         InputDevice::Keyboard},
        {"stick in its dead zone", [&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 3000); }, InputDevice::Keyboard},
        {"stick barely pushed", [&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 9000); }, InputDevice::Keyboard},
        {"stick pushed left", [&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768); }, InputDevice::Gamepad},
        {"key Space",
         [&] { w.input->handleEvent(world, keyEvent(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE)); },
         InputDevice::Keyboard},
        {"pad button released", [&] { pad.button(SDL_CONTROLLER_BUTTON_X, false); }, InputDevice::Keyboard},
    };
    for (const Step& s : steps) {
        s.act();
        w.tw.step();
        EXPECT_EQ(in.lastDevice(), s.expected) << "after " << s.what;
    }
}
