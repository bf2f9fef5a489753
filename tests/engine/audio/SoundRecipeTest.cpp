// Sound recipes: the shipped ones make real sound of the right length; bad ones fail with a clear message.
#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundRecipe.h"

namespace gloam {
namespace {

// Sums the squares in double so that a long clip loses no precision, then takes the root of their
// mean: samples 0.5 and -0.5 give 0.5. An empty clip gives 0 instead of a division by zero.
double rms(const AudioClip& c) {
    double sum = 0;
    for (size_t i = 0; i < c.samples.size(); ++i) sum += double(c.sampleAt(i)) * c.sampleAt(i);
    return c.samples.empty() ? 0.0 : std::sqrt(sum / c.samples.size());
}

// Largest absolute sample over every channel; an empty clip gives 0 and so fails the audibility
// check below.
float peak(const AudioClip& c) {
    float p = 0;
    for (size_t i = 0; i < c.samples.size(); ++i) p = std::max(p, std::abs(c.sampleAt(i)));
    return p;
}

// The name "test.json" is what BadRecipesNameTheirMistake expects at the head of each message.
// Text that is not valid JSON throws the parser's own exception, not a LoadError, so the recipes
// passed in must at least be well-formed.
std::shared_ptr<AudioClip> render(const char* json) {
    return SoundRecipe::parse(nlohmann::json::parse(json), "test.json").render("test");
}

TEST(SoundRecipeTest, EveryShippedSoundLoadsAndIsAudible) {
    test::TestWorld tw;
    const char* names[] = {"footstep_soft1", "footstep_soft2", "footstep_soft3", "footstep_hard1",
                           "footstep_hard2", "footstep_hard3", "jump",           "land",
                           "acidjump",       "burn",           "camhit",         "crate",
                           "checkpoint",     "click",          "coin",           "deathhit",
                           "groan",          "explosion",      "teleport",       "music_menu",
                           "music_level"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        const std::string name = std::string("sounds/") + n;
        std::shared_ptr<AudioClip> clip;
        // Has to be an ASSERT: after a throw clip would still be null, and the lines below
        // dereference it.
        ASSERT_NO_THROW(clip = tw->assets().load<AudioClip>(name));
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_GT(clip->length, 0.02);
        EXPECT_LT(clip->length, 20.0);
        EXPECT_GT(peak(*clip), 0.1f) << "too quiet to hear";
        EXPECT_LE(peak(*clip), 1.0f);
        // The peak alone would accept one loud click in silence; the mean level asks for sound
        // that lasts.
        EXPECT_GT(rms(*clip), 0.01);
    }
    // Variants of one footstep must not be copies of each other.
    auto a = tw->assets().load<AudioClip>("sounds/footstep_soft1");
    auto b = tw->assets().load<AudioClip>("sounds/footstep_soft2");
    // Compares the whole sample vectors, so another length or a single different sample is enough
    // to pass.
    EXPECT_NE(a->samples, b->samples);
}

TEST(SoundRecipeTest, MusicLoopsAreSeamless) {
    test::TestWorld tw;
    for (const char* n : {"sounds/music_menu", "sounds/music_level"}) {
        SCOPED_TRACE(n);
        auto clip = tw->assets().load<AudioClip>(n);
        EXPECT_EQ(clip->channels, 2);
        EXPECT_GE(clip->length, 4.0);
        // The last sample flows into the first: no click at the loop point.
        const size_t n2 = clip->samples.size();
        // The two channels are interleaved, so n2 - 2 is the last sample of the first channel and
        // n2 - 1 that of the second; each is held against the first sample of its own channel. The
        // two are neighbours in playback, not equal, hence the tolerance.
        EXPECT_NEAR(clip->sampleAt(0), clip->sampleAt(n2 - 2), 0.2f);
        EXPECT_NEAR(clip->sampleAt(1), clip->sampleAt(n2 - 1), 0.2f);
    }
}

TEST(SoundRecipeTest, LengthFollowsTheLastLayerOrIsGiven) {
    auto clip = render(R"({"layers": [
        {"wave": "sine", "freq": 440, "duration": 0.1},
        {"wave": "noise", "start": 0.1, "duration": 0.2, "envelope": {"release": 0.05},
         "repeat": {"count": 3, "every": 0.1}}]})");
    // The last repeat starts at 0.3 s, so the second layer outlasts the first. The product is
    // rounded because 0.55 has no exact binary form and truncation could lose a frame of the
    // 24255.
    EXPECT_EQ(clip->frames(), static_cast<size_t>(std::lround(0.55 * 44100)));  // 0.1 + 2 x 0.1 + 0.2 + 0.05
    EXPECT_NEAR(clip->length, 0.55, 1e-9);
    auto fixed =
        render(R"({"length": 0.25, "layers": [{"wave": "saw", "freq": [100, 800], "duration": 1}]})");
    // The given length wins over the layer's full second.
    EXPECT_NEAR(fixed->length, 0.25, 1e-9);
    auto melody = render(R"({"channels": 2, "layers": [
        {"wave": "triangle", "notes": "A3 C4 . E4:2 A3+C4+E4", "step": 0.25, "pan": -0.5}]})");
    EXPECT_EQ(melody->channels, 2);
    // A3, C4, the "." and the chord take one step each and E4:2 takes two, six in all: 1.5 s. The
    // further 0.05 s is there although the recipe gives no envelope.
    EXPECT_NEAR(melody->length, 6 * 0.25 + 0.05, 1e-9);
}

