/*
 * Feeds pointer, key, gamepad and scripted input to small canvas scenes and checks which elements
 * react, in what order and with what values. A typical test loads a scene, sends input to the UI
 * system or to the engine's input, and steps the world before it reads the recorded events, tints,
 * values or focus. Layout positions are canvas units from the parent's centre and pointer
 * positions are screen pixels, both with y up. One unit is one pixel here and the screen centre is
 * (640, 360), so an element at (100, 0) is pressed at (740, 360).
 */
#include <gtest/gtest.h>

#include <map>

#include "UiTestKit.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

using namespace gloam;
using namespace gloam::test;

namespace {

// Two overlapping squares around the screen centre; Front is drawn later, so it is on top. Label is a child
// of Back that does not take the pointer; Glass covers Front's right half but lets the pointer through.
json overlapScene() {
    // In pixels, Back covers x 440 to 840 and y 160 to 560, Front x 640 to 840, Glass x 740 to
    // 840, and Corner x 440 to 540 and y 160 to 260. The press points in the tests are picked from
    // these ranges, so moving an element means checking them again.
    return canvasScene({
        uiNode("Back", {rectTransform({0, 0}, {400, 400}), {{"type", "Image"}}},
               {uiNode("Corner", {rectTransform({-150, -150}, {100, 100}), {{"type", "Image"}}})}),
        uiNode("Front", {rectTransform({100, 0}, {200, 200}), {{"type", "Image"}}}),
        uiNode("Glass", {rectTransform({150, 0}, {100, 200}), {{"type", "Image"}, {"raycastTarget", false}}}),
    });
}

// The overlap scene with an event recorder on each of the two squares, so that a test can tell who
// received a press and in what order. The recorders sit on nodes of tw and must not be used after
// it is gone.
struct Fixture {
    TestWorld tw;
    PointerRecorder* back = nullptr;
    PointerRecorder* front = nullptr;
    Fixture() {
        tw.load(overlapScene());
        back = tw.find("/Canvas/Back")->addComponent<PointerRecorder>();
        front = tw.find("/Canvas/Front")->addComponent<PointerRecorder>();
        tw.step();
    }
};

}  // namespace

TEST(UiPointer, PressesReachTheTopMostElementAndBubbleUp) {
    Fixture f;
    UiSystem& u = uiOf(f.tw);
    // Centre of Front (740, 360): Front is on top of Back.
    u.pointerDown(-1, {740, 360});
    u.pointerUp(-1, {740, 360});
    // Under Glass (which lets the pointer through) Front still takes it.
    u.pointerDown(7, {790, 360});
    u.pointerUp(7, {790, 360});
    f.tw.step();
    EXPECT_EQ(f.front->joined(), "down up click down up click");
    // Back lies under both press points too, so its empty record shows that a press goes to one
    // handler and is not passed on to the elements beneath.
    EXPECT_EQ(f.back->joined(), "");

    // Corner has no handler of its own: the press goes to its parent's.
    u.pointerDown(-1, {490, 210});
    u.pointerUp(-1, {490, 210});
    f.tw.step();
    EXPECT_EQ(f.back->joined(), "down up click");
    ASSERT_FALSE(f.back->events.empty());
    // The target is the node whose handler took the event, not Corner, which was under the
    // pointer.
    EXPECT_EQ(f.back->events[0].target, f.tw.find("/Canvas/Back"));
    EXPECT_EQ(f.back->events[0].position, Vec2(490, 210));

    // Nothing there: nobody hears a thing.
    u.pointerDown(-1, {10, 10});
    u.pointerUp(-1, {10, 10});
    f.tw.step();
    // Six events on Front and three on Back all come from the earlier presses.
    EXPECT_EQ(f.back->seen.size() + f.front->seen.size(), 9u);
}

