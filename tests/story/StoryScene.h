#pragma once
// A shipped story scene loaded by build index on fresh stores, with the first-run data the main menu writes.
#include <string>

#include "TestWorld.h"
#include "app/GameSettings.h"
#include "data/GameData.h"
#include "data/SaveKeys.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Node.h"
#include "platform/Preferences.h"
#include "story/dialoguesystem.h"

namespace gloam::test {

class StoryScene {
  public:
    explicit StoryScene(int index, const char* language = "English") {
        firstRunInitialisation(FirstRunDefaults{});
        preferences().setString(PrefKeys::Language, language);
        GameSettings::load(Assets::defaultRoot()).apply(tw.world());
        tw->scenes().loadBuildList();
        tw->scenes().loadSceneNow(index);
    }
    bool shown(const std::string& path) {
        Node* n = tw.find(path);
        return n && n->activeSelf();
    }
    dialoguesystem& box(const std::string& path) { return *tw.find(path)->getComponent<dialoguesystem>(); }
    // Steps until the node at path is active (at most `seconds`); the seconds it took, or -1.
    double until(const std::string& path, double seconds) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 1; i <= frames; ++i) {
            tw.step();
            if (shown(path)) return i / 60.0;
        }
        return -1;
    }

    StoreSandbox stores;
    TestWorld tw{Assets::defaultRoot(), undrawn()};
};

}  // namespace gloam::test
