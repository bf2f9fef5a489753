/*
 * Builds a story scene as JSON and loads it into a TestWorld, so that tests can play a dialogue
 * frame by frame through the real components. Tests combine line() values with set(); the
 * fixture's constructor first stores the gamepad and language settings, then loads what
 * dialogueScene() makes of the sets. The helpers reach nodes by the absolute paths laid down
 * there, so the paths and the tree must change together. While a fixture lives it holds the
 * EventLog observer, so two must not overlap.
 */
#pragma once
// A small story scene for the dialogue box and the chapter end: a dialogue canvas whose root carries the
// dialoguesystem, a box with portrait, name, line, next button and audio source, and a choice panel under a
// chapter1end that hides a stand-in main canvas. Fresh stores, English, the first-run gamepad keys.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "data/GameData.h"
#include "data/SaveKeys.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "platform/Preferences.h"
#include "platform/SaveStore.h"
#include "story/dialoguesystem.h"

namespace gloam::test {

// One line spoken by `who`: the same text in all ten languages except where a test gives its own.
inline nlohmann::json line(const std::string& text, int who = 0) {
    // `who` indexes the scene's names and portraits alike: 0 is the Devil, 1 the Old Voice. It is
    // not checked here, so the bad-data cases can pass -1 or 2.
    nlohmann::json l = {{"nameIndex", who}};
    for (const char* f : {"dialogueTextEng", "dialogueTextSpanish", "dialogueTextDutch", "dialogueTextFrench",
                          "dialogueTextItalian", "dialogueTextGerman", "dialogueTextPortuguese",
                          "dialogueTextRussian", "dialogueTextChinese", "dialogueTextKorean"})
        l[f] = text;
    return l;
}

// batchesNum is taken from the vector, so it agrees with Batch; no lines gives 0 and an empty
// Batch.
inline nlohmann::json set(std::vector<nlohmann::json> lines) {
    return {{"batchesNum", lines.size()}, {"Batch", lines}};
}

inline nlohmann::json speaker(const std::string& english, const std::string& russian) {
    return {{"English", english}, {"Russian", russian}};
}

inline nlohmann::json dialogueScene(const nlohmann::json& sets, bool choices = false) {
    nlohmann::json sys = {{"type", "dialoguesystem"},
                          {"choices", choices},
                          {"choice", "/Story/Choice"},
                          {"sceneDialogues", sets},
                          {"dialoguebox", "/Dialogue/Box"},
                          {"nextbutton", "/Dialogue/Box/Next"},
                          {"names", {speaker("Devil", "Бесёнок"), speaker("Old Voice", "Старый Голос")}},
                          {"charPics", {"textures/portrait_devil.png", "textures/portrait_oldvoice.png"}},
                          {"chrpicslot", "/Dialogue/Box/Portrait:Image"},
                          {"Content", "/Dialogue/Box/Content:Text"},
                          {"Name", "/Dialogue/Box/Name:Text"},
                          {"txtsound", "sounds/typetick"},
                          {"btnsound", "sounds/click"},
                          {"othercanvas", "/Other"}};
    const nlohmann::json ui = {{"type", "RectTransform"}};
    // Other, Box and Choice start inactive and HUD active, so a change in shown() proves that a
    // component switched them.
    return {{"version", 1},
            {"nodes",
             {{{"name", "HUD"}},
              {{"name", "Other"}, {"active", false}},
              {{"name", "Dialogue"},
               {"components", {{{"type", "Canvas"}}, sys}},
               {"children",
                {{{"name", "Box"},
                  {"active", false},
                  {"components", {ui, {{"type", "Image"}}, {{"type", "AudioSource"}}}},
                  {"children",
                   {{{"name", "Portrait"}, {"components", {ui, {{"type", "Image"}}}}},
                    {{"name", "Name"}, {"components", {ui, {{"type", "Text"}}}}},
                    {{"name", "Content"}, {"components", {ui, {{"type", "Text"}}}}},
                    {{"name", "Next"}, {"components", {ui, {{"type", "Image"}}, {{"type", "Button"}}}}}}}}}}},
              {{"name", "Story"},
               {"components", {{{"type", "Canvas"}}, {{"type", "chapter1end"}, {"maincanvas", "/HUD"}}}},
               {"children", {{{"name", "Choice"}, {"active", false}}}}}}}};
}

class DialogueFixture {
  public:
    explicit DialogueFixture(const std::vector<nlohmann::json>& sets, bool choices = false,
                             const char* language = "English") {
        saveStore().save(SaveKeys::Gamepad, firstGamepadSetting());
        preferences().setString(PrefKeys::Language, language);
        EventLog::instance().setObserver([this](std::string_view c, std::string_view d) {
            if (c == "dialogue") lines.push_back(std::string(d));
        });
        // Parentheses turn the vector itself into the array of sets; braces could wrap it in a
        // second array. Error messages quote the scene name given here.
        tw.load(dialogueScene(nlohmann::json(sets), choices), "Story test");
    }
    // Runs before the members are destroyed, so no event raised while the world goes down reaches
    // the dead `lines`.
    ~DialogueFixture() { EventLog::instance().setObserver(nullptr); }

    dialoguesystem& box() { return *tw.find("/Dialogue")->getComponent<dialoguesystem>(); }
    // Reads the node's own flag and ignores its parents: Next can count as shown inside a hidden
    // Box. The path must exist.
    bool shown(const std::string& path) { return tw.find(path)->activeSelf(); }
    std::string text(const std::string& path) { return tw.find(path)->getComponent<Text>()->text; }
    int ticks() { return tw->system<AudioSystem>()->playCount("sounds/typetick"); }
    int clicks() { return tw->system<AudioSystem>()->playCount("sounds/click"); }
    // Steps until the next button shows (at most `limit` frames); the frames it took.
    int untilNext(int limit = 2000, double dt = 1.0 / 60.0) {
        // Steps before it looks, so the least result is 1, even if the button was already showing.
        // Running out of frames gives -1, hence the tests' check for more than 0.
        for (int i = 1; i <= limit; ++i) {
            tw.step(1, dt);
            if (shown("/Dialogue/Box/Next")) return i;
        }
        return -1;
    }
    void pressAction() {
        tw->input().press(firstGamepadSetting().action);
        tw.step();
        tw->input().release(firstGamepadSetting().action);
    }

    // Declared before the world, so the sandbox is in place before the world is built and outlives
    // it.
    StoreSandbox stores;
    TestWorld tw{Assets::defaultRoot(), undrawn()};
    std::vector<std::string> lines;  // the `dialogue` events, "SET LINE"
};

}  // namespace gloam::test