TEST(UiPointer, ADragGoesToThePressedElementUntilRelease) {
    Fixture f;
    UiSystem& u = uiOf(f.tw);
    u.pointerDown(3, {740, 360});
    u.pointerMove(3, {743, 360});  // under the threshold: still a tap
    f.tw.step();
    EXPECT_EQ(f.front->joined(), "down");
    u.pointerMove(3, {760, 370});
    u.pointerMove(3, {300, 100});  // leaving the element keeps the drag on it
    u.pointerUp(3, {300, 100});
    f.tw.step();
    EXPECT_EQ(f.front->joined(), "down begin drag drag up end") << "released elsewhere: no click";
    // Index 4 is the up event: down is 0, begin is 1 and the two drags are 2 and 3. It still
    // reports dragging, because end comes after it.
    const PointerEvent& last = f.front->events[4];
    EXPECT_EQ(last.pressPosition, Vec2(740, 360));
    EXPECT_TRUE(last.dragging);
    // (300, 100) minus the previous point (760, 370): a delta is measured from the last move, not
    // from the press.
    EXPECT_EQ(f.front->events[3].delta, Vec2(-460, -270));
    EXPECT_EQ(f.back->joined(), "");

    // Without a threshold the first movement drags; a drag released over the element still clicks.
    f.front->seen.clear();
    f.front->threshold = false;
    u.pointerDown(3, {740, 360});
    u.pointerMove(3, {741, 360});
    u.pointerUp(3, {741, 360});
    f.tw.step();
    EXPECT_EQ(f.front->joined(), "down begin drag up click end");
}

// The click has two receivers: the call stored in the scene data, which deactivates Flag, and a
// listener added in code. A refused press must reach neither of them, and an accepted one must
// reach both.
TEST(UiPointer, ButtonsClickOnlyWhileInteractableAndTintByState) {
    TestWorld tw;
    tw.load(canvasScene(
        {uiNode("Flag", {}),
         uiNode("Ok",
                {rectTransform({0, 0}, {200, 80}),
                 {{"type", "Image"}},
                 {{"type", "Button"},
                  {"onClick", {{{"target", "/Canvas/Flag"}, {"method", "setActive"}, {"arg", false}}}}}})}));
    auto* button = tw.find("/Canvas/Ok")->getComponent<Button>();
    auto* image = tw.find("/Canvas/Ok")->getComponent<Image>();
    int clicks = 0;
    button->onClick.addListener([&](const MethodArg&) { ++clicks; });
    tw.step();

    button->interactable = false;
    uiOf(tw).pointerDown(-1, {640, 360});
    uiOf(tw).pointerUp(-1, {640, 360});
    tw.step();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(image->tint(), button->disabledColor);
    EXPECT_TRUE(tw.find("/Canvas/Flag")->activeSelf());

    button->interactable = true;
    uiOf(tw).pointerMove(-1, {640, 360});
    tw.step();
    EXPECT_EQ(image->tint(), button->highlightedColor) << "the mouse over it highlights";
    uiOf(tw).pointerDown(-1, {640, 360});
    tw.step();
    EXPECT_EQ(image->tint(), button->pressedColor);
    // The state's tint is multiplied with the image's own colour rather than replacing it.
    EXPECT_EQ(image->displayedColor(), image->color * button->pressedColor);
    uiOf(tw).pointerUp(-1, {640, 360});
    tw.step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(tw.find("/Canvas/Flag")->activeSelf()) << "the data call ran";
}

