/*
 * Drains SDL's event queue once a frame and turns it into engine key codes, two stick axes, UI
 * pointer events and focus or gamepad flags. Changes go to the world's input and are also noted in
 * replay form, so ScriptedInput can play the run back. held_ remembers which codes are down, so
 * that losing focus can let go of them. One gamepad is open at a time, and pad_, padId_ and
 * events_.gamepadPresent change together in openFirstGamepad and closeGamepad. The free function
 * appEvents gives callers the flags from either back end.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/UiSystem.h"

namespace gloam {

namespace {

// SDL numbers the buttons left 1, middle 2, right 3, while the engine puts right before middle: 1
// gives 323, 2 gives 325 and 3 gives 324. Entry 0 only fills the unused index.
constexpr int kMouseButtonCodes[] = {0, KeyCode::Mouse0, KeyCode::Mouse0 + 2,
                                     KeyCode::Mouse0 + 1};  // by SDL button

// The mask keeps the low 31 bits, so the result lies in 1..2147483648 even when SDL's id is
// negative or uses all 64 bits.
int64_t touchPointer(SDL_FingerID finger) {
    // Touch ids stay clear of the mouse (-1) and of scripted pointers (2^40 and up).
    return 1 + (static_cast<int64_t>(finger) & 0x7FFFFFFF);
}

// The order must match kActs in sendPointer, which is indexed by these values.
enum class PointerAct { down, move, up };

// A pointer event for the UI, noted in the run's record in the frame's own pixels (from the bottom-left), so
// a playback at the same frame size lands on the same element whatever the window's size on the desktop.
void sendPointer(World& world, UiSystem& ui, PointerAct act, int64_t id, Vec2 p) {
    static constexpr const char* kActs[] = {"down", "move", "up"};
    if (world.input().isRecording())
        world.input().record(std::string("pointer ") + kActs[static_cast<int>(act)] + " " +
                             std::to_string(id) + " " + replayNumber(p.x) + " " + replayNumber(p.y));
    if (act == PointerAct::down)
        ui.pointerDown(id, p);
    else if (act == PointerAct::up)
        ui.pointerUp(id, p);
    else
        ui.pointerMove(id, p);
}

// Reads the axis back after setting it, so the record holds what the input now reports and not
// merely what was passed in.
void setRecordedAxis(World& world, const char* name, float value) {
    world.input().setAxis(name, value);
    if (world.input().isRecording())
        world.input().record(std::string("axis ") + name + " " + replayNumber(world.input().getAxis(name)));
}

}  // namespace

SdlInput::SdlInput() {
    sdlStarted_ = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
    if (!sdlStarted_) logWarning(std::string("input: SDL game controllers unavailable: ") + SDL_GetError());
    // Picks up a gamepad that was plugged in before the start. It does nothing when SDL failed to
    // start, and gamepadConnected stays unset, since nothing changed during the run.
    openFirstGamepad();
}

SdlInput::~SdlInput() {
    if (pad_) SDL_GameControllerClose(pad_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// The upper limit keeps 1 - deadZone at 0.05 or more, which stickValue divides by. NaN or infinity
// leaves the current zone as it was.
void SdlInput::setDeadZone(float zone) {
    deadZone_ = std::isfinite(zone) ? std::clamp(zone, 0.0f, 0.95f) : deadZone_;
}

// Maps an SDL key to the engine's numbering, or to None, which press and release ignore. The back
// key is tested first, by scancode as well as by symbol, so that it acts as Escape. Codes written
// as bare numbers have no constant in KeyCode.
int SdlInput::keyCode(int sym, int scancode) {
    if (scancode == SDL_SCANCODE_AC_BACK || sym == SDLK_AC_BACK) return KeyCode::Escape;
    // Printable ASCII, Backspace, Tab, Return, Escape and Delete keep their codes; letters are lowercase.
    if ((sym >= 32 && sym < 127) || sym == SDLK_BACKSPACE || sym == SDLK_TAB || sym == SDLK_RETURN ||
        sym == SDLK_ESCAPE || sym == SDLK_DELETE)
        return sym;
    switch (sym) {
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_INSERT:
            return 277;
        case SDLK_HOME:
            return 278;
        case SDLK_END:
            return 279;
        case SDLK_PAGEUP:
            return 280;
        case SDLK_PAGEDOWN:
            return 281;
        case SDLK_KP_PERIOD:
            return 266;
        case SDLK_KP_DIVIDE:
            return 267;
        case SDLK_KP_MULTIPLY:
            return 268;
        case SDLK_KP_MINUS:
            return 269;
        case SDLK_KP_PLUS:
            return 270;
        case SDLK_KP_ENTER:
            return 271;
        case SDLK_KP_EQUALS:
            return 272;
        case SDLK_NUMLOCKCLEAR:
            return 300;
        case SDLK_CAPSLOCK:
            return 301;
        case SDLK_SCROLLLOCK:
            return 302;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RALT:
            return 307;
        case SDLK_LALT:
            return 308;
        default:
            break;
    }
    // SDL orders the keypad 1 to 9 and then 0, so 0 needs its own line: keypad 5 gives 257 + 4 =
    // 261 and keypad 0 gives 256.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return 257 + (sym - SDLK_KP_1);
    if (sym == SDLK_KP_0) return 256;
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return 282 + (sym - SDLK_F1);
    // SDL's F13 does not follow F12 directly, hence a second range.
    if (sym >= SDLK_F13 && sym <= SDLK_F15) return 294 + (sym - SDLK_F13);
    return KeyCode::None;
}

float SdlInput::stickValue(int16_t raw, float deadZone) {
    const float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    const float mag = std::abs(v);
    if (mag <= deadZone) return 0.0f;
    // Rescaled so the value leaves the dead zone at 0 instead of jumping to it.
    return std::copysign(std::min(1.0f, (mag - deadZone) / (1.0f - deadZone)), v);
}

// Does nothing while a gamepad is open, so it can be called at each device event. The loop index
// is only good for opening; later events name a device by its instance id, which is why that is
// kept in padId_. A device that fails to open is passed over for the next.
void SdlInput::openFirstGamepad() {
    if (pad_ || !sdlStarted_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if ((pad_ = SDL_GameControllerOpen(i))) {
            padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
            events_.gamepadPresent = true;
            return;
        }
    }
}

// Lets go of all 20 buttons and centres both axes before closing, so nothing from the lost gamepad
// stays held. The releases are recorded too, which gives a playback the same state.
void SdlInput::closeGamepad(World& world) {
    if (!pad_) return;
    for (int k = 0; k < KeyCode::JoystickButtonCount; ++k) release(world, KeyCode::joystickButton(k));
    setRecordedAxis(world, "Horizontal", 0);
    setRecordedAxis(world, "Vertical", 0);
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    padId_ = -1;
    events_.gamepadPresent = false;
}

// The press side of held_: a code has to enter the set here for loseFocus to find it later.
void SdlInput::press(World& world, int code) {
    if (code == KeyCode::None) return;
    held_.insert(code);
    world.input().press(code);
    world.input().record("down " + std::to_string(code));
}

void SdlInput::release(World& world, int code) {
    if (code == KeyCode::None) return;
    held_.erase(code);
    world.input().release(code);
    world.input().record("up " + std::to_string(code));
}

bool SdlInput::rumble(float low, float high, uint32_t milliseconds) {
    if (!pad_) return false;
    auto level = [](float v) {
        // NaN and infinity count as 0, because converting an out-of-range float to Uint16 is
        // undefined. A level of 0.5 becomes 32767.
        return static_cast<Uint16>(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 65535.0f);
    };
    return SDL_GameControllerRumble(pad_, level(low), level(high), milliseconds) == 0;
}

// Converts a window position, measured from the top left, to frame pixels from the bottom left.
// With an 800x600 window and a 1600x1200 frame the scale is 2, so (100, 50) becomes (200, 1200 -
// 100) = (200, 1100). An unknown window or a zero size leaves the scale at 1.
Vec2 SdlInput::uiPoint(World& world, uint32_t windowId, int x, int y) const {
    const Vec2 screen = UiSystem::screenSizeOf(world);
    Vec2 scale(1.0f);
    // Window coordinates differ from the frame's pixels on high-density displays.
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) scale = screen / Vec2(static_cast<float>(ww), static_cast<float>(wh));
    }
    return {static_cast<float>(x) * scale.x, screen.y - static_cast<float>(y) * scale.y};
}

void SdlInput::poll(World& world, uint64_t) {
    // These four last one poll; hasFocus and gamepadPresent carry over.
    events_.focusLost = events_.focusGained = false;
    events_.gamepadConnected = events_.gamepadDisconnected = false;
    // A touch screen may be plugged in during the run.
    world.input().setTouchScreen(SDL_GetNumTouchDevices() > 0);
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(world, e);
    if (world.input().isRecording()) recordAppEvents(world);
}

// Runs once the queue is empty. One-frame flags are written whenever set, but gamepad presence and
// the touch screen only when they differ from the last note. A gamepad swapped for another within
// one poll therefore leaves no absent line.
void SdlInput::recordAppEvents(World& world) {
    Input& in = world.input();
    if (events_.focusLost) in.record("app focus-lost");
    if (events_.focusGained) in.record("app focus-gained");
    if (events_.gamepadConnected) in.record("app gamepad-connected");
    if (events_.gamepadDisconnected) in.record("app gamepad-disconnected");
    if (events_.gamepadPresent != recorded_.gamepadPresent)
        in.record(events_.gamepadPresent ? "app gamepad-present" : "app gamepad-absent");
    if (in.hasTouchScreen() != recordedTouchScreen_)
        in.record(in.hasTouchScreen() ? "app touch-screen" : "app no-touch-screen");
    recorded_ = events_;
    recordedTouchScreen_ = in.hasTouchScreen();
}

void SdlInput::handleEvent(World& world, const SDL_Event& e) {
    UiSystem* ui = world.system<UiSystem>();
    // Both a window event and an app event can report the same loss, so the first test lets it
    // count once. The loop walks a copy of held_ because release erases from the set.
    auto loseFocus = [&] {
        if (!events_.hasFocus) return;
        events_.hasFocus = false;
        events_.focusLost = true;
        // Keys released while the window is away never arrive: let go of them now so none sticks.
        for (int code : std::vector<int>(held_.begin(), held_.end())) release(world, code);
        if (ui) {
            ui->cancelPointers();
            world.input().record("pointer cancel");
        }
    };
    auto gainFocus = [&] {
        if (events_.hasFocus) return;
        events_.hasFocus = true;
        events_.focusGained = true;
    };
    switch (e.type) {
        case SDL_QUIT:
            world.requestQuit();
            world.input().record("quit");
            break;
        case SDL_KEYDOWN:
            // SDL repeats key-down events while a key is held; only the first is a press.
            if (!e.key.repeat) press(world, keyCode(e.key.keysym.sym, e.key.keysym.scancode));
            break;
        case SDL_KEYUP:
            release(world, keyCode(e.key.keysym.sym, e.key.keysym.scancode));
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) loseFocus();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) gainFocus();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            loseFocus();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            gainFocus();
            break;
        case SDL_CONTROLLERDEVICEADDED:
            events_.gamepadConnected = true;
            // Rescans instead of using the event's own number, which for this event is a device
            // index and not an instance id.
            openFirstGamepad();
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // The loss of a gamepad other than the open one is ignored. After the open one goes,
            // another still plugged in takes over, so gamepadPresent can be true again along with
            // gamepadDisconnected.
            if (pad_ && e.cdevice.which == padId_) {
                closeGamepad(world);
                events_.gamepadDisconnected = true;
                openFirstGamepad();
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Only the open gamepad counts, and the limit keeps codes within 350..369: button 0
            // gives 350.
            if (pad_ && e.cbutton.which == padId_ && e.cbutton.button < KeyCode::JoystickButtonCount) {
                const int code = KeyCode::joystickButton(e.cbutton.button);
                if (e.type == SDL_CONTROLLERBUTTONDOWN)
                    press(world, code);
                else
                    release(world, code);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (pad_ && e.caxis.which == padId_) {
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                    setRecordedAxis(world, "Horizontal", stickValue(e.caxis.value, deadZone_));
                else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                    setRecordedAxis(world, "Vertical", stickValue(e.caxis.value, deadZone_));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events too
            const int b = e.button.button;
            // Buttons past 3 have no entry in the table, so they are dropped.
            if (b >= 1 && b <= 3) {
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    press(world, kMouseButtonCodes[b]);
                else
                    release(world, kMouseButtonCodes[b]);
            }
            // The left button alone drives the UI, as pointer -1; the other two are only key
            // codes.
            if (b == SDL_BUTTON_LEFT && ui) {
                const Vec2 p = uiPoint(world, e.button.windowID, e.button.x, e.button.y);
                sendPointer(world, *ui, e.type == SDL_MOUSEBUTTONDOWN ? PointerAct::down : PointerAct::up, -1,
                            p);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && ui)
                sendPointer(world, *ui, PointerAct::move, -1,
                            uiPoint(world, e.motion.windowID, e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Asked before noteTouch, so the record gets a touch line only while the input has not
            // seen a touch yet.
            if (!world.input().touchSeen()) world.input().record("touch");
            world.input().noteTouch();
            if (!ui) break;
            const Vec2 screen = ui->screenSize();
            // SDL gives finger positions as fractions from the top left, so no window size is
            // needed: (0.25, 0.25) on a 1280x720 frame is (320, 540).
            const Vec2 p(e.tfinger.x * screen.x, (1.0f - e.tfinger.y) * screen.y);
            sendPointer(world, *ui,
                        e.type == SDL_FINGERDOWN ? PointerAct::down
                        : e.type == SDL_FINGERUP ? PointerAct::up
                                                 : PointerAct::move,
                        touchPointer(e.tfinger.fingerId), p);
            break;
        }
        default:
            break;
    }
}

const AppEvents& appEvents(World& world) {
    static const AppEvents none{false, false, false, false, true, false};
    // Searched in a loop of its own, so a live window's back end wins over a script wherever each
    // stands in the list.
    for (auto& b : world.input().backends())
        if (auto* s = dynamic_cast<SdlInput*>(b.get())) return s->events();
    // A played-back run brings the window's focus and gamepad changes it recorded.
    for (auto& b : world.input().backends())
        if (auto* s = dynamic_cast<ScriptedInput*>(b.get())) return s->appEvents();
    return none;
}

}  // namespace gloam
