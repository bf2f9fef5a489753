// VideoPlayer: asynchronous preparation with a real delay, frames in the texture, looping, image sequences.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <thread>

#include "TestWorld.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoSystem.h"

namespace gloam {
namespace {

// 32 x 18 pixels (2 per canvas unit) on black; a red 2 x 2 square moves from x = 2 to x = 14 in 1 s.
nlohmann::json movingSquare(double prepareTime) {
    // The square's x runs from 2 to 14 units in one second, so at t = 0.5 it is at 2 + 12 * 0.5 =
    // 8 units, which is pixel 16. At 10 frames a second that is frame 5. The checks for red pixels
    // below rest on these numbers.
    auto j = nlohmann::json::parse(R"({"version": 1, "size": [32, 18], "frameRate": 10, "length": 1.0,
        "sky": ["#000000"],
        "shapes": [{"shape": "rect", "color": "#ff0000",
                    "keys": [{"t": 0, "pos": [2, 4.5], "size": [2, 2]}, {"t": 1, "pos": [14, 4.5]}]}]})");
    j["prepareTime"] = prepareTime;
    return j;
}

// Pixels are four bytes each in rows without padding: in a 32 wide texture (4, 9) starts at byte
// (9 * 32 + 4) * 4 = 1168. Nothing checks the range, so x and y must lie inside the texture.
bool isRed(const Texture& t, int x, int y) {
    const uint8_t* p = t.pixels().data() + (static_cast<size_t>(y) * t.width() + x) * 4;
    return p[0] > 200 && p[1] < 30 && p[2] < 30;
}

// Each test gets its own world, player and counters. The world owns the node and the player; the
// fixture only points at them.
class VideoPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The two clips differ only in preparation time: "slow" needs 72 frames of 60 a second,
        // "quick" is ready after a single step.
        tw->assets().putJson("videos/slow", movingSquare(1.2));
        tw->assets().putJson("videos/quick", movingSquare(0));
        node = tw->createNode("Screen");
        player = node->addComponent<VideoPlayer>();
        player->prepareCompleted.addListener([this](const MethodArg&) { ++completions; });
        player->loopPointReached.addListener([this](const MethodArg&) { ++loopPoints; });
    }
    std::shared_ptr<VideoClip> clip(const std::string& name) { return tw->assets().load<VideoClip>(name); }
    // Returns 0 when the player is already prepared. The cap keeps a preparation that never ends
    // from hanging the test; the 10000 it then returns fails the comparison with 72.
    int framesUntilPrepared() {
        int n = 0;
        while (!player->isPrepared() && n < 10000) {
            tw.step();
            ++n;
        }
        return n;
    }

    test::TestWorld tw;
    Node* node = nullptr;
    VideoPlayer* player = nullptr;
    int completions = 0, loopPoints = 0;
};

TEST_F(VideoPlayerTest, PrepareIsAsynchronousAndTakesTheClipsTimeEvenWhilePaused) {
    // With a scale of 0 the scaled time stands still, so the 72 frames below come out only if
    // preparation counts unscaled time.
    tw->time().setTimeScale(0);  // tutorials freeze the game while their video prepares
    player->clip = clip("videos/slow");
    player->prepare();
    // Checked before any step: prepare() returns at once and leaves the work to later frames.
    EXPECT_FALSE(player->isPrepared());
    EXPECT_TRUE(player->isPreparing());
    EXPECT_EQ(framesUntilPrepared(), 72);  // 1.2 s at 60 frames a second
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(player->isPlaying());
    ASSERT_NE(player->texture(), nullptr);
    EXPECT_EQ(player->texture()->width(), 32);
    EXPECT_EQ(player->texture()->height(), 18);
    // At t = 0 the square is at (2, 4.5) units, which is pixel (4, 9).
    EXPECT_TRUE(isRed(*player->texture(), 4, 9)) << "the first frame shows once prepared";

    player->prepare();  // already prepared: only the event again
    tw.step();
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(player->isPrepared());
}

TEST_F(VideoPlayerTest, FramesLandInTheTexture) {
    player->clip = clip("videos/quick");
    player->play();  // prepares first
    // Even a clip with no preparation time does not play within the call to play(); it takes the
    // next step to get there.
    EXPECT_FALSE(player->isPlaying());
    tw.step();
    ASSERT_TRUE(player->isPlaying());
    // Read before the run, so that a higher number afterwards shows the texture changed during
    // playback.
    const uint64_t version = player->texture()->version();
    tw.run(0.5);
    EXPECT_EQ(player->frame(), 5);
    EXPECT_GT(player->texture()->version(), version);
    EXPECT_TRUE(isRed(*player->texture(), 16, 9));  // x = 8 units
    EXPECT_FALSE(isRed(*player->texture(), 4, 9));  // gone from the start
}