TEST(UiPointer, SliderValueFromCodeFiresItsHandler) {
    TestWorld tw;
    tw.load(canvasScene(
        {uiNode("Size",
                {rectTransform({0, 0}, {400, 40}),
                 {{"type", "Image"}},
                 {{"type", "Slider"},
                  {"minValue", 0},
                  {"maxValue", 10},
                  {"value", 20},
                  {"handleRect", "./Area/Handle"},
                  {"fillRect", "./Fill"}}},
                {uiNode("Fill", {rectTransform({0, 0}, {0, 0}, {0, 0}, {0, 1})}),
                 uiNode("Area", {rectTransform({0, 0}, {0, 0}, {0, 0}, {1, 1})},
                        {uiNode("Handle", {rectTransform({0, 0}, {20, 40}), {{"type", "Image"}}})})})}));
    auto* slider = tw.find("/Canvas/Size")->getComponent<Slider>();
    std::vector<float> heard;
    slider->onValueChanged.addListener([&](const MethodArg& v) { heard.push_back(std::get<float>(v)); });
    EXPECT_EQ(slider->value(), 10) << "data outside the range settles at load, without an event";
    EXPECT_TRUE(heard.empty());

    // From 10, the value goes through these calls as 4.5, 4.5, 3, 3, 3, 3, 8 and 2. A handler
    // hears a call only if the value really changes, which leaves 4.5, 3 and 8. Turning on whole
    // numbers is silent because 3 is whole already, 7.6 then rounds to 8, and the final 2 is set
    // without an event.
    slider->setValue(4.5f);
    slider->setValue(4.5f);   // unchanged: no event
    slider->setMaxValue(3);   // clamps the value, which is a change
    slider->setMinValue(-1);  // value inside: nothing
    slider->setWholeNumbers(true);
    slider->setMaxValue(10);
    slider->setValue(7.6f);
    slider->setValueWithoutNotify(2);
    EXPECT_EQ(heard, (std::vector<float>{4.5f, 3.0f, 8.0f}));
    EXPECT_EQ(slider->value(), 2);
    // The fill and handle follow the value: 3 of -1..10.
    EXPECT_NEAR(tw.find("/Canvas/Size/Fill")->getComponent<RectTransform>()->anchorMax.x, 3.0f / 11, 1e-5);

    // Pressing along the slider sets it from the pointer, and dragging moves it on.
    heard.clear();
    // The slider is 400 pixels wide, starting at x = 440, and its range of -1 to 10 is 11 units
    // long. The right end gives 10, and 5/11 of the way along gives -1 + 5 = 4. The release far
    // off at (0, 0) adds no event, so the value stays where the last move put it.
    uiOf(tw).pointerDown(-1, {640 + 200, 360});  // right end
    uiOf(tw).pointerMove(-1, {640 - 200 + 400 * (5.0f / 11), 360});
    uiOf(tw).pointerUp(-1, {0, 0});
    tw.step();
    EXPECT_EQ(heard, (std::vector<float>{10.0f, 4.0f}));
}

TEST(UiPointer, JoystickFollowsADragAndResetsOnRelease) {
    TestWorld tw;
    tw.load(
        canvasScene({uiNode("Stick",
                            {rectTransform({-440, -160}, {200, 200}),
                             {{"type", "Image"}},
                             {{"type", "Joystick"}, {"handle", "./Knob"}, {"deadZone", 0.1}}},
                            {uiNode("Knob", {rectTransform({0, 0}, {120, 120}), {{"type", "Image"}}})})}));
    auto* stick = tw.find("/Canvas/Stick")->getComponent<Joystick>();
    auto* knob = tw.find("/Canvas/Stick/Knob")->getComponent<RectTransform>();
    // The stick sits at (-440, -160) from the screen centre (640, 360), which is pixel (200, 200).
    // Its reach is half its width, 100 pixels.
    const Vec2 centre(200, 200);
    // 50 of 100 pixels reads as exactly 0.5, so the dead zone of 0.1 drops small inputs without
    // rescaling the larger ones.
    uiOf(tw).pointerDown(9, centre + Vec2(50, 0));  // half way right
    tw.step();
    EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-5);
    EXPECT_NEAR(stick->vertical(), 0.0f, 1e-5);
    EXPECT_NEAR(knob->anchoredPosition.x, 50, 1e-4);
    uiOf(tw).pointerMove(9, centre + Vec2(0, 300));  // far above: clamped to the rim, up is positive
    tw.step();
    EXPECT_NEAR(stick->vertical(), 1.0f, 1e-5);
    EXPECT_NEAR(knob->anchoredPosition.y, 100, 1e-4);
    // 5 of 100 pixels is 0.05, under the dead zone of 0.1, so the direction is exactly zero and
    // needs no tolerance.
    uiOf(tw).pointerMove(9, centre + Vec2(-5, 0));  // inside the dead zone
    tw.step();
    EXPECT_EQ(stick->direction(), Vec2(0, 0));
    uiOf(tw).pointerMove(9, centre + Vec2(-80, 0));
    uiOf(tw).pointerUp(9, centre + Vec2(-80, 0));
    tw.step();
    EXPECT_EQ(stick->direction(), Vec2(0, 0)) << "released: back to rest";
    EXPECT_EQ(knob->anchoredPosition, Vec2(0, 0));

    // (3, 4) has length 5, so it becomes (0.6, 0.8).
    stick->setInput({3, 4});
    EXPECT_NEAR(stick->horizontal(), 0.6f, 1e-5) << "longer than 1 is scaled onto the rim";
    EXPECT_EQ(knob->anchoredPosition, Vec2(0, 0)) << "setInput leaves the handle to the caller";
}

