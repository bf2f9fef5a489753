#pragma once
// The UI of one world: lays canvases out from their root down, routes mouse, touch and scripted pointers to
// the element under them (top-most first), runs colour fades and draws every canvas over the 3D frame.
// It works on unscaled time, so menus keep working while the game is paused (time scale 0).
//
// Frame: frameUpdate lays out, handles the pointer input queued since the last frame and advances fades;
// render (after the 3D renderer's) draws. Without a display nothing is drawn but layout, input and replays
// behave the same (headless simulation, tests).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace gloam {

class Canvas;
class Dropdown;
class Node;
class Raster;
class Selectable;
class UiPainter;
class World;
class WorldPin;

class UiSystem : public System {
  public:
    UiSystem(World& world, int width, int height);
    ~UiSystem() override;

    // The UI draws into the render system's display by default. setTarget makes it draw into another raster
    // instead (benchmarks); null goes back to the display. A set target must stay alive while set. The
    // target's size is the screen size each frame.
    void setTarget(Raster* target);
    // What draws into it (its text and texture caches); null while there is no renderer.
    const UiPainter* painter() const { return painter_.get(); }
    // The screen size used while no renderer or render system gives one, pixels.
    void setScreenSize(int width, int height);
    Vec2 screenSize() const { return screen_; }
    // The UI screen size of a world (1280 x 720 when it has no UI system).
    static Vec2 screenSizeOf(const World& world);

    // Pointer input from the back ends, screen pixels with the origin at the bottom-left and y up. Queued and
    // handled in order at the next frameUpdate. id -1 is the mouse; button 0 is the left button or a touch.
    void pointerDown(int64_t id, const Vec2& position, int button = 0);
    void pointerMove(int64_t id, const Vec2& position);
    void pointerUp(int64_t id, const Vec2& position, int button = 0);
    // Ends every press and drag at once (focus lost, scene change) with up events where the pointers are.
    void cancelPointers();

    // Scripted pointers (replays, tests). Each presses the centre of the node's rectangle as a player would —
    // whatever lies on top there receives it. False (with a warning) when the node has no rectangle.
    bool scriptClick(Node& node);                                         // press now, release next frame
    bool scriptDrag(Node& node, const Vec2& canvasDelta, int steps = 4);  // press, `steps` moves, release
    // Presses a screen point now and releases it next frame: what lies there takes it, including the entries
    // of an open drop-down list, which have no node of their own.
    void scriptTap(const Vec2& pixels);
    // Holds the first active on-screen joystick at this value until changed; (0, 0) sets it back and lets go.
    void scriptJoystick(const Vec2& value);

    // The top-most graphic the pointer would hit at a screen point, or null.
    Graphic* raycast(const Vec2& position) const;
    // Every graphic that would draw this frame, bottom to top, with its placement.
    std::vector<UiDrawItem> collect() const;
    // The same into out (cleared first), which keeps its capacity from frame to frame.
    void collect(std::vector<UiDrawItem>& out) const;

    // One element a pointer can press now (a node with an active pointer handler: buttons, toggles,
    // sliders, drop-downs, event triggers), not covered by another where its centre is.
    struct Pressable {
        Node* node = nullptr;
        UiRect screenRect;  // pixels, origin bottom-left, y up
        std::string label;  // the first text under it, as shown; empty when it has none
    };
    // In drawing order, bottom to top: how replays, tests and bug reports find a control by what it says.
    std::vector<Pressable> pressableElements() const;

    void frameUpdate(World& world, float dt) override;
    void render(World& world) override;
    void sceneUnloading(World& world) override;

    // Registration by components.
    void addCanvas(Canvas* canvas);
    void removeCanvas(Canvas* canvas);
    void addSelectable(Selectable* s);
    void removeSelectable(Selectable* s);
    // A default-focus selectable became active: the focus moves to it as soon as a pointer could reach it.
    void requestFocus(Selectable* s);
    Selectable* focused() const;
    void addFading(Graphic* g);
    void addPin(WorldPin* p);
    void removePin(WorldPin* p);
    void setOpenDropdown(Dropdown* d);
    Dropdown* openDropdown() const;

  private:
    struct PointerInput {
        enum Kind { Down, Move, Up } kind;
        int64_t id;
        Vec2 position;
        int button;
    };
    struct PointerState {
        bool down = false;
        int button = 0;
        Vec2 position{0.0f}, pressPosition{0.0f};
        Ref<Node> press;  // handler node that took the press
        Ref<Node> hover;  // handler node under the pointer
        bool dragging = false;
        bool noThreshold = false;
        int listItem = -1;       // pressed on this entry of the open drop-down list
        bool swallowed = false;  // the press only closed a drop-down list
    };
    struct Scripted {
        uint64_t frame;
        PointerInput input;
    };

    // Follows the target in use (the set one, else the display's frame) and its size.
    void syncTarget();
    void handle(const PointerInput& in);
    void setHover(int64_t id, PointerState& st, Node* target);
    Node* handlerNodeAt(const Vec2& position) const;
    PointerEvent makeEvent(int64_t id, const PointerState& st, Node* target, const Vec2& delta) const;
    bool scriptPress(Node& node, const char* verb, Vec2& at);
    void applyScriptedJoystick();
    void drawDropdownList(UiPainter& painter, Dropdown& d);
    // Arrow keys and the gamepad's pad move a focus between the buttons a pointer could reach; Return or the
    // gamepad's first button presses the focused one.
    void navigate(World& world);
    struct Reachable {
        Selectable* selectable;
        UiRect rect;
    };
    std::vector<Reachable> reachableSelectables() const;
    void setFocus(Selectable* s);
    // Moves the focus to the top-most reachable default (pending ones first) when one asked for it or the
    // focused element went out of reach (`lost`: it was closed this frame); presses the top-most reachable
    // cancel button on Escape.
    void followDefaultFocus(const std::vector<Reachable>& reach, bool lost);
    bool pressCancel(const std::vector<Reachable>& reach);
    void drawFocusRing(UiPainter& painter, const UiDrawItem& item);

    World& world_;
    Raster* target_ = nullptr;  // the one drawn into now
    Raster* chosen_ = nullptr;  // set by setTarget
    std::unique_ptr<UiPainter> painter_;
    Vec2 screen_;
    std::vector<Canvas*> canvases_;
    std::vector<Selectable*> selectables_;
    std::vector<WorldPin*> pins_;
    std::vector<Ref<Graphic>> fading_;
    Ref<Dropdown> openDropdown_;
    Ref<Selectable> focused_;
    std::vector<Ref<Selectable>> pendingFocus_;  // default-focus selectables enabled since they last got it
    Vec2 navHeld_{0.0f};                         // direction held at the last frame
    double navRepeatAt_ = 0;                     // real time of the next repeat while it stays held
    std::vector<PointerInput> queue_;
    std::vector<Scripted> scripted_;
    std::map<int64_t, PointerState> pointers_;
    int64_t nextScriptPointer_ = int64_t(1) << 40;
    std::optional<Vec2> scriptedJoystick_;
    // Scratch lists reused every frame, so drawing allocates nothing once warmed up.
    mutable std::vector<Canvas*> rootsScratch_;
    std::vector<UiDrawItem> drawScratch_;
    std::vector<PointerInput> handling_;
};

}  // namespace gloam
