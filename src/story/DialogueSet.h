#pragma once
// The dialogue texts of a scene: one line (`DialogueBatch`) in the ten languages with its speaker, and one
// dialogue (`DialogueSet`), the lines played in one opening of the dialogue box. Plain records filled from
// the scene data.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/Reflect.h"

namespace gloam {

struct DialogueBatch {
    int32_t nameIndex = 0;  // the speaker: an index into both the box's `names` and its `charPics`
    std::string dialogueTextEng;
    std::string dialogueTextSpanish;
    std::string dialogueTextDutch;
    std::string dialogueTextFrench;
    std::string dialogueTextItalian;
    std::string dialogueTextGerman;
    std::string dialogueTextPortuguese;
    std::string dialogueTextRussian;
    std::string dialogueTextChinese;
    std::string dialogueTextKorean;

    // The text for a stored language value, chosen by the language and never by the fields' order; null
    // when the value is none of the ten.
    const std::string* textFor(std::string_view languageValue) const;
    // The ten texts with their language values, for checks that walk them all.
    std::vector<std::pair<std::string_view, const std::string*>> texts() const;

    static void reflect(Reflector<DialogueBatch>& r);
};

struct DialogueSet {
    int32_t batchesNum = 0;  // the line count as entered with the data; the box goes by Batch's length
    std::vector<DialogueBatch> Batch;

    static void reflect(Reflector<DialogueSet>& r) {
        r.field("batchesNum", &DialogueSet::batchesNum).field("Batch", &DialogueSet::Batch);
    }
};

}  // namespace gloam
