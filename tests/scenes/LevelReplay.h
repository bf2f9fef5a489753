#pragma once
// A level played through the real program: a data folder as the main menu leaves it on a first run (the
// layouts, the gamepad binding, no coins), and the level's recorded playthroughs replayed headless in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameBinary.h"
#include "platform/PlatformTestUtil.h"

namespace gloam::test {

// The game-over panel of each death, in frames after it: the delay the death kind asks for.
inline std::vector<long> gameOverDelays(const std::vector<Event>& all) {
    std::vector<long> out;
    const auto deaths = only(all, "death"), panels = only(all, "gameover");
    for (size_t i = 0; i < deaths.size() && i < panels.size(); ++i)
        out.push_back(panels[i].frame - deaths[i].frame);
    return out;
}

// Frames from reaching the finish to the level-complete panel; -1 unless the run has one of each.
inline long finishDelay(const std::vector<Event>& all) {
    const auto finish = only(all, "finish"), complete = only(all, "complete");
    return finish.size() == 1 && complete.size() == 1 ? complete.front().frame - finish.front().frame : -1;
}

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
    // A perfect run of the level: its checkpoints met in index order, no death, one finish a minute or two
    // in with its panel `panelDelay` frames after it, the attempt's checkpoint forgotten and the reward
    // saved. The run's events, for the level's own checks.
    std::vector<Event> expectPerfectRun(const std::string& file, int checkpoints, long panelDelay) {
        const GameRun run = play(file);
        EXPECT_EQ(run.status, 0) << run.out;
        const auto all = events(run.out);
        std::vector<std::string> order;
        for (int i = 0; i < checkpoints; ++i) order.push_back(std::to_string(i));
        EXPECT_EQ(details(all, "checkpoint"), order) << "checkpoints are met in index order";
        EXPECT_TRUE(only(all, "death").empty()) << run.out;
        const auto complete = only(all, "complete");
        EXPECT_EQ(complete.size(), 1u) << run.out;
        if (complete.size() != 1) return all;
        EXPECT_GE(complete.front().frame, 60 * kFps) << "a perfect run takes a minute or more";
        EXPECT_LE(complete.front().frame, 120 * kFps);
        EXPECT_EQ(finishDelay(all), panelDelay) << "frames from the finish to the level-complete panel";
        const auto keys = dump(data);
        EXPECT_EQ(keys.at("canchkpnt"), "bool false");
        EXPECT_EQ(keys.at("curchkpnt"), "int -1");
        EXPECT_NE(keys.at("setting").find("\"coins\":" + complete.front().details + "}"), std::string::npos)
            << keys.at("setting");
        return all;
    }
    // The coins a finished run pays, won first so that a death replay can pay for its restart.
    int finishForCoins(const std::string& file) {
        const GameRun finish = play(file);
        const auto complete = only(events(finish.out), "complete");
        EXPECT_EQ(complete.size(), 1u) << finish.out;
        return complete.empty() ? 0 : std::stoi(complete.front().details);
    }
    TempDir dir;
    std::string data;

  private:
    int scene_;
};

}  // namespace gloam::test
