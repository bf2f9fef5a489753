// A run's input recorded as it happens and played back: what the window's back end took from SDL's queue
// comes out of the record the same, frame by frame.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "TestWorld.h"
#include "engine/input/RunRecorder.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/Button.h"
#include "platform/PlatformTestUtil.h"

using namespace gloam;

namespace run_recorder_test {

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One button under a canvas, so that a pointer event can be followed all the way to a click.
const char* kButtonScene = R"({"version": 1, "nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "Ok", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]},
                                                {"type": "Image"}, {"type": "Button"}]}]}]})";

// What a frame's input looked like to the game.
struct FrameInput {
    std::vector<int> held, down, up;
    float horizontal = 0, vertical = 0;
    bool touchSeen = false, focusLost = false, focusGained = false, hasFocus = true;
    int clicks = 0;
    // Compares every member, floats exactly, so a playback that is only close does not pass.
    bool operator==(const FrameInput&) const = default;
};

// Takes a snapshot after a step, because the down, up and focus flags describe a single frame and
// are gone after the next one. The click count is passed in, as the world keeps no such total for
// the test to read.
FrameInput seen(World& world, int clicks) {
    FrameInput f;
    const Input& in = world.input();
    // Scanning in ascending order makes the lists independent of the order in which keys went
    // down.
    for (int c = 1; c < KeyCode::Max; ++c) {
        if (in.getKey(c)) f.held.push_back(c);
        if (in.getKeyDown(c)) f.down.push_back(c);
        if (in.getKeyUp(c)) f.up.push_back(c);
    }
    f.horizontal = in.getAxis("Horizontal");
    f.vertical = in.getAxis("Vertical");
    f.touchSeen = in.touchSeen();
    const AppEvents& app = appEvents(world);
    f.focusLost = app.focusLost;
    f.focusGained = app.focusGained;
    f.hasFocus = app.hasFocus;
    f.clicks = clicks;
    return f;
}

SDL_Event sdlKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scan) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    return e;
}

SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, while the mouse events above
// use window coordinates.
SDL_Event finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // The same id for down and up makes them one touch.
    e.tfinger.fingerId = 3;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

}  // namespace run_recorder_test

using namespace run_recorder_test;

TEST(RunRecorder, WhatTheWindowGotPlaysBackFrameByFrame) {
    test::TempDir dir;
    const auto file = dir / "run.rep";
    // Events by the frame they wait in SDL's queue for: keys (a tap within one frame too), the mouse over and
    // on the button, a finger, the window losing focus with a key held, and coming back.
    const std::vector<std::pair<int, std::vector<SDL_Event>>> script = {
        {1, {sdlKey(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D)}},
        {3,
         {sdlKey(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE),
          sdlKey(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE)}},
        {4, {mouseButton(SDL_MOUSEBUTTONDOWN, 640, 330)}},
        {6, {mouseButton(SDL_MOUSEBUTTONUP, 640, 330)}},
        {7, {finger(SDL_FINGERDOWN, 0.5f, 0.46f)}},
        {8, {finger(SDL_FINGERUP, 0.5f, 0.46f)}},
        {9, {sdlKey(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}},
        {11, {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), sdlKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A)}},
        {13, {sdlKey(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A), sdlKey(SDL_KEYUP, SDLK_d, SDL_SCANCODE_D)}},
    };
    // The last scripted events come at frame 13, so frame 14 shows the state once the releases are
    // over.
    const int frames = 15;

    std::vector<FrameInput> live;
    {
        test::TestWorld tw;
        tw.load(nlohmann::json::parse(kButtonScene));
        int clicks = 0;
        tw.find("/Canvas/Ok")->getComponent<Button>()->onClick.addListener([&](const MethodArg&) {
            ++clicks;
        });
        tw->input().addBackend(std::make_unique<SdlInput>());
        std::string why;
        // On failure start returns nothing and puts the reason in why, which the assert prints.
        auto recorder = RunRecorder::start(file, std::nullopt, why);
        ASSERT_TRUE(recorder) << why;
        tw->input().setRecorder(recorder.get());
        // Drops whatever SDL queued on its own before this point, so that only the scripted events
        // are recorded.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (int f = 0; f < frames; ++f) {
            for (auto& [at, events] : script)
                if (at == f)
                    for (SDL_Event e : events) SDL_PushEvent(&e);
            // Hands over the frame's time step before the world runs the frame. The events are
            // taken from SDL's queue during the step, and endFrame closes the frame after it.
            recorder->step(static_cast<uint64_t>(tw->time().frameCount()), 1.0 / 60);
            tw.step();
            live.push_back(seen(tw.world(), clicks));
            recorder->endFrame(static_cast<uint64_t>(f));
        }
        // The input holds a plain pointer, and the recorder is destroyed before the world because
        // it was declared later. Detaching it first leaves no dangling pointer.
        tw->input().setRecorder(nullptr);
        // The result is an error text, and empty means the record was written.
        EXPECT_EQ(recorder->finish(), "");
    }
    // Makes sure the live run had something in it: pressed at frame 4 and released at frame 6, the
    // mouse gives one click. Otherwise two runs in which nothing happened would compare equal.
    ASSERT_EQ(live[6].clicks, 1) << "the click reached the button live";
    ASSERT_TRUE(live[9].focusLost);

    std::vector<FrameInput> played;
    {
        test::TestWorld tw;
        tw.load(nlohmann::json::parse(kButtonScene));
        int clicks = 0;
        tw.find("/Canvas/Ok")->getComponent<Button>()->onClick.addListener([&](const MethodArg&) {
            ++clicks;
        });
        // The only back end added to this fresh world, so what the game sees comes from the record
        // and not from SDL.
        tw->input().addBackend(std::make_unique<ScriptedInput>(ScriptedInput::fromFile(file.string())));
        for (int f = 0; f < frames; ++f) {
            tw.step();
            played.push_back(seen(tw.world(), clicks));
        }
    }
    // Must stop the test on a mismatch, since the loop indexes both lists by one counter.
    ASSERT_EQ(played.size(), live.size());
    for (size_t f = 0; f < live.size(); ++f)
        EXPECT_TRUE(played[f] == live[f]) << "frame " << f << "\n" << fileText(file);
}

