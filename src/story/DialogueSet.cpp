/*
 * Finds a dialogue line's text for a stored language value: the value is turned into a field name,
 * which is then matched against the pairs that texts() builds.
 */
#include "story/DialogueSet.h"

#include "data/Language.h"

namespace gloam {

// The pointers aim at this batch's own strings, so they hold only while the batch stays alive and
// in place.
std::vector<std::pair<std::string_view, const std::string*>> DialogueBatch::texts() const {
    return {{"English", &dialogueTextEng},     {"Dutch", &dialogueTextDutch},
            {"French", &dialogueTextFrench},   {"Spanish", &dialogueTextSpanish},
            {"German", &dialogueTextGerman},   {"Portuguese", &dialogueTextPortuguese},
            {"Italian", &dialogueTextItalian}, {"Russian", &dialogueTextRussian},
            {"Chinese", &dialogueTextChinese}, {"Korean", &dialogueTextKorean}};
}

const std::string* DialogueBatch::textFor(std::string_view languageValue) const {
    const auto field = Language::fieldFor(languageValue);
    if (!field) return nullptr;
    // The list of pairs is a temporary, but the pointer returned aims at a member of the batch and
    // so outlives it.
    for (const auto& [language, text] : texts())
        if (language == *field) return text;
    return nullptr;
}

// The quoted names are the keys for the members, so renaming a member here must leave its string
// alone.
void DialogueBatch::reflect(Reflector<DialogueBatch>& r) {
    r.field("nameIndex", &DialogueBatch::nameIndex)
        .field("dialogueTextEng", &DialogueBatch::dialogueTextEng)
        .field("dialogueTextSpanish", &DialogueBatch::dialogueTextSpanish)
        .field("dialogueTextDutch", &DialogueBatch::dialogueTextDutch)
        .field("dialogueTextFrench", &DialogueBatch::dialogueTextFrench)
        .field("dialogueTextItalian", &DialogueBatch::dialogueTextItalian)
        .field("dialogueTextGerman", &DialogueBatch::dialogueTextGerman)
        .field("dialogueTextPortuguese", &DialogueBatch::dialogueTextPortuguese)
        .field("dialogueTextRussian", &DialogueBatch::dialogueTextRussian)
        .field("dialogueTextChinese", &DialogueBatch::dialogueTextChinese)
        .field("dialogueTextKorean", &DialogueBatch::dialogueTextKorean);
}

}  // namespace gloam