TEST(UiPointer, ReplayClicksDragsAndHoldsTheJoystickByPath) {
    TestWorld tw;
    tw.load(canvasScene({
        uiNode("Flag", {}),
        uiNode("Ok",
               {rectTransform({300, -200}, {160, 60}),
                {{"type", "Image"}},
                {{"type", "Button"},
                 {"onClick", {{{"target", "/Canvas/Flag"}, {"method", "setActive"}, {"arg", false}}}}}}),
        uiNode("Box", {rectTransform({0, 0}, {100, 100}), {{"type", "Image"}}}),
        uiNode("Stick",
               {rectTransform({-440, -160}, {200, 200}),
                {{"type", "Image"}},
                {{"type", "Joystick"}, {"handle", "./Knob"}}},
               {uiNode("Knob", {rectTransform({0, 0}, {120, 120}), {{"type", "Image"}}})}),
    }));
    auto* box = tw.find("/Canvas/Box")->addComponent<PointerRecorder>();
    // Each line holds a frame number, a command and its arguments. Frames count from 0, so step(3)
    // runs frames 0 to 2 and ends with the click pressed but not yet released.
    tw->input().addBackend(std::make_unique<ScriptedInput>(ScriptedInput::fromText(R"(
        2 click /Canvas/Ok
        4 drag /Canvas/Box 30 -40
        5 joystick 0.5 -1
        12 joystick 0 0
    )")));
    auto* stick = tw.find("/Canvas/Stick")->getComponent<Joystick>();
    tw.step(3);
    EXPECT_TRUE(tw.find("/Canvas/Flag")->activeSelf()) << "a click is a press now and a release next frame";
    tw.step();
    EXPECT_FALSE(tw.find("/Canvas/Flag")->activeSelf());

    tw.step(6);  // through frame 9: the drag has ended, the joystick is held
    // The box reaches 50 pixels from its centre each way, and the drag ends 30 right and 40 down
    // of the press, which is why a click is still due.
    EXPECT_EQ(box->joined(), "down begin drag drag drag drag up click end") << "released still over the box";
    const PointerEvent& end = box->events.back();
    EXPECT_NEAR(end.position.x - end.pressPosition.x, 30, 1e-4);
    EXPECT_NEAR(end.position.y - end.pressPosition.y, -40, 1e-4);
    // (0.5, -1) has length sqrt(1.25), about 1.118, so it is scaled onto the rim as about (0.447,
    // -0.894).
    EXPECT_NEAR(stick->horizontal(), 0.5f / std::sqrt(1.25f), 1e-5);
    EXPECT_NEAR(stick->vertical(), -1.0f / std::sqrt(1.25f), 1e-5);
    tw.step(3);
    EXPECT_EQ(stick->direction(), Vec2(0, 0));

    // Bad lines are refused when the script is read; a path that names nothing warns and does nothing.
    for (const char* bad : {"1 click Canvas/Ok", "1 click", "1 drag /Canvas/Box 3", "1 drag /Canvas/Box x 3",
                            "1 joystick 2 0", "1 joystick 0"})
        EXPECT_THROW(ScriptedInput::fromText(bad), LoadError) << bad;
    std::vector<std::string> warnings;
    // The handler writes into the local warnings by reference, so the previous one has to be put
    // back before this test returns.
    auto previous = setDiagnosticHandler([&](Severity, std::string_view m) { warnings.emplace_back(m); });
    // Thirteen steps have run, frames 0 to 12, so 13 is the next one: the number counts the
    // engine's frames, not those since this script was added. The two steps cover both the press
    // and the release of the click, yet the warning must appear once.
    tw->input().addBackend(std::make_unique<ScriptedInput>(ScriptedInput::fromText("13 click /Canvas/Nope")));
    tw.step(2);
    setDiagnosticHandler(previous);
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& w) {
                                return w.find("/Canvas/Nope: no such node") != std::string::npos;
                            }),
              1);
}

