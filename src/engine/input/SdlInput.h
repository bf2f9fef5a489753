#pragma once
// Input from SDL: the keyboard in the engine's key numbering, the first game controller (button k is code
// 350 + k in SDL's button order; the left stick feeds "Horizontal" and "Vertical", y positive downwards as
// SDL gives it), mouse and touch into the UI, the window's close button (quit) and the Android back key (27).
// Focus changes and gamepad arrivals and departures are reported as this frame's AppEvents.
#include <cstdint>
#include <set>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace gloam {

class SdlInput : public InputBackend {
  public:
    // Starts SDL's event and game controller subsystems (reference counted) and opens a connected gamepad.
    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Dead zone of the left stick, 0..1 of its travel; inside it the axes read 0 (default 0.19).
    void setDeadZone(float zone);

    void poll(World& world, uint64_t frame) override;
    // Applies one SDL event (poll calls it for each; tests may feed events directly).
    void handleEvent(World& world, const SDL_Event& event);

    const AppEvents& events() const { return events_; }
    bool hasGamepad() const { return pad_ != nullptr; }
    // Rumbles the gamepad in use (strengths 0..1); false when there is none or it cannot rumble.
    bool rumble(float low, float high, uint32_t milliseconds);

    // The engine's code for an SDL key (0 when the game has no code for it).
    static int keyCode(int sdlKeycode, int sdlScancode);
    // Scales a left-stick value (-32768..32767) to -1..1 with the dead zone removed.
    static float stickValue(int16_t raw, float deadZone);

  private:
    void openFirstGamepad();
    void closeGamepad(World& world);
    void press(World& world, int code);
    void release(World& world, int code);
    Vec2 uiPoint(World& world, uint32_t windowId, int x, int y) const;
    // Notes in the run's record what changed in the application's state this frame.
    void recordAppEvents(World& world);

    _SDL_GameController* pad_ = nullptr;
    int32_t padId_ = -1;  // SDL joystick instance id of pad_
    float deadZone_ = 0.19f;
    AppEvents events_;
    AppEvents recorded_;  // the state the run's record last noted
    bool recordedTouchScreen_ = false;
    std::set<int> held_;  // codes this back end pressed, released on focus loss so no key sticks
    bool sdlStarted_ = false;
};

// The application events of a world's SDL back end; all false (focus held, no gamepad) when it has none.
const AppEvents& appEvents(World& world);

}  // namespace gloam
