#pragma once
// A level played through the real program: a data folder as the main menu leaves it on a first run (the
// layouts, the gamepad binding, no coins), and the level's recorded playthroughs replayed headless in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameBinary.h"
#include "platform/PlatformTestUtil.h"

namespace gloam::test {

class LevelReplay : public ::testing::Test {
  protected:
    static constexpr long kFps = 60;  // the headless program steps fixed 1/60 s frames

    explicit LevelReplay(int scene) : scene_(scene) {}
    void SetUp() override {
        data = " --data-dir " + dir.path().string();
        ASSERT_EQ(runGame("--headless --no-draw --scene 2 --frames 5" + data).status, 0);
    }
    GameRun play(const std::string& file) {
        return runGame("--headless --no-draw --scene " + std::to_string(scene_) + " --log --replay " +
                       replay(file) + data);
    }
    // The game-over panel of each death, in frames after it: the delay the death kind asks for.
    static std::vector<long> gameOverDelays(const std::vector<Event>& all) {
        std::vector<long> out;
        const auto deaths = only(all, "death"), panels = only(all, "gameover");
        for (size_t i = 0; i < deaths.size() && i < panels.size(); ++i)
            out.push_back(panels[i].frame - deaths[i].frame);
        return out;
    }

    TempDir dir;
    std::string data;

  private:
    int scene_;
};

}  // namespace gloam::test
