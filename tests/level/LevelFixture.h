/*
 * Prepares a small world that level tests drive frame by frame, with the HUD scene built from JSON
 * in memory. Constructing a LevelFixture sets up adverts, registers the scenes and writes the save
 * records, but loads no level. That waits for enter(), so a test can change records or settings in
 * between and the level finds them when it starts. Afterwards tests look nodes up by path and read
 * the coins back from the save store, not from the HUD's own copy. EventCapture works beside it by
 * taking the shared event log's observer for as long as it lives.
 */
#pragma once
// A level scene with only its HUD, in the build list at index 6 (level 1), with the main menu (2) and the
// next level (7), on fresh stores and a fresh advert provider.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "data/SaveKeys.h"
#include "engine/core/Log.h"
#include "level/controlsSetup.h"
#include "platform/AdvertsLocalProvider.h"
#include "platform/AdvertsSettings.h"
#include "platform/Device.h"

namespace gloam::test {

// The controlsSetup fields name nodes by path, some with a component after the colon, so renaming
// a child means changing its path as well. The place and size of Act and the place of Knob are
// checked by the layout test in controlsSetupTest.cpp. The panels start inactive so that a test
// can see them open.
inline nlohmann::json hudScene() {
    return nlohmann::json::parse(R"({"version": 1, "nodes": [
      {"name": "HUD", "components": [{"type": "Canvas"}, {"type": "controlsSetup",
          "jumpbtn": "/HUD/Jump:Image", "actbtn": "/HUD/Act:Image", "pausebtn": "/HUD/Pause:Image",
          "joystick": "/HUD/Stick:Image", "joystickinside": "/HUD/Stick/Knob:Image",
          "chk": "/HUD/GameOver/Chk:Button", "pausemenu": "/HUD/PauseMenu", "gameover": "/HUD/GameOver",
          "lvlcomp": "/HUD/LevelComplete", "ncoin": "/HUD/NoCoins", "store": "/HUD/Store",
          "imgg": "/HUD/GameOver/Img", "curcoins": "/HUD/Coins:Text", "coinsneeded": "/HUD/GameOver/Needed:Text",
          "curcoins1": "/HUD/GameOver/Coins:Text", "coinsinc": "/HUD/LevelComplete/Won:Text"}],
       "children": [
          {"name": "Jump", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
          {"name": "Act", "components": [
              {"type": "RectTransform", "anchoredPosition": [-40, 50], "sizeDelta": [120, 110]}, {"type": "Image"}]},
          {"name": "Pause", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
          {"name": "Stick", "components": [{"type": "RectTransform"}, {"type": "Image"}], "children": [
              {"name": "Knob", "components": [{"type": "RectTransform", "anchoredPosition": [7, 8]},
                                              {"type": "Image"}]}]},
          {"name": "Coins", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
          {"name": "PauseMenu", "active": false},
          {"name": "GameOver", "active": false, "children": [
              {"name": "Chk", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
              {"name": "Img"},
              {"name": "Needed", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
              {"name": "Coins", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
          {"name": "LevelComplete", "active": false, "children": [
              {"name": "Won", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
          {"name": "NoCoins", "active": false},
          {"name": "Store", "active": false}]}]})");
}

// Records the `--log` events for its lifetime.
class EventCapture {
  public:
    // The observer captures this object, so the destructor has to clear it; otherwise a later
    // event would be written into a destroyed vector.
    EventCapture() {
        EventLog::instance().setObserver([this](std::string_view c, std::string_view d) {
            // Category and detail are joined by one space, as in "gameover 10". An event without
            // detail stays bare, as in "vibrate".
            events.push_back(std::string(c) + (d.empty() ? "" : " ") + std::string(d));
        });
    }
    ~EventCapture() { EventLog::instance().setObserver(nullptr); }
    // Counts whole-string matches, so the detail must be given too: "gameover" alone would not
    // count "gameover 10".
    int count(const std::string& e) const {
        int n = 0;
        for (const auto& x : events) n += x == e;
        return n;
    }
    std::vector<std::string> events;
};

class LevelFixture {
  public:
    // An index in the build list, not a level number; tests that need the level number save it
    // separately under PrefKeys::Curlvl.
    static constexpr int kLevel = 6;

    explicit LevelFixture(AdvertsSettings ads = instantAdverts()) {
        configureAdverts(ads);
        AdvertsLocalProvider::resetForTests();
        Device::resetForTests();
        tw->assets().putJson("scenes/hudtest", hudScene());
        tw->assets().putJson("scenes/emptytest", nlohmann::json::parse(R"({"version": 1, "nodes": []})"));
        tw->scenes().setBuildList({{2, "MainMenu", "scenes/emptytest"},
                                   {kLevel, "Level One", "scenes/hudtest"},
                                   {kLevel + 1, "Level Two", "scenes/hudtest"}});
        // What the main menu leaves behind: adverts off unless a test turns them on.
        SaveStore& s = saveStore();
        s.save(SaveKeys::Ads, false);
        s.save(SaveKeys::Curcoins, int32_t{10});
        // -1 stands for no checkpoint reached, which leaves the game over's checkpoint button
        // disabled. 0 already is a checkpoint.
        s.save(SaveKeys::Curchkpnt, int32_t{-1});
        s.save(SaveKeys::Canchkpnt, false);
        setCoins(25);
    }
    // The advert configuration outlives the fixture, so a test's delays would carry over into the
    // next one without this.
    ~LevelFixture() { configureAdverts(AdvertsSettings{}); }

    static AdvertsSettings instantAdverts() {
        AdvertsSettings a;
        a.loadDelaySeconds = 0;
        return a;
    }
    // Writes a whole new settings record: apart from vibration and coins, the fields fall back to
    // their defaults, so call this before saving other settings.
    static void setCoins(int32_t coins, bool vibration = true) {
        settings st;
        st.vibration = vibration;
        st.coins = coins;
        saveStore().save(SaveKeys::Setting, st);
    }
    static int32_t savedCoins() { return saveStore().load<settings>(SaveKeys::Setting).coins; }

    // Loads the level (index kLevel unless given) and runs its first frame, so start has run.
    void enter(int index = kLevel, uint64_t seed = 1) {
        // The seed must be set before the load because the HUD draws its advert chance while it
        // starts.
        tw->random().seed(seed);
        tw->scenes().loadSceneNow(index);
        tw.step();
    }
    // Looks the HUD up on each call because a reload replaces the node. A reference kept from
    // before a restart must not be used after the next step.
    controlsSetup& hud() {
        Node* n = tw.find("/HUD");
        EXPECT_NE(n, nullptr);
        return *n->getComponent<controlsSetup>();
    }
    // Reads the node's own flag and ignores inactive parents. A path that is not found also gives
    // false, so a mistyped path looks like a hidden node.
    bool active(const std::string& path) {
        Node* n = tw.find(path);
        return n && n->activeSelf();
    }
    // A world seed whose first draw of 0..2 (the HUD's advert chance) is `showad`.
    static uint64_t seedForShowad(int showad) {
        // Tries seeds from 1 upwards until the first draw matches. showad must be 0, 1 or 2, or
        // the loop does not end. The result holds only while the advert chance is the HUD's first
        // draw after seeding.
        for (uint64_t s = 1;; ++s) {
            Random r(s);
            if (r.range(0, 3) == showad) return s;
        }
    }

    // The sandbox comes before the world on purpose: members are built in this order and destroyed
    // in reverse, so the world does not exist outside the sandbox.
    StoreSandbox sandbox;
    TestWorld tw{Assets::defaultRoot(), undrawn()};
};

}  // namespace gloam::test