TEST(RunRecorder, KeepsTheRunBeforeAndWritesOnlyARegularFile) {
    test::TempDir dir;
    const auto last = dir / "replays" / "last.rep", previous = dir / "replays" / "previous.rep";
    std::string why;
    // Each start moves the existing last file to previous. The second run pushes "first" there and
    // the third replaces it with "second", so just two runs are kept. On the first pass there is
    // no earlier file to move.
    for (const char* run : {"first", "second", "third"}) {
        auto r = RunRecorder::start(last, previous, why);
        ASSERT_TRUE(r) << why;
        r->comment(run);
        EXPECT_EQ(r->finish(), "");
    }
    EXPECT_EQ(fileText(last), "# third\n");
    EXPECT_EQ(fileText(previous), "# second\n");

    // A FIFO or a folder where the record goes is refused at once (a FIFO would block the start for ever).
    const auto fifo = dir / "fifo";
    // Asserted because, without the FIFO, start would be given the path of a file that does not
    // exist yet and could rightly accept it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& bad : {fifo, dir.path()}) {
        // Cleared so that the text checked below comes from this attempt.
        why.clear();
        EXPECT_FALSE(RunRecorder::start(bad, std::nullopt, why)) << bad;
        EXPECT_NE(why.find(bad.string()), std::string::npos) << why;
    }
}

TEST(RunRecorder, StopsAtItsCapAndStillPlaysBack) {
    test::TempDir dir;
    const auto file = dir / "long.rep";
    std::string why;
    auto r = RunRecorder::start(file, std::nullopt, why);
    ASSERT_TRUE(r) << why;
    uint64_t frame = 0;
    // Fills the record with a press and a release per frame until it reports that it is full.
    while (!r->isFull()) {
        r->record(frame, "down 32");
        r->record(frame, "up 32");
        r->endFrame(frame++);
    }
    r->record(frame, "quit");
    EXPECT_EQ(r->finish(), "");
    EXPECT_LE(std::filesystem::file_size(file), RunRecorder::kMaxBytes);
    // Together with the line above this places the size within 64 bytes of the cap, so the record
    // neither overshoots nor gives up early, and the closing note is counted in.
    EXPECT_GT(std::filesystem::file_size(file), RunRecorder::kMaxBytes - 64);
    const std::string text = fileText(file);
    // The search starts before the final newline and finds the one that ends the line before, so
    // the rest is the last line. In "a\nb\n" it starts at index 2, finds index 1 and leaves "b\n".
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1),
              "# the record stops here: it reached its size cap\n");
    EXPECT_EQ(text.find("quit"), std::string::npos) << "nothing after the cap";
    const ScriptedInput back = ScriptedInput::fromFile(file.string());
    // At a five-digit frame number the two lines take 14 and 12 bytes, so there is more than one
    // event for every 16 bytes of file.
    EXPECT_GT(back.events().size(), RunRecorder::kMaxBytes / 16);
}

// A batch reaches the disk while the run goes on, so a crash keeps what came before it.
TEST(RunRecorder, HandsABatchToTheDiskWithoutWaitingForTheEnd) {
    test::TempDir dir;
    const auto file = dir / "run.rep";
    std::string why;
    auto r = RunRecorder::start(file, std::nullopt, why);
    ASSERT_TRUE(r) << why;
    // Runs one frame more than a batch, numbered 0 to kBatchFrames, and the checks below expect
    // the last of them in the file too.
    for (uint64_t f = 0; f <= RunRecorder::kBatchFrames; ++f) {
        r->record(f, "down 32");
        r->endFrame(f);
    }
    // The writer has its own pace; it gets a few seconds.
    for (int i = 0; i < 300 && std::filesystem::file_size(file) == 0; ++i) SDL_Delay(10);
    // Read before finish, so anything found here was written while the recorder was still open.
    // The polling above gives up after 300 waits of 10 ms, about 3 seconds.
    const std::string early = fileText(file);
    EXPECT_NE(early.find("0 down 32\n"), std::string::npos);
    EXPECT_NE(early.find(std::to_string(RunRecorder::kBatchFrames) + " down 32\n"), std::string::npos);
    EXPECT_EQ(r->finish(), "");
}