TEST_F(VideoPlayerTest, ALoopGoesOnAndAClipWithoutLoopStopsAtItsEnd) {
    player->clip = clip("videos/quick");
    player->isLooping = true;
    player->play();
    tw.step();
    // Playback starts at 0 after the step above, so 2.5 s pass the end of the 1 s clip twice and
    // leave 2.5 - 2 = 0.5 s.
    tw.run(2.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(loopPoints, 2);
    EXPECT_NEAR(player->time(), 0.5, 1e-6);

    player->isLooping = false;
    // From 0.5 s the end comes after another 0.5 s. The loop point event fires there even without
    // looping, which makes three, and the picture stays on the last of ten frames, number 9.
    tw.run(0.6);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(loopPoints, 3);
    EXPECT_EQ(player->frame(), 9);
    EXPECT_TRUE(player->isPrepared()) << "reaching the end keeps the frames; play() starts over";
    // No step is needed this time: the clip is still prepared, so play() takes effect at once and
    // from the beginning.
    player->play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->time(), 0.0, 1e-9);
}

TEST_F(VideoPlayerTest, PauseHoldsAndStopLetsGo) {
    player->clip = clip("videos/quick");
    player->play();
    tw.step();
    tw.run(0.3);
    player->pause();
    // A whole second passes in the world, as long as the clip itself, and the position must not
    // move.
    tw.run(1);
    EXPECT_NEAR(player->time(), 0.3, 1e-6);
    EXPECT_EQ(player->frame(), 3);
    // Playing resumes from the held position: 0.3 + 0.2 = 0.5 s, which is frame 5.
    player->play();
    tw.run(0.2);
    EXPECT_EQ(player->frame(), 5);

    player->stop();
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->time(), 0.0);
    player->clip = clip("videos/slow");
    player->prepare();
    EXPECT_EQ(framesUntilPrepared(), 72) << "after stop a prepare takes its time again";
}

TEST_F(VideoPlayerTest, ReplacingTheClipOrDisablingStops) {
    player->clip = clip("videos/quick");
    player->play();
    tw.run(0.2);
    ASSERT_TRUE(player->isPlaying());
    // The clip is swapped by plain assignment while the old one plays; the state is checked one
    // step later.
    player->clip = clip("videos/slow");
    tw.step();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->isPrepared());

    // The quick clip has already raised the event once, so the count is compared with this value
    // and not with zero.
    const int before = completions;
    player->prepare();
    node->setActive(false);
    EXPECT_FALSE(player->isPreparing());
    // Longer than the 1.2 s the slow clip needs, so a preparation that outlived the disabling
    // would have completed and been counted.
    tw.run(2);
    EXPECT_FALSE(player->isPrepared());
    EXPECT_EQ(completions, before);
}

TEST_F(VideoPlayerTest, DestroyingAPlayerMidPreparationIsSafe) {
    player->clip = clip("videos/slow");
    player->prepare();
    // From here on node and player point at objects that are going away, so the test asks only the
    // system what is left.
    tw->destroy(node);
    tw.step(3);
    EXPECT_EQ(tw->system<VideoSystem>()->playerCount(), 0u);
}

