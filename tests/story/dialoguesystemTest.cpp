// The dialogue box played through the engine: typing by UTF-16 code units on real time, the game-time pauses
// of opening and closing, next, skip and the gamepad key, the choice panel, and the data it refuses.
#include <gtest/gtest.h>

#include <set>

#include "DialogueFixture.h"
#include "engine/reflect/LoadContext.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "story/chapter1end.h"

using namespace gloam;
using test::DialogueFixture;
using test::line;
using test::set;
using Sets = std::vector<nlohmann::json>;

namespace {

// `units` is the number of UTF-16 code units asked for, and `shown` the UTF-8 text expected back.
struct PrefixCase {
    const char* name;
    // Literals are split where b follows an escape: b is a hexadecimal digit, so \x80b would be
    // read as one escape.
    const char* text;
    int units;
    const char* shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const PrefixCase& c, std::ostream* os) {
    *os << c.name;
}

class Utf16Prefix : public ::testing::TestWithParam<PrefixCase> {};

}  // namespace

// A character appears once all its units fit. For a, pair, b, a count of 2 falls inside the pair
// and gives just "a"; 3 gives the pair as well. A malformed byte counts as one unit and is passed
// through.
TEST_P(Utf16Prefix, ShowsWholeCharactersOnly) {
    const PrefixCase& c = GetParam();
    EXPECT_EQ(dialoguesystem::utf16Prefix(c.text, c.units), c.shown);
}

