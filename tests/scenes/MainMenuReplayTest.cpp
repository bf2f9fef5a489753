// The main menu played through the real program: a returning player's data folder (the menu tutorial seen, 5
// coins), a recorded replay, and the outcome read back from the event log (--log) and the saved data
// (--dump-save).
#include <gtest/gtest.h>

#include "GameBinary.h"

#include <string>

#include "app/EngineSetup.h"
#include "app/GameSettings.h"
#include "data/SaveKeys.h"
#include "data/settings.h"
#include "engine/assets/Assets.h"
#include "platform/DataPaths.h"
#include "platform/PlatformTestUtil.h"
#include "platform/SaveStore.h"

namespace {

using gloam::test::dump;
using gloam::test::events;
using gloam::test::only;
using gloam::test::runGame;

class MainMenuReplay : public ::testing::Test {
  protected:
    void SetUp() override {
        data = " --data-dir " + dir.path().string();
        ASSERT_EQ(runGame("--headless --no-draw --scene 2 --frames 5" + data).status, 0);
        // The menu tutorial has been seen, so the menu stays; the balance the store adds to.
        gloam::registerAllTypes();
        gloam::SaveStore& store = gloam::saveStore();
        gloam::SaveStore::resetForTests(gloam::DataPaths::forDataDir(dir.path()).saveDir);
        store.configure(gloam::GameSettings::load(gloam::Assets::defaultRoot()).saveStore);
        ASSERT_TRUE(store.save(gloam::SaveKeys::Tut, false));
        gloam::settings s = store.load<gloam::settings>(gloam::SaveKeys::Setting);
        s.coins = 5;
        ASSERT_TRUE(store.save(gloam::SaveKeys::Setting, s));
    }

    gloam::test::TempDir dir;
    std::string data;
};

TEST_F(MainMenuReplay, TwentyCoinsAreEarnedInTheStore) {
    const auto run = runGame("--headless --no-draw --scene 2 --frames 900 --log --replay " +
                             std::string(GLOAM_TEST_DIR) + "/scenes/menu_store.txt" + data);
    ASSERT_EQ(run.status, 0) << run.out;
    const auto all = events(run.out);
    EXPECT_EQ(only(all, "remote").size(), 1u) << "the shipped address is fetched: " << run.out;
    ASSERT_EQ(only(all, "scene").size(), 1u) << "the menu stays: " << run.out;
    EXPECT_EQ(only(all, "scene")[0].details, "2 MainMenu");
    int watched = 0, saved = 0;
    for (const auto& e : only(all, "advert")) watched += e.details == "rewarded watched";
    for (const auto& e : only(all, "save")) saved += e.details == gloam::SaveKeys::Setting && e.frame > 300;
    EXPECT_EQ(watched, 1) << run.out;
    EXPECT_EQ(saved, 1) << run.out;
    EXPECT_NE(dump(data).at("setting").find("\"coins\":25}"), std::string::npos) << dump(data).at("setting");
}

}  // namespace
