// Every dialogue of every shipped scene: all ten texts written, none left in English outside the English
// field, and every character shown with a real glyph in the font the game draws that language with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/ui/FontLibrary.h"

namespace {

namespace fs = std::filesystem;
using gloam::FontLibrary;
using gloam::FontScript;

// Language values with the dialogue field that holds each.
const std::vector<std::pair<std::string, std::string>> kFields = {
    {"English", "dialogueTextEng"},           {"Spanish", "dialogueTextSpanish"},
    {"Dutch", "dialogueTextDutch"},           {"French", "dialogueTextFrench"},
    {"Italian", "dialogueTextItalian"},       {"German", "dialogueTextGerman"},
    {"Portuguese", "dialogueTextPortuguese"}, {"Russian", "dialogueTextRussian"},
    {"Chinese", "dialogueTextChinese"},       {"Korean", "dialogueTextKorean"}};

// Walks the JSON depth first and calls fn for each object of type "dialoguesystem", however deeply
// its node is nested. The search goes on inside a match, so nothing below it is skipped.
void forEachDialogueBox(const nlohmann::json& j, const std::function<void(const nlohmann::json&)>& fn) {
    if (j.is_object()) {
        if (j.value("type", "") == "dialoguesystem") fn(j);
        for (auto& [k, v] : j.items()) forEachDialogueBox(v, fn);
    } else if (j.is_array()) {
        for (auto& v : j) forEachDialogueBox(v, fn);
    }
}

// What the font of a language must be: the script the text is drawn in follows from its characters.
FontScript expectedScript(const std::string& language) {
    // Russian has no case of its own: it is expected in the Latin font along with the other
    // European languages.
    if (language == "Chinese") return FontScript::Chinese;
    if (language == "Korean") return FontScript::Korean;
    return FontScript::Latin;
}

// Called once per language and text. The ASSERT leaves only this function, so one empty text is
// reported and the caller's loops carry on with the rest. The trace adds scene, position and
// language to each failure.
void checkText(const std::string& where, const std::string& language, const std::string& text,
               const std::string& english) {
    SCOPED_TRACE(where + " " + language);
    ASSERT_FALSE(text.empty());
    if (language != "English") {
        // Only an exact match with the English counts, so a speaker's name has to differ from the
        // English one in the nine other languages too.
        EXPECT_NE(text, english) << "English left in the " << language << " field";
    }
    // The script is worked out from the characters, not from the language, so text pasted into the
    // wrong field, such as Korean under Chinese, shows up as a script mismatch. The glyph check
    // then uses the script that was found.
    const FontScript script = FontLibrary::scriptOf(text);
    EXPECT_EQ(script, expectedScript(language)) << text;
    EXPECT_TRUE(FontLibrary::instance().covers(script, text)) << "a character without a glyph in: " << text;
}

TEST(DialogueContent, EveryLineAndSpeakerOfEveryScenePlaysInAllTenLanguagesWithRealGlyphs) {
    int boxes = 0, lines = 0;
    // Each entry of the folder is opened and parsed, so it must hold nothing but scene files.
    for (const auto& file : fs::directory_iterator(gloam::Assets::defaultRoot() / "scenes")) {
        std::ifstream in(file.path());
        // Comments in the JSON are accepted; malformed JSON throws and fails the test.
        const auto scene = nlohmann::json::parse(in, nullptr, true, true);
        const std::string name = file.path().filename().string();
        forEachDialogueBox(scene, [&](const nlohmann::json& box) {
            ++boxes;
            const auto& names = box.at("names");
            // A missing language key becomes an empty string, which checkText() rejects, so absent
            // and blank translations fail alike.
            for (size_t n = 0; n < names.size(); ++n)
                for (const auto& [language, field] : kFields)
                    checkText(name + " speaker " + std::to_string(n), language, names[n].value(language, ""),
                              names[n].value("English", ""));
            const auto& sets = box.at("sceneDialogues");
            for (size_t s = 0; s < sets.size(); ++s) {
                const auto& batch = sets[s].at("Batch");
                // The default of -1 equals no size, so a set without batchesNum fails as well as
                // one with a wrong count.
                EXPECT_EQ(sets[s].value("batchesNum", -1), static_cast<int>(batch.size()))
                    << name << " set " << s;
                // lines goes up once per line, not once per language.
                for (size_t l = 0; l < batch.size(); ++l, ++lines)
                    for (const auto& [language, field] : kFields)
                        checkText(name + " set " + std::to_string(s) + " line " + std::to_string(l), language,
                                  batch[l].value(field, ""), batch[l].value("dialogueTextEng", ""));
            }
        });
    }
    // Without these minimums the test would pass with nothing checked if the search stopped
    // finding dialogue boxes, for instance after the type was renamed.
    EXPECT_GE(boxes, 2) << "the prologue and the top of the spire";
    EXPECT_GE(lines, 6 + 5 + 4);
}

}  // namespace
