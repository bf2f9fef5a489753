// The planet scene as shipped: the cutscene's wiring (the throw's objects, the timeline that swings, throws
// and starts the look-at), the staff leaving the hand already pointing at the planet, and the end panel's
// texts in ten languages with a glyph for every character.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "TestWorld.h"
#include "app/GameSettings.h"
#include "data/languageController.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/audio/AudioSource.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/FontLibrary.h"
#include "story/destroyEarth.h"
#include "story/throwing.h"

namespace gloam::test {
namespace {

class PlanetContent : public ::testing::Test {
  protected:
    PlanetContent() {
        GameSettings::load(Assets::defaultRoot()).apply(tw.world());
        tw->scenes().loadBuildList();
        tw->scenes().loadSceneNow(12);
        tw.step();
    }
    throwing& th() { return *tw.find("/Cutscene")->getComponent<throwing>(); }

    StoreSandbox stores;
    TestWorld tw;
};

TEST_F(PlanetContent, TheThrowIsWiredToItsObjectsAndItsTimeline) {
    EXPECT_EQ(tw->scenes().activeSceneName(), "The Planet");
    throwing& t = th();
    EXPECT_TRUE(t.stick && t.earth && t.nova && t.eart && t.shatterede && t.gamovr && t.ads);
    EXPECT_FALSE(t.nova->activeSelf());
    EXPECT_FALSE(t.shatterede->activeSelf());
    EXPECT_FALSE(t.gamovr->activeSelf());
    EXPECT_TRUE(t.eart->activeSelf());
    auto* director = tw.find("/Cutscene")->getComponent<PlayableDirector>();
    ASSERT_TRUE(director && director->playableAsset());
    EXPECT_TRUE(director->isPlaying());
    auto* head = tw.find("/Giant/Head");
    ASSERT_TRUE(head->getComponent<destroyEarth>());
    EXPECT_EQ(head->getComponent<destroyEarth>()->look.get(), head->getComponent<LookAtConstraint>());

    // The timeline starts the swing, then the throw and the look-at.
    tw.run(1.3);
    EXPECT_TRUE(t.rot);
    tw.run(1.0);
    EXPECT_TRUE(t.th);
    EXPECT_TRUE(head->getComponent<LookAtConstraint>()->constraintActive);
}

TEST_F(PlanetContent, TheSwingEndsWithTheStaffPointingAtThePlanet) {
    throwing& t = th();
    t.changerot();
    tw.run(1.1);
    ASSERT_FALSE(t.rot);
    const Vec3 toPlanet = glm::normalize(t.earth->position() - t.stick->position());
    EXPECT_GT(glm::dot(t.stick->forward(), toPlanet), 0.99f) << "the throw does not jerk the staff round";
    // 300 steps of a third of a unit, the 5 s before the nova, bring it to the planet.
    EXPECT_NEAR(glm::distance(t.earth->position(), t.stick->position()), 100.0f, 2.0f);
}

TEST_F(PlanetContent, TheEndPanelSpeaksTenLanguagesWithEveryGlyph) {
    const auto* lang = tw.find("/Canvas")->getComponent<languageController>();
    ASSERT_NE(lang, nullptr);
    EXPECT_EQ(lang->Translations.size(), 4u);
    std::set<const Text*> bound;
    FontLibrary& fonts = FontLibrary::instance();
    for (const translations& tr : lang->Translations) {
        ASSERT_TRUE(tr.text);
        EXPECT_TRUE(bound.insert(tr.text.get()).second) << "one binding per text";
        const Names& n = tr.sentence;
        for (const std::string* s : {&n.English, &n.Dutch, &n.German, &n.Spanish, &n.Italian, &n.Portuguese,
                                     &n.French, &n.Russian, &n.Chinese, &n.Korean}) {
            EXPECT_FALSE(s->empty()) << n.English;
            EXPECT_TRUE(fonts.covers(FontLibrary::scriptOf(*s), *s)) << *s;
        }
        EXPECT_NE(n.Russian, n.English);
        EXPECT_NE(n.Chinese, n.English);
        EXPECT_NE(n.Korean, n.English);
    }
}

}  // namespace
}  // namespace gloam::test
