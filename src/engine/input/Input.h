#pragma once
// Keys held and pressed this frame, and the named axes, fed by back ends (SDL events, a scripted replay).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace gloam {

class World;

// The kind of device the player last used: the one whose keys or buttons the game should show.
enum class InputDevice { Keyboard, Gamepad };

// What happened to the application since the previous frame. Flags are set for exactly the frame after the
// event; the states hold until they change.
struct AppEvents {
    bool focusLost = false;            // the window (or the app, on Android) went to the background
    bool focusGained = false;          // it came back
    bool gamepadConnected = false;     // a gamepad was attached (and is now the one in use if there was none)
    bool gamepadDisconnected = false;  // the gamepad in use went away; its buttons read released
    bool hasFocus = true;              // state: the window has the keyboard focus
    bool gamepadPresent = false;       // state: a gamepad is in use
};

// Takes each input event a back end applies, as a line of the replay format without its frame number
// ("down 32", "pointer down -1 640 360"), so a run can be played back exactly.
class InputRecorder {
  public:
    virtual ~InputRecorder() = default;
    virtual void record(uint64_t frame, std::string_view event) = 0;
};

// A source of input events, polled once per frame just before the frame's input is sampled.
class InputBackend {
  public:
    virtual ~InputBackend() = default;
    virtual void poll(World& world, uint64_t frame) = 0;
};

class Input {
  public:
    // Held during this frame.
    bool getKey(int code) const { return valid(code) && held_[code]; }
    // Pressed since the previous frame. A key pressed and released between two frames reads as held and
    // down for one frame and as up in the next, so a quick tap reaches everything that polls the key.
    bool getKeyDown(int code) const { return valid(code) && down_[code]; }
    bool getKeyUp(int code) const { return valid(code) && up_[code]; }
    bool anyKey() const;
    bool anyKeyDown() const;
    // "Horizontal" and "Vertical" in -1..1; unknown axes read 0.
    float getAxis(std::string_view name) const;
    static bool isAxis(std::string_view name) { return name == "Horizontal" || name == "Vertical"; }

    // Back-end side: events between frames, applied at the next sample.
    void press(int code);
    void release(int code);
    void setAxis(const std::string& name, float value);
    void releaseAll();

    // A finger touched the screen at some time in this run (held from then on, across scenes).
    bool touchSeen() const { return touchSeen_; }
    void noteTouch() { touchSeen_ = true; }
    // The device reports a touch screen, touched or not.
    bool hasTouchScreen() const { return touchScreen_; }
    void setTouchScreen(bool present) { touchScreen_ = present; }

    // The device of the latest key press or stick movement (the keyboard until a gamepad is used). Mouse
    // buttons and touches leave it as it is: pointing at a menu says nothing about the keys in hand.
    InputDevice lastDevice() const { return lastDevice_; }

    void addBackend(std::unique_ptr<InputBackend> backend) { backends_.push_back(std::move(backend)); }
    const std::vector<std::unique_ptr<InputBackend>>& backends() const { return backends_; }
    // Polls the back ends and fixes this frame's held / down / up sets.
    void sample(World& world, uint64_t frame);

    // Every event the back ends apply from now on also goes to `recorder` (null stops; not owned).
    void setRecorder(InputRecorder* recorder) { recorder_ = recorder; }
    bool isRecording() const { return recorder_ != nullptr; }
    // Back-end side: notes an event just applied, in the frame being sampled.
    void record(std::string_view event) {
        if (recorder_) recorder_->record(sampleFrame_, event);
    }

  private:
    static constexpr float kStickInUse = 0.5f;
    static bool valid(int code) { return code > 0 && code < KeyCode::Max; }
    std::array<bool, KeyCode::Max> held_{}, down_{}, up_{};
    std::array<bool, KeyCode::Max> pendingHeld_{}, pendingDown_{}, pendingUp_{};
    // Released in the same interval it was pressed: the tap is held for its frame and goes up in the next.
    std::array<bool, KeyCode::Max> tapped_{};
    std::map<std::string, float, std::less<>> axes_;
    bool touchSeen_ = false, touchScreen_ = false;
    InputDevice lastDevice_ = InputDevice::Keyboard;
    std::vector<std::unique_ptr<InputBackend>> backends_;
    InputRecorder* recorder_ = nullptr;
    uint64_t sampleFrame_ = 0;
};

}  // namespace gloam