// "a😀b" is a, a surrogate pair, b: four UTF-16 units in six bytes.
INSTANTIATE_TEST_SUITE_P(Cases, Utf16Prefix,
                         ::testing::Values(PrefixCase{"Nothing",
                                                      "a\xF0\x9F\x98\x80"
                                                      "b",
                                                      0, ""},
                                           PrefixCase{"BeforeThePair",
                                                      "a\xF0\x9F\x98\x80"
                                                      "b",
                                                      1, "a"},
                                           PrefixCase{"InsideThePairStopsAtItsStart",
                                                      "a\xF0\x9F\x98\x80"
                                                      "b",
                                                      2, "a"},
                                           PrefixCase{"TheWholePair",
                                                      "a\xF0\x9F\x98\x80"
                                                      "b",
                                                      3, "a\xF0\x9F\x98\x80"},
                                           PrefixCase{"Everything",
                                                      "a\xF0\x9F\x98\x80"
                                                      "b",
                                                      4,
                                                      "a\xF0\x9F\x98\x80"
                                                      "b"},
                                           PrefixCase{"PastTheEnd", "ab", 9, "ab"},
                                           PrefixCase{"HangulIsOneUnitInThreeBytes",
                                                      "\xED\x95\x9C\xEA\xB5\xAD", 1, "\xED\x95\x9C"},
                                           PrefixCase{"CyrillicIsOneUnitInTwoBytes", "\xD0\x94\xD0\xB0", 1,
                                                      "\xD0\x94"},
                                           PrefixCase{"AMalformedByteIsOneUnit",
                                                      "a\xFF"
                                                      "b",
                                                      2, "a\xFF"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DialogueText, CountsUtf16Units) {
    EXPECT_EQ(dialoguesystem::utf16Length(""), 0);
    EXPECT_EQ(dialoguesystem::utf16Length("0123456789"), 10);
    // One unit for a, two for the pair and one for b.
    EXPECT_EQ(dialoguesystem::utf16Length("a\xF0\x9F\x98\x80"
                                          "b"),
              4);
    // Six bytes but two units: each Hangul syllable takes three bytes and a single unit.
    EXPECT_EQ(dialoguesystem::utf16Length("\xED\x95\x9C\xEA\xB5\xAD"), 2);
}

// Typing shows prefixes of 0 to 10 units, so ten units take eleven steps. Each step ticks and then
// waits 0.04 s: 11 * 0.04 = 0.44 s from the first tick to the next button.
TEST(DialogueBox, TypesATenUnitLineInElevenStepsWithElevenTicksOver044SecondsOfRealTime) {
    DialogueFixture f(Sets{set({line("0123456789", 1), line("next")})});
    // The first step lets the components start before the box is opened.
    f.tw.step();
    f.box().openDbox();
    // Box and portrait are checked with no step in between: opening shows them at once, and the
    // pause holds back just the typing.
    EXPECT_TRUE(f.shown("/Dialogue/Box"));
    EXPECT_EQ(f.tw.find("/Dialogue/Box/Portrait")->getComponent<Image>()->texture->name,
              "textures/portrait_oldvoice.png");

    // 0.5 s of game time pass before the first step; then one step every 0.04 s of real time.
    constexpr double dt = 0.005;
    int frame = 0, firstTick = -1, nextShown = -1;
    std::vector<std::string> states;
    while (nextShown < 0 && frame < 1000) {
        f.tw.step(1, dt);
        ++frame;
        if (firstTick < 0 && f.ticks() > 0) firstTick = frame;
        const std::string now = f.text("/Dialogue/Box/Content");
        // Records changes of text from the first tick on, so whatever the field held during the
        // pause is left out and the empty prefix comes first.
        if (firstTick > 0 && (states.empty() || states.back() != now)) states.push_back(now);
        if (f.shown("/Dialogue/Box/Next")) nextShown = frame;
    }
    // At 0.005 s a frame the first tick is due near frame 100; the tolerance is two frames.
    EXPECT_NEAR(firstTick * dt, 0.5, 2 * dt);
    EXPECT_EQ(states, (std::vector<std::string>{"", "0", "01", "012", "0123", "01234", "012345", "0123456",
                                                "01234567", "012345678", "0123456789"}));
    EXPECT_EQ(f.ticks(), 11);
    EXPECT_NEAR((nextShown - firstTick) * dt, 0.44, 2 * dt);
    EXPECT_EQ(f.text("/Dialogue/Box/Name"), "Old Voice");
    EXPECT_EQ(f.lines, (std::vector<std::string>{"0 0"}));
    // The number moves on when a line is fully typed, not when next is pressed.
    EXPECT_EQ(f.box().curtextno, 1);
}

TEST(DialogueBox, AnEmptyLineTicksOnceAndShowsNextAfterOneStep) {
    DialogueFixture f(Sets{set({line("first"), line("")})});
    f.tw.step();
    f.box().openDbox();
    ASSERT_GT(f.untilNext(), 0);
    const int before = f.ticks();
    f.box().nextline();  // the second line starts at once, without the opening's pause
    // The tick is there before a frame has run, because nextline() takes the first typing step
    // itself.
    EXPECT_EQ(f.ticks(), before + 1);
    // Eight frames of 0.005 s make 0.04 s; the tolerance is a little over one frame. A timeout
    // would give -0.005 and fail.
    EXPECT_NEAR(f.untilNext(100, 0.005) * 0.005, 0.04, 0.006) << "one step of 0.04 s of real time";
    EXPECT_EQ(f.ticks(), before + 1);
    EXPECT_EQ(f.text("/Dialogue/Box/Content"), "");
}

TEST(DialogueBox, TheGamepadKeyAdvancesOnlyACompleteLineAndOnlyOneLine) {
    DialogueFixture f(Sets{set({line("one two three"), line("four", 1), line("five")})});
    f.tw.step();
    f.box().openDbox();
    // The pause takes 0.5 s, which leaves 0.1 s of typing. The line's 13 units need 14 steps, or
    // 0.56 s, so it is far from complete.
    f.tw.run(0.6);  // typing
    ASSERT_FALSE(f.shown("/Dialogue/Box/Next"));
    f.pressAction();
    EXPECT_EQ(f.clicks(), 0) << "the key does nothing while the line is typed";
    EXPECT_EQ(f.lines.size(), 1u);

    ASSERT_GT(f.untilNext(), 0);
    f.pressAction();
    EXPECT_EQ(f.clicks(), 1);
    // One press starts one line: a press counted twice would add "0 2" or a second click.
    EXPECT_EQ(f.lines, (std::vector<std::string>{"0 0", "0 1"}));
    EXPECT_EQ(f.text("/Dialogue/Box/Name"), "Old Voice") << "the second line's speaker";
    ASSERT_GT(f.untilNext(), 0);
    EXPECT_EQ(f.text("/Dialogue/Box/Content"), "four");
}

TEST(DialogueBox, TheLastNextClosesAfterHalfASecondOfGameTimeAndTheNextOpeningPlaysTheFollowingSet) {
    DialogueFixture f(Sets{set({line("only")}), set({line("second set")})});
    f.tw.step();
    f.box().openDbox();
    ASSERT_GT(f.untilNext(), 0);
    f.box().nextline();
    EXPECT_FALSE(f.shown("/Dialogue/Box/Next"));
    // 0.45 s lies just short of the half-second pause, and the further 0.1 s goes just past it.
    f.tw.run(0.45);
    EXPECT_TRUE(f.shown("/Dialogue/Box"));
    f.tw.run(0.1);
    EXPECT_FALSE(f.shown("/Dialogue/Box"));
    EXPECT_TRUE(f.shown("/Other")) << "othercanvas comes back";
    EXPECT_EQ(f.box().curDialogueSet, 1);
    EXPECT_FALSE(f.shown("/Story/Choice")) << "no choice panel while choices is clear";
    EXPECT_TRUE(f.shown("/HUD")) << "and nothing is asked of the chapter end";

    f.box().openDbox();
    ASSERT_GT(f.untilNext(), 0);
    EXPECT_EQ(f.text("/Dialogue/Box/Content"), "second set");
    // Line numbers start again at 0 with the new set.
    EXPECT_EQ(f.lines.back(), "1 0");
}

TEST(DialogueBox, WithTimeStoppedTypingGoesOnButTheOpeningAndClosingPausesWait) {
    DialogueFixture f(Sets{set({line("abc"), line("def")})});
    f.tw.step();
    f.tw->time().setTimeScale(0);
    f.box().openDbox();
    // Two seconds of frames are four times the pause, so a pause on real time would have ended and
    // ticked.
    f.tw.run(2);
    EXPECT_EQ(f.ticks(), 0) << "the opening pause is game time";
    f.tw->time().setTimeScale(1);
    // Game time runs again until the first line is complete; the next line has no opening pause
    // and can be typed with time stopped.
    ASSERT_GT(f.untilNext(), 0);
    f.tw->time().setTimeScale(0);
    f.box().nextline();
    EXPECT_GT(f.untilNext(), 0) << "typing runs on real time";
    EXPECT_EQ(f.text("/Dialogue/Box/Content"), "def");
    f.box().nextline();
    f.tw.run(2);
    EXPECT_TRUE(f.shown("/Dialogue/Box")) << "the closing pause is game time";
    f.tw->time().setTimeScale(1);
    f.tw.run(0.6);
    EXPECT_FALSE(f.shown("/Dialogue/Box"));
}

// A skip has to stop the typing as well as close the box, or the stopped line would go on writing
// and ticking unseen and bring up the next button.
TEST(DialogueBox, SkipWhileTypingClosesTheBoxForGoodAndAdvancesExactlyOneSet) {
    DialogueFixture f(Sets{set({line("a long line that is still being typed"), line("never shown")}),
                           set({line("the following set")})});
    f.tw.step();
    f.box().openDbox();
    // 0.2 s into a line of 37 units, which would need 38 steps, or 1.52 s.
    f.tw.run(0.7);
    ASSERT_FALSE(f.shown("/Dialogue/Box/Next"));
    const std::string partial = f.text("/Dialogue/Box/Content");
    f.box().skip();
    f.box().skip();  // a second press while the box closes changes nothing
    EXPECT_EQ(f.clicks(), 1);
    // Long enough for the rest of the line to have been typed, had the skip not stopped it.
    f.tw.run(3);
    EXPECT_FALSE(f.shown("/Dialogue/Box"));
    EXPECT_EQ(f.box().curDialogueSet, 1);
    // Meaningful although the box is hidden, since shown() reads the button's own flag.
    EXPECT_FALSE(f.shown("/Dialogue/Box/Next"))
        << "the stopped line never shows the next button in the hidden box";
    EXPECT_EQ(f.text("/Dialogue/Box/Content"), partial) << "nor writes on";

    // Neither the gamepad key nor a next press reaches the hidden box.
    f.pressAction();
    f.box().nextline();
    EXPECT_EQ(f.clicks(), 1);
    f.box().openDbox();
    ASSERT_GT(f.untilNext(), 0);
    EXPECT_EQ(f.text("/Dialogue/Box/Content"), "the following set");
    EXPECT_EQ(f.box().curtextno, 1);
}

TEST(DialogueBox, AnOpeningWithNoSetLeftIsReportedAndTheBoxStaysClosed) {
    DialogueFixture f(Sets{set({line("one")})});
    f.tw.step();
    f.box().skip();  // nothing to skip: the box is closed
    // Uses up the only set, which leaves curDialogueSet at 1, one past the end.
    f.box().openDbox();
    f.box().skip();
    f.tw.run(1);
    ASSERT_EQ(f.box().curDialogueSet, 1);
    std::vector<std::string> errors;
    // The handler refers to the local `errors`, so the old one is put back before that vector goes
    // away.
    auto old = setDiagnosticHandler([&](Severity s, std::string_view m) {
        if (s == Severity::Error) errors.emplace_back(m);
    });
    f.box().openDbox();
    f.tw.run(1);
    setDiagnosticHandler(old);
    // Fatal, because the next lines read errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"Story test\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("dialogue set 1"), std::string::npos) << errors[0];
    EXPECT_FALSE(f.shown("/Dialogue/Box"));
    // A refused opening does not move the set number on.
    EXPECT_EQ(f.box().curDialogueSet, 1);
}

TEST(DialogueBox, AChoiceSetShowsThePanelAndHidesTheMainCanvas) {
    DialogueFixture f(Sets{set({line("will you?")}), set({line("after")})}, true);
    f.tw.step();
    f.box().openDbox();
    // Skips during the opening pause, before a letter is typed; the choice still follows once the
    // closing pause is over.
    f.box().skip();
    f.tw.run(0.6);
    EXPECT_TRUE(f.shown("/Story/Choice"));
    EXPECT_FALSE(f.shown("/HUD"));
}

TEST(DialogueBox, TheLineAndNameFollowTheStoredLanguageAndAnUnknownOneTypesNothing) {
    nlohmann::json l = line("Hello");
    // The other nine languages keep "Hello", so the Russian text proves which field was read.
    l["dialogueTextRussian"] = "Привет";
    {
        // The inner scope ends this fixture before the next begins; otherwise its destructor would
        // clear the second one's observer.
        DialogueFixture f(Sets{set({l})}, false, "Russian");
        f.tw.step();
        f.box().openDbox();
        ASSERT_GT(f.untilNext(), 0);
        EXPECT_EQ(f.text("/Dialogue/Box/Content"), "Привет");
        EXPECT_EQ(f.text("/Dialogue/Box/Name"), "Бесёнок");
    }
    // Language names match by exact case, so "english" is unknown: line and name stay empty, and
    // the line runs as an empty one with a single tick.
    DialogueFixture f(Sets{set({l})}, false, "english");
    f.tw.step();
    f.box().openDbox();
    ASSERT_GT(f.untilNext(), 0);
    EXPECT_EQ(f.text("/Dialogue/Box/Content"), "");
    EXPECT_EQ(f.text("/Dialogue/Box/Name"), "");
    EXPECT_EQ(f.ticks(), 1);
}

namespace {
struct BadData {
    const char* name;
    std::vector<nlohmann::json> sets;
    // A part of the expected error text, not the whole of it.
    const char* message;
};
void PrintTo(const BadData& c, std::ostream* os) {
    *os << c.name;
}
class DialogueData : public ::testing::TestWithParam<BadData> {};
}  // namespace

TEST_P(DialogueData, BreakingTheLimitsStopsTheSceneNamingItAndTheSet) {
    const BadData& c = GetParam();
    // Outside the try: loading bad data succeeds, and it is the first step, when the components
    // start, that throws.
    DialogueFixture f(c.sets);
    try {
        f.tw.step();
        FAIL() << "the scene started";
    } catch (const LoadError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("\"Story test\""), std::string::npos) << m;
        EXPECT_NE(m.find(c.message), std::string::npos) << m;
    }
}

// Sets and lines count from 0 in the messages. The scene has two names, so 2 is the first index
// past them.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogueData,
    ::testing::Values(
        BadData{"AnEmptySet", {set({line("a")}), set({})}, "dialogue set 1 has no lines"},
        BadData{
            "ASpeakerPastTheNames", {set({line("a"), line("b", 2)})}, "dialogue set 0, line 1: nameIndex 2"},
        BadData{"ANegativeSpeaker", {set({line("a", -1)})}, "dialogue set 0, line 0: nameIndex -1"}),
    [](const auto& p) { return std::string(p.param.name); });
