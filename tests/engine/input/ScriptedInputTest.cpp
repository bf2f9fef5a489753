#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/input/ScriptedInput.h"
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
    EXPECT_FLOAT_EQ(seen[6].h, 0.5f) << "axes hold until changed";
    EXPECT_TRUE(seen[5].down350);
    EXPECT_TRUE(seen[5].held350);
    EXPECT_FALSE(seen[5].up350);
    EXPECT_TRUE(seen[6].up350 && !seen[6].held350);
    EXPECT_TRUE(tw->quitRequested());

    // A quoted word keeps its spaces: the path of a node whose name has one.
    const ScriptedInput quoted = ScriptedInput::fromText("7 click \"/Canvas/Left Button\" # comment");
    ASSERT_EQ(quoted.events().size(), 1u);
    EXPECT_EQ(quoted.events()[0].args, (std::vector<std::string>{"/Canvas/Left Button"}));
}

TEST(ScriptedInput, BadLinesNameTheSourceAndLine) {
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
    };
    for (auto& [text, expected] : cases) {
        try {
            ScriptedInput::fromText(text, "replay");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}