// Keyboard and gamepad navigation: a row of two buttons over a third, an on-screen control that opts out, and
// a button hidden under a panel.
TEST(UiNavigation, ArrowsAndThePadMoveAFocusThatReturnPresses) {
    // Keys in extra are merged into the Button data and win over those already there.
    auto button = [](const std::string& name, json pos, json extra = json::object()) {
        json b = {{"type", "Button"}};
        b.update(extra);
        return uiNode(name, {rectTransform(pos, {200, 80}), {{"type", "Image"}}, b});
    };
    TestWorld tw;
    tw.load(
        canvasScene({button("Left", {-150, 100}), button("Right", {150, 100}), button("Below", {150, -100}),
                     button("Far", {450, 100}), button("Jump", {500, -250}, {{"navigation", "None"}}),
                     button("Hidden", {-500, -250}),
                     uiNode("Panel", {rectTransform({-500, -250}, {300, 200}), {{"type", "Image"}}})}));
    std::map<std::string, int> clicks;
    // name is captured by value because it changes with each pass; it points to a string literal,
    // so it stays valid for as long as the listener. clicks is captured by reference and has to
    // outlive the calls.
    for (const char* name : {"Left", "Right", "Below", "Jump", "Hidden"})
        tw.find(std::string("/Canvas/") + name)
            ->getComponent<Button>()
            ->onClick.addListener([&clicks, name](const MethodArg&) { ++clicks[name]; });
    // Press and release get a step each, so the key is seen going up before the next tap and is
    // not held long enough to repeat.
    auto tap = [&](int key) {
        tw->input().press(key);
        tw.step();
        tw->input().release(key);
        tw.step();
    };
    auto focused = [&]() -> std::string {
        for (const char* name : {"Left", "Right", "Below", "Far", "Jump", "Hidden"})
            if (tw.find(std::string("/Canvas/") + name)->getComponent<Button>()->isFocused()) return name;
        return "";
    };
    tw.step();
    // No button in this scene is marked as the default focus, so nothing is focused until a key
    // asks for it.
    EXPECT_EQ(focused(), "");

    tap(KeyCode::Return);
    EXPECT_EQ(focused(), "Left") << "the first press shows the focus at the top left";
    EXPECT_TRUE(clicks.empty()) << "and presses nothing yet";
    auto* left = tw.find("/Canvas/Left")->getComponent<Button>();
    EXPECT_EQ(tw.find("/Canvas/Left")->getComponent<Image>()->tint(), left->highlightedColor);

    tap(KeyCode::RightArrow);
    EXPECT_EQ(focused(), "Right");
    tap(KeyCode::joystickButton(12));  // the pad's down
    EXPECT_EQ(focused(), "Below");
    // Jump and Hidden both lie lower, at y = -250 against -100, so the arrow would have somewhere
    // to go if they counted.
    tap(KeyCode::DownArrow);
    EXPECT_EQ(focused(), "Below") << "neither the opted-out control nor the covered button is reachable";
    tap(KeyCode::LeftArrow);
    EXPECT_EQ(focused(), "Left") << "the nearest that way, even off to a side";
    tap(KeyCode::DownArrow);
    EXPECT_EQ(focused(), "Below");
    // Pad button 0 and Return both press the focused button, hence 2. A map entry appears only on
    // a click, so comparing the whole map also shows that none of the other buttons with a
    // listener was pressed.
    tap(KeyCode::joystickButton(0));
    tap(KeyCode::Return);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Below", 2}}));

    // The left stick moves it too, and a direction held repeats after a pause.
    tw->input().setAxis("Vertical", -0.9f);  // up
    tw.step();
    EXPECT_EQ(focused(), "Right");
    // The stick goes back to rest so that it does not hold a direction while the keys are tested.
    tw->input().setAxis("Vertical", 0.0f);
    tw.step();
    tw->input().press(KeyCode::DownArrow);
    tw.step();
    EXPECT_EQ(focused(), "Below");
    tw.step(20);
    EXPECT_EQ(focused(), "Below") << "nothing further down";
    // The release and the new press fall in the same step: a change of direction moves the focus
    // at once, without waiting for the repeat pause.
    tw->input().release(KeyCode::DownArrow);
    tw->input().press(KeyCode::LeftArrow);
    tw.step();
    EXPECT_EQ(focused(), "Left");
    tw->input().release(KeyCode::LeftArrow);
    tw.step();
    tw->input().press(KeyCode::RightArrow);
    tw.step();
    EXPECT_EQ(focused(), "Right");
    tw.step(20);
    EXPECT_EQ(focused(), "Right") << "no repeat within the first 0.4 s";
    // These counts depend on the length of a step: 20 steps must fall short of 0.4 s and 30 must
    // pass it. How often the key repeats after that does not matter, because Far is the last
    // reachable button in the row.
    tw.step(10);
    EXPECT_EQ(focused(), "Far") << "then it repeats";
    tw->input().release(KeyCode::RightArrow);
    tw.step();

    // A pointer takes over: the focus goes.
    uiOf(tw).pointerMove(-1, {10, 10});
    tw.step();
    EXPECT_EQ(focused(), "");
    // A focused button that goes away loses the focus.
    tap(KeyCode::UpArrow);
    // With nothing focused, an arrow acts like the first Return did: it shows the focus at the top
    // left instead of moving it.
    EXPECT_EQ(focused(), "Left");
    // The focus is dropped and not handed to a neighbour, although Right and the others are still
    // there.
    tw.find("/Canvas/Left")->setActive(false);
    tw.step();
    EXPECT_EQ(focused(), "");
}

