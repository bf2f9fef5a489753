#pragma once
// The shipped main menu scene on fresh stores, a fresh device, advert provider and remote configuration, with
// empty stand-ins for the scenes its buttons lead to.
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "../level/LevelFixture.h"
#include "TestWorld.h"
#include "data/SaveKeys.h"
#include "data/SceneIndex.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/RemoteConfig.h"

namespace gloam::test {

class MenuFixture {
  public:
    explicit MenuFixture(AdvertsSettings ads = LevelFixture::instantAdverts()) {
        configureAdverts(ads);
        AdvertsLocalProvider::resetForTests();
        Device::resetForTests();
        device().setVersionText("1.0");
        RemoteConfig::resetForTests();
        remoteConfig().configure({});
        tw->assets().putJson("scenes/emptytest", nlohmann::json::parse(R"({"version": 1, "nodes": []})"));
        tw->scenes().setBuildList({{SceneIndex::MainMenu, "MainMenu", "scenes/mainmenu"},
                                   {SceneIndex::Settings, "Settings", "scenes/emptytest"},
                                   {SceneIndex::LevelSelect, "LevelSelect", "scenes/emptytest"},
                                   {SceneIndex::Tutorial, "Tutorial", "scenes/emptytest"}});
    }
    ~MenuFixture() {
        RemoteConfig::resetForTests();
        configureAdverts(AdvertsSettings{});
    }

    // The data a returning player has: the first run done, the menu tutorial seen, `coins` coins.
    static void returningPlayer(int32_t coins) {
        saveStore().save(SaveKeys::Ftime, int32_t{1});
        saveStore().save(SaveKeys::Tut, false);
        LevelFixture::setCoins(coins);
    }
    // A remote configuration answered from a file with this body.
    void remoteBody(const std::string& body) {
        const auto file = sandbox.dir().path() / "remote.json";
        std::ofstream(file) << body;
        remoteConfig().configure({"file://" + file.string(), 5.0f});
    }

    // Loads the menu and runs its first frame.
    void enter() {
        tw->scenes().loadSceneNow(SceneIndex::MainMenu);
        tw.step();
    }
    // Steps until every remote fetch has been delivered; returns the frames it took. The fetch runs on its
    // own thread in real time, which frames do not measure (undrawn ones take well under a millisecond), so
    // the wait is bounded by the clock, well past the fetch's own timeout.
    int settle() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int n = 0;
        while (remoteConfig().pendingFetches() > 0 && std::chrono::steady_clock::now() < giveUp) {
            tw.step();
            ++n;
        }
        return n;
    }
    void click(const std::string& path) {
        Node* n = tw.find(path);
        ASSERT_NE(n, nullptr) << path;
        ASSERT_NE(n->getComponent<Button>(), nullptr) << path;
        n->getComponent<Button>()->click();
    }
    // A key pressed at the next frame and released at the one after.
    void press(int code) {
        const uint64_t f = tw->time().frameCount();
        tw->input().addBackend(std::make_unique<ScriptedInput>(
            ScriptedInput::fromText(std::to_string(f) + " down " + std::to_string(code) + "\n" +
                                    std::to_string(f + 1) + " up " + std::to_string(code))));
        tw.step(2);
    }
    bool active(const std::string& path) {
        Node* n = tw.find(path);
        return n && n->activeInHierarchy();
    }
    std::string label(const std::string& path) {
        Node* n = tw.find(path);
        return n && n->getComponent<Text>() ? n->getComponent<Text>()->text : "<none>";
    }

    StoreSandbox sandbox;
    TestWorld tw{Assets::defaultRoot(), undrawn()};
};

}  // namespace gloam::test
