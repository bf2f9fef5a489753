/*
 * Checks that a running level pauses by itself when its window loses focus or the gamepad in use
 * is unplugged. The tests push window events into SDL's queue or attach a virtual joystick, and an
 * SdlInput backend carries the change to the HUD within one step.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "LevelFixture.h"
#include "engine/input/SdlInput.h"

using namespace gloam;
using test::LevelFixture;

namespace {
void pushFocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}
void pushFocusGained() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
}
}  // namespace

TEST(LevelInterruption, LosingFocusDuringPlayOpensThePauseMenuButNeverOverAnEndPanel) {
    LevelFixture f;
    f.tw->input().addBackend(std::make_unique<SdlInput>());
    f.enter();
    pushFocusLost();
    f.tw.step();
    EXPECT_TRUE(f.active("/HUD/PauseMenu"));
    EXPECT_EQ(f.tw->time().timeScale(), 0.0f);

    // Already open: a second loss leaves it open (no toggle back into play).
    pushFocusGained();
    f.tw.step();
    pushFocusLost();
    f.tw.step();
    EXPECT_TRUE(f.active("/HUD/PauseMenu"));

    // This second call toggles the menu shut and lets time run again, so that the 0.1 s game over
    // delay can pass in the 0.5 s that follow.
    f.hud().pausemenuset();
    f.hud().gameOverr(0.1f);
    f.tw.run(0.5);
    ASSERT_TRUE(f.active("/HUD/GameOver"));
    pushFocusGained();
    f.tw.step();
    pushFocusLost();
    f.tw.step();
    EXPECT_FALSE(f.active("/HUD/PauseMenu"));
}

TEST(LevelInterruption, TheGamepadInUseGoingAwayPausesTheLevel) {
    LevelFixture f;
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 16, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    f.tw->input().addBackend(std::make_unique<SdlInput>());
    f.enter();
    f.tw.step();
    if (!appEvents(f.tw.world()).gamepadPresent) {
        // GTEST_SKIP returns from the test, so the virtual joystick must be detached first or it
        // would stay attached for later tests.
        SDL_JoystickDetachVirtual(index);
        GTEST_SKIP() << "SDL does not offer the virtual joystick as a game controller here";
    }
    EXPECT_FALSE(f.active("/HUD/PauseMenu"));
    SDL_JoystickDetachVirtual(index);
    f.tw.step();
    EXPECT_TRUE(f.active("/HUD/PauseMenu"));
}