TEST(SoundRecipeTest, RenderingIsDeterministicAndLoopWrapsTails) {
    // The noise runs from 0.4 to 0.7 s in a clip of 0.5 s, so 0.2 s hang over the end. Wrapped,
    // they cover the first 8820 frames, and sample 100 lies well inside them. The %s is filled in
    // below, so the text may hold no other percent sign.
    const char* noisy = R"({"loop": %s, "length": 0.5, "layers": [
        {"wave": "noise", "start": 0.4, "duration": 0.3, "envelope": {"attack": 0, "release": 0}}]})";
    char a[512], b[512];
    std::snprintf(a, sizeof a, noisy, "false");
    std::snprintf(b, sizeof b, noisy, "true");
    auto once = render(a);
    // Noise must depend on the recipe alone, not on the time or on earlier renders.
    EXPECT_EQ(once->samples, render(a)->samples);
    EXPECT_EQ(once->samples[100], 0) << "without loop the tail is cut";
    EXPECT_NE(render(b)->samples[100], 0) << "with loop the tail comes round to the start";
}

TEST(SoundRecipeTest, BadRecipesNameTheirMistake) {
    // message is a fragment that must occur in the error, mostly the path to the offending key.
    // The case about the 60 s limit needs its repeats counted: the third starts at 40 s and ends
    // at 90 s, though one pass is only 50 s.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "volumme": 1}]})",
         "layers[0]: unknown key \"volumme\""},
        {R"({"layers": [{"freq": 440, "duration": 0.1}]})", "layers[0].wave: missing"},
        {R"({"layers": [{"wave": "organ", "freq": 440, "duration": 0.1}]})", "\"organ\" is not one of"},
        {R"({"layers": [{"wave": "sine", "duration": 0.1}]})", "layers[0].freq: missing"},
        {R"({"layers": [{"wave": "sine", "freq": 440, "duration": -1}]})",
         "layers[0].duration: -1 is out of range"},
        {R"({"layers": [{"wave": "sine", "freq": 30000, "duration": 0.1}]})", "layers[0].freq"},
        {R"({"layers": [{"wave": "noise", "freq": 440, "duration": 0.1}]})", "noise has no pitch"},
        {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "pan": 1}]})", "panning needs"},
        {R"({"layers": [{"wave": "sine", "notes": "A4 H4", "step": 0.1}]})", "\"H4\" is not a note"},
        {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 50, "repeat": {"count": 3, "every": 20}}]})",
         "the limit is 60 s"},
        {R"({"layers": []})", "layers: needs at least 1"},
        {R"({"version": 2, "layers": [{"wave": "sine", "freq": 440, "duration": 0.1}]})",
         "unsupported recipe version"},
        {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "filter": {"type": "lowpass"}}]})",
         "layers[0].filter.cutoff: missing"},
        {R"(["not", "an", "object"])", "expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            render(c.json);
            ADD_FAILURE() << "expected a LoadError";
        } catch (const LoadError& e) {
            const std::string what = e.what();
            // rfind with position 0 can match only at the very start, so this checks a prefix.
            EXPECT_EQ(what.rfind("test.json", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

TEST(SoundRecipeTest, NoteNames) {
    struct Case {
        const char* name;
        double hz;
    } cases[] = {{"A4", 440},       {"A3", 220},      {"C4", 261.6256},
                 {"C#4", 277.1826}, {"Eb5", 622.254}, {"B0", 30.8677}};
    // Equal temperament from A4 = 440: C4 lies nine semitones lower, 440 x 2^(-9/12) = 261.6256,
    // and Eb5 six higher, 622.254.
    for (const Case& c : cases) {
        double hz = 0;
        ASSERT_TRUE(noteFrequency(c.name, hz)) << c.name;
        EXPECT_NEAR(hz, c.hz, 0.01) << c.name;
    }
    double hz = 0;
    // In turn: nothing at all, no octave, a letter beyond G, a two-digit octave, an accidental
    // without a letter, and an unknown accidental.
    for (const char* bad : {"", "A", "H4", "A44", "#4", "Ax4"}) EXPECT_FALSE(noteFrequency(bad, hz)) << bad;
}

}  // namespace
}  // namespace gloam
