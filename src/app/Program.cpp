#include "app/Program.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/CommandLine.h"
#include "app/EngineSetup.h"
#include "app/GameSettings.h"
#include "app/Screen.h"
#include "data/GameData.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/reflect/LoadContext.h"
#include "engine/render/Display.h"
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

std::string framePng(const std::string& dir, uint64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(frame));
    return (std::filesystem::path(dir) / name).string();
}

// One line on standard error and, when the player is at a window rather than a terminal, a message box
// they dismiss.
void tellPlayer(const CommandLine& cl, const std::string& message) {
    std::fprintf(stderr, "gloamhold: %s\n", message.c_str());
    if (!cl.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Gloamhold", message.c_str(), nullptr);
}

int run(const CommandLine& cl) {
    registerAllTypes();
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
    expectPreferences(preferences());
    if (locked == DataFolderLock::Outcome::Unwritable) {
        tellPlayer(cl, "cannot write the data folder " + lockWhy +
                           "; playing on, but nothing will be saved this run");
        saveStore().setUnwritable(lockWhy);
        preferences().setUnwritable(lockWhy);
    }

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
    world.random().seed(cl.seed);

    EngineOptions options;
    options.headless = cl.headless;
    options.draw = cl.draw;
    options.width = cl.width;
    options.height = cl.height;
    installEngineSystems(world, options);
    std::unique_ptr<Screen> screen = Screen::create(world, options);
    if (!screen) return 2;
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
    if (cl.replay)
        world.input().addBackend(std::make_unique<ScriptedInput>(ScriptedInput::fromFile(*cl.replay)));

    // The start-up scene configures the save store; starting elsewhere (a developer's shortcut) does it here.
    if (cl.scene != 0) saveStore().configure(game.saveStore);

    world.scenes().loadBuildList();
    world.scenes().loadSceneNow(cl.scene);

    using Clock = std::chrono::steady_clock;
    auto lastTick = Clock::now();
    double clock = 0;
    for (int64_t frame = 0;; ++frame) {
        if (cl.frames && *cl.frames == 0) break;
        double dt = kHeadlessFrame;
        if (!cl.headless) {
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - lastTick).count();
            lastTick = now;
            if (frame == 0) dt = kHeadlessFrame;
        }
        world.frame(dt);
        clock += dt;
        // Screenshots come before present: a presented back buffer is undefined.
        if (cl.screenshotDir && (frame + 1) % cl.screenshotEvery == 0 &&
            !screen->savePng(framePng(*cl.screenshotDir, static_cast<uint64_t>(frame + 1))))
            return kOutputFailed;
        const bool last = (cl.frames && frame + 1 >= *cl.frames) ||
                          (cl.seconds && clock >= *cl.seconds - 1e-9) || world.quitRequested();
        if (last && cl.screenshot && !screen->savePng(*cl.screenshot)) return kOutputFailed;
        screen->present();
        if (last) break;
        if (!cl.headless && !cl.fast) {
            const int fps = world.time().targetFrameRate() > 0 ? world.time().targetFrameRate() : 60;
            const auto target = lastTick + std::chrono::duration<double>(1.0 / fps);
            std::this_thread::sleep_until(target);
        }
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
