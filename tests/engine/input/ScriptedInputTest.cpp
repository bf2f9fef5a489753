/*
 * Feeds text scripts to the scripted input and checks what the game then sees. Each line has a
 * frame number, an event and its arguments; fromText parses them all up front or throws a
 * LoadError naming the source and line. A parsed script then acts as an input back end that
 * applies its events as the world steps. The tests also cover what a recorded run adds, namely its
 * start header, time steps and window state, and that written numbers and words read back
 * unchanged.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/SdlInput.h"
#include "engine/reflect/LoadContext.h"

using namespace gloam;

TEST(ScriptedInput, KeysAxesAndQuitAtTheirFrames) {
    test::TestWorld tw;
    tw->input().addBackend(std::make_unique<ScriptedInput>(ScriptedInput::fromText(R"(
        # jump on frame 1, walk right from frame 2 to 4
        1 down 32
        2 up 32
        2 down 100   # D
        4 up 100
        3 axis "Horizontal" 0.5
        5 down 350
        5 up 350     # pressed and released in one frame: held for that frame, up in the next
        6 quit
    )")));
    struct Seen {
        bool down32, held32, held100, down350, held350, up350;
        float h;
    };
    std::vector<Seen> seen;
    // Index f matches the script's frame numbers, since the first step is frame 0. The quit at
    // frame 6 would end the loop there anyway, and the size check below shows that it did not come
    // sooner.
    for (int f = 0; f < 7 && !tw->quitRequested(); ++f) {
        tw.step();
        Input& in = tw->input();
        seen.push_back({in.getKeyDown(32), in.getKey(32), in.getKey(100), in.getKeyDown(350), in.getKey(350),
                        in.getKeyUp(350), in.getAxis("Horizontal")});
    }
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_FALSE(seen[0].down32);
    EXPECT_TRUE(seen[1].down32 && seen[1].held32);
    EXPECT_FALSE(seen[2].held32);
    EXPECT_TRUE(seen[2].held100 && seen[3].held100);
    EXPECT_FALSE(seen[4].held100);
    EXPECT_FLOAT_EQ(seen[3].h, 0.5f);
    // Set once at frame 3 and never again, the value is still there at frame 6.
    EXPECT_FLOAT_EQ(seen[6].h, 0.5f) << "axes hold until changed";
    EXPECT_TRUE(seen[5].down350);
    EXPECT_TRUE(seen[5].held350);
    // The release in the same frame is held back to frame 6. Applied at once, it would hide the
    // press from game code that asks whether the key is held.
    EXPECT_FALSE(seen[5].up350);
    EXPECT_TRUE(seen[6].up350 && !seen[6].held350);
    EXPECT_TRUE(tw->quitRequested());

    // A quoted word keeps its spaces: the path of a node whose name has one.
    const ScriptedInput quoted = ScriptedInput::fromText("7 click \"/Canvas/Left Button\" # comment");
    // The text after # is dropped, so the path is the sole argument.
    ASSERT_EQ(quoted.events().size(), 1u);
    EXPECT_EQ(quoted.events()[0].args, (std::vector<std::string>{"/Canvas/Left Button"}));
}

TEST(ScriptedInput, BadLinesNameTheSourceAndLine) {
    // The UI's verbs (click, pointer …) are known once the types are registered, as in the program.
    registerAllTypes();
    // Each text is paired with a part of its expected message. The second case has the fault on
    // its second line, which shows that empty lines are counted. Of the large frame numbers, the
    // twenty-digit one does not fit in 64 bits, while 2000000000000 does and is still refused, so
    // the limit is lower than the type's.
    const std::pair<const char*, const char*> cases[] = {
        {"x down 32", "replay:1: a line starts with a frame number"},
        {"\n3 press 32", "replay:2: unknown event \"press\""},
        {"3 down", "replay:1: down needs one key code"},
        {"3 down 9999", "replay:1: down needs one key code"},
        {"3 axis Horizontal", "replay:1: axis needs a name and a value"},
        {"3", "replay:1: a frame number needs an event after it"},
        {"3 axis \"Horizontal 0.5", "replay:1: a quoted word has no closing quote"},
        {"3 axis Sideways 0.5", "replay:1: axis \"Sideways\" is not one the input knows"},
        {"3 axis Horizontal nan", "replay:1: axis Horizontal needs a value in -1..1, not nan"},
        {"3 axis Vertical inf", "replay:1: axis Vertical needs a value in -1..1"},
        {"3 axis Vertical -1.5", "replay:1: axis Vertical needs a value in -1..1"},
        {"99999999999999999999 down 32", "replay:1: the frame number 99999999999999999999 is out of range"},
        {"-4 down 32", "replay:1: the frame number -4 is out of range"},
        {"2000000000000 down 32", "replay:1: the frame number 2000000000000 is out of range"},
        // What a recorded run adds: its time steps, how it started, the window's state, raw pointers.
        {"3 step", "replay:1: step needs one time in seconds"},
        {"3 step -0.01", "replay:1: step needs one time in seconds"},
        {"3 step nan", "replay:1: step needs one time in seconds"},
        {"3 step 1e300", "replay:1: step needs one time in seconds"},
        {"3 run seed=1", "replay:1: run belongs at frame 0"},
        {"0 run seed=x", "replay:1: run seed= needs a number"},
        {"0 run size=1280", "replay:1: run size= needs WIDTHxHEIGHT"},
        {"0 run size=10x10", "replay:1: run size= needs WIDTHxHEIGHT"},
        {"0 run scene=-1", "replay:1: run scene= needs a build index"},
        {"0 run speed=2", "replay:1: run knows seed=, size= and scene=, not \"speed=2\""},
        {"3 app", "replay:1: app needs one of focus-lost"},
        {"3 app sleepy", "replay:1: app needs one of focus-lost"},
        {"3 pointer down -1 20", "replay:1: pointer needs down, move or up"},
        {"3 pointer press -1 20 30", "replay:1: pointer needs down, move or up"},
        {"3 pointer down x 20 30", "replay:1: pointer needs down, move or up"},
        {"3 pointer down 12x 20 30", "replay:1: pointer needs down, move or up"},
        {"3 pointer up -1 20 nan", "replay:1: pointer needs down, move or up"},
    };
    for (auto& [text, expected] : cases) {
        try {
            ScriptedInput::fromText(text, "replay");
            // Records the failure without leaving the loop, so the remaining cases still run. An
            // exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

TEST(ScriptedInput, ARecordedRunCarriesItsStepsStartAndWindowState) {
    // The lines need not be in frame order: the focus changes at frames 2 and 4 stand after the
    // step of frame 9 and still take effect in their own frames.
    const ScriptedInput s = ScriptedInput::fromText(R"(
        0 run seed=7 size=640x360 scene=6
        0 step 0.016
        3 step 0.05
        3 step 0.04   # the later line of a frame wins
        9 step 0.016
        2 app focus-lost
        4 app focus-gained
        4 app gamepad-present
        5 app touch-screen
    )");
    // The header's fields are optional, so they are checked before being read.
    ASSERT_TRUE(s.header().seed && s.header().width && s.header().height && s.header().scene);
    EXPECT_EQ(*s.header().seed, 7u);
    EXPECT_EQ(*s.header().width, 640);
    EXPECT_EQ(*s.header().height, 360);
    EXPECT_EQ(*s.header().scene, 6);
    // A step holds until a later one replaces it. Frame 2 still has the 0.016 set at frame 0,
    // frame 8 has the 0.04 from frame 3, and frame 5000 keeps the last one, set at frame 9.
    const std::pair<uint64_t, double> steps[] = {{0, 0.016}, {2, 0.016}, {3, 0.04},
                                                 {8, 0.04},  {9, 0.016}, {5000, 0.016}};
    for (auto [frame, dt] : steps) {
        ASSERT_TRUE(s.stepAt(frame)) << frame;
        EXPECT_DOUBLE_EQ(*s.stepAt(frame), dt) << frame;
    }
    // No value here means the script leaves the time step to its caller.
    EXPECT_FALSE(ScriptedInput::fromText("0 down 32").stepAt(0)) << "an old script keeps the fixed step";
    EXPECT_FALSE(ScriptedInput::fromText("4 step 0.1").stepAt(3)) << "before its first step";

    // The window's changes reach the game as the window's own back end reports them: a flag for one frame,
    // a state until it changes.
    test::TestWorld tw;
    tw->input().addBackend(std::make_unique<ScriptedInput>(s));
    // Copied after each step, since the focus flags of one frame are gone in the next.
    std::vector<AppEvents> seen;
    for (int f = 0; f < 7; ++f) {
        tw.step();
        seen.push_back(appEvents(tw.world()));
    }
    EXPECT_TRUE(seen[1].hasFocus && !seen[1].focusLost);
    EXPECT_TRUE(seen[2].focusLost && !seen[2].hasFocus);
    EXPECT_TRUE(!seen[3].focusLost && !seen[3].hasFocus) << "a flag lasts one frame";
    // Two app lines share frame 4, and both must take effect.
    EXPECT_TRUE(seen[4].focusGained && seen[4].hasFocus && seen[4].gamepadPresent);
    EXPECT_TRUE(seen[6].gamepadPresent && !seen[6].focusGained);
    EXPECT_TRUE(tw->input().hasTouchScreen());
}

// A recorded line reads back as the value written, whatever its digits.
TEST(ScriptedInput, RecordedNumbersAndWordsReadBackExactly) {
    for (double dt : {1.0 / 60.0, 0.016999999999999999, 0.3330000001, 1e-9, 0.0}) {
        const ScriptedInput s = ScriptedInput::fromText("0 step " + replayNumber(dt));
        // An exact comparison on purpose: EXPECT_DOUBLE_EQ would let a difference in the last
        // digits through.
        EXPECT_EQ(*s.stepAt(0), dt) << replayNumber(dt);
    }
    for (float v : {-1.0f, 0.3827f, 1.0f / 3.0f, -0.0f, 1e-7f}) {
        // A new world for each value, because an axis keeps what it was last given and could mask
        // a line that had no effect.
        test::TestWorld tw;
        tw->input().addBackend(
            std::make_unique<ScriptedInput>(ScriptedInput::fromText("0 axis Vertical " + replayNumber(v))));
        tw.step();
        EXPECT_EQ(tw->input().getAxis("Vertical"), v) << replayNumber(v);
    }
    // The path has to be quoted on writing. Left bare, it would split at its space and give four
    // arguments, not three.
    const ScriptedInput words =
        ScriptedInput::fromText("0 drag " + replayWord("/Canvas/Left Button") + " " + replayWord("1") + " 2");
    EXPECT_EQ(words.events()[0].args, (std::vector<std::string>{"/Canvas/Left Button", "1", "2"}));
}
