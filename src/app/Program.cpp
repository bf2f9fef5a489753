#include "app/Program.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/CommandLine.h"
#include "app/EngineSetup.h"
#include "app/GameSettings.h"
#include "app/Screen.h"
#include "app/WindowState.h"
#include "data/GameData.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/RunRecorder.h"
#include "engine/input/ScriptedInput.h"
#include "engine/reflect/LoadContext.h"
#include "engine/reflect/NamedOperation.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "platform/DataFolderLock.h"
#include "platform/DataPaths.h"
#include "platform/Preferences.h"
#include "platform/SaveDump.h"
#include "platform/SaveStore.h"

namespace gloam {

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
// An output the run was asked for (a screenshot, a screenshot folder) could not be written: reported once by
// the writer, and the run stops, whichever option named it.
constexpr int kOutputFailed = 1;

// Holds a window to its frame rate on a fixed schedule: each frame's deadline is one period after the last
// one's, not after the moment the sleep ended, so a late wake-up shortens the next wait instead of adding up
// into dropped frames. A frame that ran more than a period late starts the schedule again rather than
// rushing frames to catch up.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    void wait(int fps) {
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        const auto now = Clock::now();
        if (deadline_ == Clock::time_point{} || now > deadline_ + 2 * period) deadline_ = now;
        deadline_ += period;
        std::this_thread::sleep_until(deadline_);
    }

  private:
    Clock::time_point deadline_{};
};

// Quotes and backslashes in a label are escaped, so a line always splits back into its fields.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out + '"';
}

void listUi(World& world) {
    const UiSystem* ui = world.system<UiSystem>();
    if (!ui) return;
    const float screenH = ui->screenSize().y;
    for (const UiSystem::Pressable& p : ui->pressableElements()) {
        const UiRect& r = p.screenRect;
        std::printf("ui %s %d %d %d %d %s\n", p.node->path().c_str(), int(std::lround(r.min.x)),
                    int(std::lround(screenH - r.max().y)), int(std::lround(r.size.x)),
                    int(std::lround(r.size.y)), quoted(p.label).c_str());
    }
    std::fflush(stdout);
}

// A scene change is a moment the player expects the game to have saved: the writer catches up there.
struct SaveFlushAtSceneChange : System {
    void sceneUnloading(World&) override { saveStore().flush(); }
};

std::string framePng(const std::string& dir, uint64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(frame));
    return (std::filesystem::path(dir) / name).string();
}

// Where every run keeps its input for a bug report, beside the saves (DATA/replays/last.rep).
std::filesystem::path replaysFolder(const DataPaths& paths) {
    return paths.saveDir.parent_path() / "replays";
}

// The record of this run's input: the file --record names, else DATA/replays/last.rep (the one before kept as
// previous.rep). A played-back run keeps the player's last real session and writes none unless asked, and a
// data folder that cannot be written gets none. Null when there is none; `failed` when --record's file could
// not be started (the automatic record only warns).
std::unique_ptr<RunRecorder> startRecord(const CommandLine& cl, const DataPaths& paths, bool writable,
                                         bool& failed) {
    failed = false;
    if (!cl.record && (cl.replay || !writable)) return nullptr;
    const std::filesystem::path dir = replaysFolder(paths);
    std::string why;
    auto recorder = cl.record ? RunRecorder::start(*cl.record, std::nullopt, why)
                              : RunRecorder::start(dir / "last.rep", dir / "previous.rep", why);
    if (!recorder && cl.record) {
        logError("cannot record the run's input: " + why);
        failed = true;
    } else if (!recorder) {
        logWarning("this run's input is not recorded: " + why);
    }
    return recorder;
}

