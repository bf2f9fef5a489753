/*
 * Exercises operations that are named by strings, a component type and a method, against the
 * reflection registry. The constants declared at namespace scope are what verifyAll reports on, so
 * the test declares good and bad names and compares the messages with an exact list. It then calls
 * through two of them on nodes of a small loaded scene.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/reflect/NamedOperation.h"
#include "engine/reflect/Reflect.h"

using namespace gloam;

namespace {
struct NamedTarget : Component {
    int acted = 0;
    static void reflect(Reflector<NamedTarget>& r) {
        r.method("act", &NamedTarget::act).method("actWith", &NamedTarget::actWith);
    }
    void act() { ++acted; }
    void actWith(int n) { acted += n; }
};

// Runs during static initialization, so the type is in the registry before the test asks for the
// check.
const bool kRegistered = [] {
    Registry::instance().add<NamedTarget>("NamedTarget");
    return true;
}();

const NamedOperation kAct{"NamedTarget", "act"};
const NamedOperation kRenamed{"NamedTarget", "acts"};
const NamedOperation kNeedsArgument{"NamedTarget", "actWith"};
const NamedOperation kNoSuchType{"NamedTargett", "act"};
}  // namespace

TEST(NamedOperation, EveryNameIsCheckedAgainstTheRegistryAndCallsReachTheComponent) {
    (void)kRegistered;
    // Keeps messages about this file's names. The prefix also matches "NamedTargett", so the
    // missing type is not filtered out.
    std::vector<std::string> mine;
    for (const auto& p : NamedOperation::verifyAll())
        if (p.message.rfind("NamedTarget", 0) == 0)
            mine.push_back(p.message + (p.typeMissing ? " [type]" : ""));
    EXPECT_EQ(mine, (std::vector<std::string>{
                        "NamedTarget.acts: NamedTarget has no operation \"acts\"",
                        "NamedTarget.actWith: the operation takes an int, the caller gives none",
                        "NamedTargett.act: no component type \"NamedTargett\" is registered [type]"}));

    test::TestWorld tw;
    tw.load(nlohmann::json::parse(
        R"({"nodes": [{"name": "A", "components": [{"type": "NamedTarget"}]}, {"name": "B"}]})"));
    EXPECT_TRUE(kAct.call(*tw.find("/A")));
    EXPECT_FALSE(kAct.call(*tw.find("/B"))) << "a node without the type";
    EXPECT_FALSE(kRenamed.call(*tw.find("/A")));
    // Two of the three calls above were refused, so the counter stands at 1.
    EXPECT_EQ(tw.find("/A")->getComponent<NamedTarget>()->acted, 1);
}