TEST(VideoWindowedTest, WithoutHeadlessTheWorkerDecidesCompletion) {
    World world;
    world.addSystem<VideoSystem>(false);
    world.assets().putJson("videos/quick", movingSquare(0.05));
    auto* player = world.createNode("Screen")->addComponent<VideoPlayer>();
    // The test builds a bare World, so it registers the loader itself, and must do so before the
    // load below.
    Assets::registerLoader<VideoClip>(loadVideoClipAsset);
    player->clip = world.assets().load<VideoClip>("videos/quick");
    player->prepare();
    // Each round advances the world by 1/60 s but sleeps 5 ms of real time, which gives the worker
    // thread a chance to run. The limit of 400 rounds allows it at least 2 s before the test
    // fails.
    for (int i = 0; i < 400 && !player->isPrepared(); ++i) {
        world.frame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(player->isPrepared());
}

// Fills the whole picture with one opaque colour, so any single pixel identifies the frame.
// ASSERT_EQ needs a function returning void, and a failure ends only this helper, not the test
// that called it.
void writePng(const std::filesystem::path& file, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

TEST(VideoSequenceTest, AFolderOfPngsPlaysInNameOrder) {
    test::TempDir dir;
    const auto folder = dir.path() / "videos" / "lights";
    std::filesystem::create_directories(folder);
    // Written out of order on purpose: only sorting by name gives red, green, blue.
    writePng(folder / "002.png", 8, 4, 0, 0, 255);
    writePng(folder / "000.png", 8, 4, 255, 0, 0);
    writePng(folder / "001.png", 8, 4, 0, 255, 0);
    test::TestWorld tw(dir.path());
    auto clip = tw->assets().load<VideoClip>("videos/lights");
    EXPECT_EQ(clip->kind, VideoClip::Kind::Sequence);
    EXPECT_EQ(clip->frameCount, 3);
    EXPECT_DOUBLE_EQ(clip->length(), 0.25);  // 12 frames a second

    auto* player = tw->createNode("Screen")->addComponent<VideoPlayer>();
    player->clip = clip;
    player->play();
    // This run has to cover the preparation yet leave playback within its first 1/12 s, because
    // the loop expects the red picture first.
    tw.run(0.25);
    ASSERT_TRUE(player->isPlaying());
    std::vector<uint8_t> seen;
    // Each round samples first and then runs for one picture's duration, 5 frames at 60 a second.
    for (int i = 0; i < 3; ++i) {
        const auto& px = player->texture()->pixels();
        seen.push_back(px[0] ? 'r' : px[1] ? 'g' : 'b');
        tw.run(1.0 / 12);
    }
    EXPECT_EQ(std::string(seen.begin(), seen.end()), "rgb");
}

TEST(VideoSequenceTest, AFrameOfAnotherSizeIsAnErrorNotACrash) {
    test::TempDir dir;
    const auto folder = dir.path() / "videos" / "odd";
    std::filesystem::create_directories(folder);
    writePng(folder / "a.png", 8, 4, 255, 0, 0);
    writePng(folder / "b.png", 4, 4, 255, 0, 0);
    test::TestWorld tw(dir.path());
    auto* player = tw->createNode("Screen")->addComponent<VideoPlayer>();
    // Loading succeeds although the sizes differ; the error comes up only once play() prepares the
    // frames.
    player->clip = tw->assets().load<VideoClip>("videos/odd");
    std::string said;
    DiagnosticHandler old = setDiagnosticHandler([&](Severity, std::string_view m) { said += m; });
    player->play();
    tw.run(1);
    // Restored before the checks, since the handler holds a reference to a local string that ends
    // with this test.
    setDiagnosticHandler(old);
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(player->hasError());
    EXPECT_NE(player->error().find("b.png"), std::string::npos) << player->error();
    EXPECT_NE(said.find("videos/odd"), std::string::npos) << said;
}

// Each message is matched as a part of the error text. For the size limit: 1024 x 1024 pixels of 4
// bytes are 4 MB a frame, and 30 s at 30 frames a second make 900 frames, far above 64 MB.
TEST(VideoClipTest, BadClipsNameTheirMistake) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"size": [32, 18], "length": 1, "shapes": [{"shape": "star", "keys": [{"t": 0}]}]})",
         "\"star\" is not one of"},
        {R"({"size": [32, 18], "length": 1, "shapes": [{"keys": [{"t": 0.5}, {"t": 0.2}]}]})",
         "keys[1].t: keys must be in increasing time"},
        {R"({"size": [32, 18], "length": 1, "shapes": [{"keys": [{"t": 2}]}]})",
         "keys[0].t: 2 is out of range"},
        {R"({"size": [32, 18], "length": 1, "shapes": [{"keys": []}]})", "needs at least 1"},
        {R"({"length": 1})", "size: missing"},
        {R"({"size": [1024, 1024], "length": 30, "frameRate": 30})", "more than 64 MB"},
        {R"({"size": [32, 18], "length": 1, "sky": ["#12345"]})", "is not a colour"},
        {R"({"size": [32, 18], "length": 1, "fps": 10})", "unknown key \"fps\""},
        {R"({"type": "sequence", "folder": "videos/nowhere"})", "no frame folder"},
        {R"({"size": [32, 18], "length": 1, "shapes": [{"shape": "rect", "eyes": "#ffffff", "keys": [{"t": 0}]}]})",
         "only a figure has eyes"},
    };
    test::TestWorld tw;
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Every case gets a name of its own, so no load can meet the clip of an earlier case.
        const std::string name = "videos/bad" + std::to_string(i++);
        tw->assets().putJson(name, nlohmann::json::parse(c.json));
        try {
            tw->assets().load<VideoClip>(name);
            ADD_FAILURE() << "expected a LoadError";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(tw->assets().load<VideoClip>("videos/not_there"), LoadError);
}

TEST(VideoClipTest, TheTutorialClipsLoadMoveAndLoopSeamlessly) {
    test::TestWorld tw;
    for (const char* n : {"walk", "jump", "walljump", "ladder", "crate", "hazards", "pause"}) {
        SCOPED_TRACE(n);
        auto clip = tw->assets().load<VideoClip>(std::string("videos/tut_") + n);
        EXPECT_GE(clip->length(), 2.0);
        EXPECT_LE(clip->length(), 4.0);
        std::vector<uint8_t> first(clip->frameBytes()), middle(clip->frameBytes()), end(clip->frameBytes());
        clip->generated.paint(0, clip->width, clip->height, first.data());
        // The middle picture must differ from the first, so a clip whose motion repeats after half
        // its length would fail here.
        clip->generated.paint(clip->length() / 2, clip->width, clip->height, middle.data());
        clip->generated.paint(clip->length(), clip->width, clip->height, end.data());
        EXPECT_NE(first, middle) << "something moves";
        EXPECT_EQ(first, end) << "the last picture leads back into the first";
    }
}

}  // namespace
}  // namespace gloam