// One line on standard error and, when the player is at a window rather than a terminal, a message box
// they dismiss.
void tellPlayer(const CommandLine& cl, const std::string& message) {
    std::fprintf(stderr, "gloamhold: %s\n", message.c_str());
    if (!cl.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Gloamhold", message.c_str(), nullptr);
}

int run(const CommandLine& cl) {
    registerAllTypes();
    // Operations reached by name across modules are checked now, so a rename stops the program here.
    bool misnamed = false;
    for (const NamedOperation::Problem& p : NamedOperation::verifyAll()) {
        std::fprintf(stderr, "gloamhold: named operation %s\n", p.message.c_str());
        misnamed = true;
    }
    if (misnamed) return 2;
    // Read before anything starts: a recorded run says how it was started (seed, frame size, scene), and an
    // option given on the command line wins over it.
    std::unique_ptr<ScriptedInput> script;
    if (cl.replay) script = std::make_unique<ScriptedInput>(ScriptedInput::fromFile(*cl.replay));
    const ScriptedInput::RunHeader recorded = script ? script->header() : ScriptedInput::RunHeader{};
    const uint64_t seed = cl.seedGiven ? cl.seed : recorded.seed.value_or(cl.seed);
    const int firstScene = cl.sceneGiven ? cl.scene : recorded.scene.value_or(cl.scene);
    const bool sizeFromRecord = !cl.sizeGiven && recorded.width && recorded.height;
    const std::filesystem::path assetRoot =
        cl.assets ? std::filesystem::path(*cl.assets) : Assets::defaultRoot();
    const GameSettings game = GameSettings::load(assetRoot);

    const DataPaths paths =
        DataPaths::resolve(cl.dataDir ? std::optional<std::filesystem::path>(*cl.dataDir) : std::nullopt);
    // Held until the program ends: even the save dump may set a damaged file aside.
    DataFolderLock lock;
    std::string lockWhy;
    const DataFolderLock::Outcome locked = lock.acquire(paths, lockWhy);
    if (locked == DataFolderLock::Outcome::HeldByOther) {
        tellPlayer(cl, "the game is already running with the data folder " + lockWhy +
                           "; close it first (nothing was written)");
        return 2;
    }
    if (cl.dumpSave) return runSaveDump(paths, game.saveStore, expectPreferences, std::cout);
    saveStore().setDirectory(paths.saveDir);
    preferences().setFile(paths.preferencesFile);
    // Saves leave the frame for a writer thread; everything is on disk at each scene change and at exit.
    saveStore().setWriteBehind(true);
    struct WriterScope {
        ~WriterScope() { saveStore().setWriteBehind(false); }
    } writerScope;
    expectPreferences(preferences());
    if (locked == DataFolderLock::Outcome::Unwritable) {
        tellPlayer(cl, "cannot write the data folder " + lockWhy +
                           "; playing on, but nothing will be saved this run");
        saveStore().setUnwritable(lockWhy);
        preferences().setUnwritable(lockWhy);
    }

    bool recordFailed = false;
    std::unique_ptr<RunRecorder> recorder =
        startRecord(cl, paths, locked != DataFolderLock::Outcome::Unwritable, recordFailed);
    if (recordFailed) return kOutputFailed;

    EventLog::instance().setEnabled(cl.log);
    if (cl.log) saveStore().setSaveObserver([](const std::string& key) { logEvent("save", key); });

    if (std::string why; !cl.headless && !Display::windowAvailable(&why)) {
        std::fprintf(stderr,
                     "gloamhold: no display to open a window on (%s); to play without a window run "
                     "gloamhold --headless --seconds 10 --screenshot shot.png\n",
                     why.c_str());
        return 2;
    }

    World world(assetRoot);
    game.apply(world);
    world.random().seed(seed);
    world.cosmeticRandom().seed(seed ^ 0x9e3779b97f4a7c15ull);

    EngineOptions options;
    options.headless = cl.headless;
    options.draw = cl.draw;
    options.width = sizeFromRecord ? *recorded.width : cl.width;
    options.height = sizeFromRecord ? *recorded.height : cl.height;
    // A window opens as the player left it (a size asked for on the command line wins).
    const std::filesystem::path windowFile = paths.preferencesFile.parent_path() / "window.json";
    std::optional<WindowPlacement> placed = cl.headless ? std::nullopt : loadWindowPlacement(windowFile);
    if (placed && (cl.sizeGiven || sizeFromRecord))
        placed->width = options.width, placed->height = options.height;
    if (placed) options.width = placed->width, options.height = placed->height;
    installEngineSystems(world, options);
    world.addSystem<SaveFlushAtSceneChange>();
    std::unique_ptr<Screen> screen = Screen::create(world, options);
    if (!screen) return 2;
    std::unique_ptr<WindowState> window;
    if (auto* render = world.system<RenderSystem>(); !cl.headless && render && render->display())
        if (SDL_Window* w = render->display()->window()) {
            window = std::make_unique<WindowState>(w, windowFile);
            if (placed) window->apply(*placed);
        }
    if (cl.screenshotDir) {
        std::error_code ec;
        std::filesystem::create_directories(*cl.screenshotDir, ec);
        if (ec || !std::filesystem::is_directory(*cl.screenshotDir)) {
            logError("cannot save screenshots into " + *cl.screenshotDir + ": " +
                     (ec ? ec.message() : std::string("not a folder")));
            return kOutputFailed;
        }
    }
    if (!cl.headless) installWindowInput(world);
    const ScriptedInput* playback = script.get();
    if (script) world.input().addBackend(std::move(script));
    const Vec2 startSize = UiSystem::screenSizeOf(world);
    if (recorder) {
        recorder->comment(
            "Gloamhold: the input of one run; attach it to a bug report. Play it back with: "
            "gloamhold --replay " +
            recorder->file().filename().string());
        recorder->runHeader(seed, static_cast<int>(startSize.x), static_cast<int>(startSize.y), firstScene);
        world.input().setRecorder(recorder.get());
    }
    struct RecordScope {
        World& world;
        RunRecorder* recorder;
        ~RecordScope() {
            if (!recorder) return;
            world.input().setRecorder(nullptr);
            if (std::string why = recorder->finish(); !why.empty())
                logWarning("this run's input record is incomplete: " + why);
        }
    } recordScope{world, recorder.get()};

    // The start-up scene configures the save store; starting elsewhere (a developer's shortcut) does it here.
    if (firstScene != 0) saveStore().configure(game.saveStore);

    world.scenes().loadBuildList();
    world.scenes().loadSceneNow(firstScene);

    using Clock = std::chrono::steady_clock;
    FramePacer pacer;
    auto lastTick = Clock::now();
    double clock = 0;
    bool sizeNoted = false;
    for (int64_t frame = 0;; ++frame) {
        if (cl.frames && *cl.frames == 0) break;
        double dt = kHeadlessFrame;
        if (!cl.headless) {
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - lastTick).count();
            lastTick = now;
            if (frame == 0) dt = kHeadlessFrame;
        }
        // A recorded run's own steps, so whatever waits on either clock (physics steps, real-time waits)
        // comes out as it did. A script without them was recorded at the fixed step, and is played back
        // at it in a window too: the window's own clock would make it drift from its input.
        if (playback) dt = playback->stepAt(static_cast<uint64_t>(frame)).value_or(kHeadlessFrame);
        if (recorder) recorder->step(static_cast<uint64_t>(frame), dt);
        if (window) window->update();
        world.frame(dt);
        clock += dt;
        // Screenshots come before present: a presented back buffer is undefined.
        if (cl.screenshotDir && (frame + 1) % cl.screenshotEvery == 0 &&
            !screen->savePng(framePng(*cl.screenshotDir, static_cast<uint64_t>(frame + 1))))
            return kOutputFailed;
        const bool last = (cl.frames && frame + 1 >= *cl.frames) ||
                          (cl.seconds && clock >= *cl.seconds - 1e-9) || world.quitRequested();
        if (last && cl.listUi) listUi(world);
        if (last && cl.screenshot && !screen->savePng(*cl.screenshot)) return kOutputFailed;
        screen->present();
        if (recorder) {
            // A playback at the size the run started with cannot follow a window resized on the desktop;
            // the record says so where it happened.
            if (const Vec2 size = UiSystem::screenSizeOf(world); size != startSize && !sizeNoted) {
                recorder->comment("the frame became " + std::to_string(int(size.x)) + "x" +
                                  std::to_string(int(size.y)) + " at frame " + std::to_string(frame) +
                                  "; pointer positions after this are in the new size");
                sizeNoted = true;
            }
            // A run that ends by its frame count or clock ends in the same frame when played back.
            if (last && !world.quitRequested()) recorder->record(static_cast<uint64_t>(frame), "quit");
            recorder->endFrame(static_cast<uint64_t>(frame));
        }
        if (last) break;
        if (!cl.fast && (!cl.headless || cl.paced))
            pacer.wait(world.time().targetFrameRate() > 0 ? world.time().targetFrameRate() : 60);
    }
    return 0;
}

}  // namespace

int runProgram(int argc, char** argv) {
    std::string error;
    const CommandLine cl = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!error.empty()) {
        std::fprintf(stderr, "gloamhold: %s\n%s", error.c_str(), CommandLine::usage());
        return 2;
    }
    if (cl.help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    try {
        return run(cl);
    } catch (const LoadError& e) {
        std::fprintf(stderr, "gloamhold: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gloamhold: %s\n", e.what());
        return 2;
    }
}

}  // namespace gloam