// A screen with a default button and a panel over it whose own default takes the focus while it is open;
// Escape presses the top-most reachable cancel button, and the focus returns to the screen's default when it
// closes.
TEST(UiNavigation, DefaultFocusFollowsPanelsAndEscapePressesTheTopCancel) {
    auto button = [](const std::string& name, json pos, json extra = json::object()) {
        json b = {{"type", "Button"}};
        b.update(extra);
        return uiNode(name, {rectTransform(pos, {200, 80}), {{"type", "Image"}}, b});
    };
    // The panel goes last into the canvas, so it is drawn on top, and its 900 by 600 area covers
    // both Play and Back. While it is open, neither of them can be reached.
    json panel = uiNode(
        "Panel", {rectTransform({0, 0}, {900, 600}), {{"type", "Image"}}},
        {button("Ok", {-150, 0}, {{"defaultFocus", true}}), button("Close", {150, 0}, {{"cancel", true}})});
    panel["active"] = false;
    TestWorld tw;
    tw.load(canvasScene({button("Play", {0, 100}, {{"defaultFocus", true}}),
                         button("Back", {0, -100}, {{"cancel", true}}), panel}));
    std::map<std::string, int> clicks;
    // Nodes inside the inactive panel can still be found by path, so the listeners are attached
    // before it first opens.
    for (const char* path : {"/Canvas/Play", "/Canvas/Back", "/Canvas/Panel/Ok", "/Canvas/Panel/Close"})
        tw.find(path)->getComponent<Button>()->onClick.addListener(
            [&clicks, path](const MethodArg&) { ++clicks[path]; });
    // A second listener next to the counting one. It closes the panel from inside the click, so
    // the panel that holds the focus disappears while its own button is still being handled.
    tw.find("/Canvas/Panel/Close")->getComponent<Button>()->onClick.addListener([&](const MethodArg&) {
        tw.find("/Canvas/Panel")->setActive(false);
    });
    auto focusedPath = [&]() -> std::string {
        Selectable* s = uiOf(tw).focused();
        return s ? s->node().path() : "";
    };
    auto tap = [&](int key) {
        tw->input().press(key);
        tw.step();
        tw->input().release(key);
        tw.step();
    };
    tw.step();
    EXPECT_EQ(focusedPath(), "/Canvas/Play") << "the screen opens on its default";
    tap(KeyCode::Return);
    EXPECT_EQ(clicks["/Canvas/Play"], 1) << "so the first Return presses it";

    tw.find("/Canvas/Panel")->setActive(true);
    tw.step();
    EXPECT_EQ(focusedPath(), "/Canvas/Panel/Ok") << "a panel that opens takes the focus";
    // Pad button 1 cancels as Escape does. The focus is on Ok at this point, so a cancel button is
    // pressed without having the focus.
    tap(KeyCode::joystickButton(1));
    EXPECT_EQ(clicks["/Canvas/Panel/Close"], 1) << "the panel's cancel, not the covered screen's";
    EXPECT_EQ(clicks["/Canvas/Back"], 0);
    EXPECT_FALSE(tw.find("/Canvas/Panel")->activeSelf());
    EXPECT_EQ(focusedPath(), "/Canvas/Play") << "the focus goes back to the screen's default";
    // With the panel closed, Back is the top-most cancel button that can be reached.
    tap(KeyCode::Escape);
    EXPECT_EQ(clicks["/Canvas/Back"], 1);

    // What --list-ui prints: the screen's two buttons, not the closed panel's.
    std::vector<std::string> listed;
    for (const UiSystem::Pressable& p : uiOf(tw).pressableElements()) listed.push_back(p.node->path());
    EXPECT_EQ(listed, (std::vector<std::string>{"/Canvas/Play", "/Canvas/Back"}));
}
