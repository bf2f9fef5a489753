#pragma once
// Level 1 played by its recorded run, as a player reaches it: the main menu first (it makes the data the
// level reads), then the level with the replay's input.
#include <memory>

#include "TestWorld.h"
#include "app/GameSettings.h"
#include "engine/input/ScriptedInput.h"

namespace gloam::test {

class Level1Play {
  public:
    static constexpr int kLevel = 6, kMainMenu = 2;

    explicit Level1Play(EngineOptions options = {}) {
        const GameSettings game = GameSettings::load(Assets::defaultRoot());
        {
            TestWorld menu;
            game.apply(menu.world());
            menu->scenes().loadBuildList();
            menu->scenes().loadSceneNow(kMainMenu);
            menu.step(5);
        }
        world_ = std::make_unique<TestWorld>(Assets::defaultRoot(), options);
        game.apply(world_->world());
        world_->world().input().addBackend(std::make_unique<ScriptedInput>(
            ScriptedInput::fromFile(GLOAM_TEST_DIR "/scenes/level1_complete.txt")));
        world_->world().scenes().loadBuildList();
        world_->world().scenes().loadSceneNow(kLevel);
    }
    TestWorld& tw() { return *world_; }

  private:
    StoreSandbox sandbox_;
    std::unique_ptr<TestWorld> world_;
};

}  // namespace gloam::test
