/*
 * Checks when the world calls component hooks and in what order, from loading through frames to
 * teardown. Small test components append a line to one shared journal whenever a hook runs; a test
 * builds a scene from JSON or in code, steps the world, and compares the journal with the expected
 * lines. Since the journal outlives each test, it has to be cleared before the part being
 * measured. Types named in JSON must be registered before a scene is loaded, which static
 * initialisers do; types added in code need no registration here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/reflect/Reflect.h"

using namespace gloam;

namespace {
// A function-local static is built at its first use, so it is ready whichever initialiser or hook
// asks first.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Writes "label.hook" for every hook, so the label tells instances apart: label "a" gives
// "a.update". The default constructor is spelled out because the other constructor would suppress
// it.
struct Recorder : Component {
    std::string label;
    Ref<Node> other;
    Recorder() = default;
    explicit Recorder(std::string l) : label(std::move(l)) {}
    // These names are the keys that the scene JSON uses.
    static void reflect(Reflector<Recorder>& r) {
        r.field("label", &Recorder::label).field("other", &Recorder::other);
    }
    void note(const std::string& hook) { journal().push_back(label + "." + hook); }
    // Puts the referenced node's name into the entry, which proves that the reference was already
    // resolved at this moment. Without one the entry is plain "awake".
    void awake() override { note(other ? "awake(other=" + other->name() + ")" : "awake"); }
    void onEnable() override { note("onEnable"); }
    void onDisable() override { note("onDisable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDestroy() override { note("onDestroy"); }
};

// Runs during static initialisation, before any test, so that "Recorder" in a scene finds its
// type.
const bool kRecorderRegistered = [] {
    Registry::instance().add<Recorder>("Recorder");
    return true;
}();

// A refers to B, which comes later in the list, so resolving references node by node during
// creation would not do.
nlohmann::json twoNodes() {
    return nlohmann::json::parse(R"({"version": 1, "nodes": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a", "other": "/B"}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]})");
}
}  // namespace

TEST(Lifecycle, FrameOrderAndReferencesResolvedBeforeAwake) {
    (void)kRecorderRegistered;
    // Cleared before the load, because loading itself already calls awake and onEnable.
    journal().clear();
    test::TestWorld tw;
    tw.load(twoNodes());
    // Every reference resolves before the first awake, even one pointing at a later node.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"a.awake(other=B)", "a.onEnable", "b.awake", "b.onEnable"}));
    journal().clear();
    tw.step(1, 0.02);  // exactly one fixed step
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.start", "b.start", "a.fixedUpdate", "b.fixedUpdate",
                                                   "a.update", "b.update", "a.lateUpdate", "b.lateUpdate"}))
        << "start before the first fixed step, even in the frame the scene loaded";
    journal().clear();
    // A second, equal frame shows that start is not repeated. Each phase passes over both
    // components before the next phase begins.
    tw.step(1, 0.02);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.fixedUpdate", "b.fixedUpdate", "a.update", "b.update",
                                                   "a.lateUpdate", "b.lateUpdate"}));
}

TEST(Lifecycle, TimeScaleZeroRunsNoFixedStep) {
    journal().clear();
    test::TestWorld tw;
    tw.load(twoNodes());
    // Gets start and the first fixed steps out of the way before time stops.
    tw.step(2, 0.02);
    tw->time().setTimeScale(0);
    journal().clear();
    tw.step(5, 0.02);
    for (auto& e : journal()) EXPECT_EQ(e.find("fixedUpdate"), std::string::npos) << e;
    // Only scaled time stands still; the unscaled delta goes on, so code that must run during a
    // pause can use it.
    EXPECT_EQ(tw->time().deltaTime(), 0.0f);
    EXPECT_GT(tw->time().unscaledDeltaTime(), 0.0f);
}

TEST(Lifecycle, DeactivateDisableAndDeferredDestroy) {
    journal().clear();
    test::TestWorld tw;
    tw.load(twoNodes());
    tw.step();
    Node* a = tw.find("/A");
    // These references do not keep their targets alive; they turn false once the target is
    // destroyed, which is how the test sees the moment of destruction.
    Ref<Node> weakA = a;
    Ref<Recorder> weakRec = a->getComponent<Recorder>();

    journal().clear();
    a->setActive(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.onDisable"}));
    tw.step();
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.update"), 0);
    a->setActive(true);
    EXPECT_EQ(journal().back(), "a.onEnable");

    // The component's own switch calls the same hooks as the node's, here while the node stays
    // active.
    weakRec->setEnabled(false);
    EXPECT_EQ(journal().back(), "a.onDisable");
    weakRec->setEnabled(true);

    journal().clear();
    tw->destroy(a);
    EXPECT_TRUE(weakA) << "destroy is deferred to the end of the frame";
    tw.step();
    EXPECT_FALSE(weakA);
    EXPECT_FALSE(weakRec);
    EXPECT_EQ(tw.find("/A"), nullptr);
    // The doomed node still gets its update in the frame that ends with its destruction, and
    // onDestroy comes last of all.
    EXPECT_NE(std::find(journal().begin(), journal().end(), "a.update"), journal().end());
    EXPECT_EQ(journal().back(), "a.onDestroy");
    // b still holds nothing dangling and keeps running.
    journal().clear();
    tw.step();
    // Only entries that begin with "b." may appear: a destroyed component gets no more calls.
    for (auto& e : journal()) EXPECT_EQ(e.rfind("b.", 0), 0u) << e;
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "b.update"), 1);
}

TEST(Lifecycle, DelayedDestroyUsesGameTime) {
    test::TestWorld tw;
    tw.load(twoNodes());
    Ref<Node> b = tw.find("/B");
    // About 0.1 s of the delay is left after the first run. The two paused seconds must not count,
    // and the last 0.2 s carry it past 0.5.
    tw->destroy(b.get(), 0.5f);
    tw.run(0.4);
    EXPECT_TRUE(b);
    tw->time().setTimeScale(0);
    tw.run(2.0);
    EXPECT_TRUE(b) << "a paused game does not run delayed destroys";
    tw->time().setTimeScale(1);
    tw.run(0.2);
    EXPECT_FALSE(b);
}

TEST(Lifecycle, FindByTagAndPath) {
    test::TestWorld tw;
    tw.load(nlohmann::json::parse(R"({"nodes": [
        {"name": "Level", "children": [{"name": "Hero", "tag": "Player"}, {"name": "Off", "tag": "Player", "active": false}]}]})"));
    Node* hero = tw->findWithTag("Player");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->path(), "/Level/Hero");
    EXPECT_EQ(tw->findAllWithTag("Player").size(), 1u) << "inactive nodes are not found by tag";
    // Lookup by path does reach inactive nodes, unlike lookup by tag.
    EXPECT_EQ(tw->find("/Level/Off")->activeInHierarchy(), false);
}

namespace {
// Leaves something behind under its own node while it is being torn down.
struct Litterer : Component {
    static void reflect(Reflector<Litterer>&) {}
    // The child is made under a node whose teardown has already begun, so it must be caught by
    // that same teardown.
    void onDisable() override {
        Node* child = world().createNode("LeftInDisable", &node());
        child->addComponent<Recorder>("child");
    }
    // The check keeps this to one newcomer per node. The Recorder left by onDisable sits on the
    // child node and does not count here.
    void onDestroy() override {
        if (!node().getComponent<Recorder>()) node().addComponent<Recorder>("late");
    }
};

// Fails in the middle of a load; the quoted word in the text is what the test looks for in the
// message that reaches the caller.
struct ThrowsInAwake : Component {
    static void reflect(Reflector<ThrowsInAwake>&) {}
    void awake() override { throw LoadError("settings: \"kdf\" must be one of minimum, interactive"); }
};

const bool kLifecycleTypesRegistered = [] {
    Registry::instance().add<Litterer>("Litterer");
    Registry::instance().add<ThrowsInAwake>("ThrowsInAwake");
    return true;
}();
}  // namespace

TEST(Lifecycle, WhatTeardownHooksCreateUnderADyingNodeIsTornDownToo) {
    (void)kLifecycleTypesRegistered;
    journal().clear();
    test::TestWorld tw;
    tw.load(nlohmann::json::parse(R"({"nodes": [{"name": "A", "components": [{"type": "Litterer"}]}]})"));
    tw.step();
    tw->destroy(tw.find("/A"));
    tw.step();
    // Counts whole entries that match exactly, so a hook called twice shows up as well as one left
    // out.
    auto has = [&](const std::string& e) { return std::count(journal().begin(), journal().end(), e); };
    for (const char* who : {"child", "late"}) {
        SCOPED_TRACE(who);
        EXPECT_EQ(has(std::string(who) + ".awake"), 1);
        EXPECT_EQ(has(std::string(who) + ".onDestroy"), 1) << "every awake is paired with one onDestroy";
    }
    // The child node must go with its parent and not be left hanging on the root.
    EXPECT_EQ(tw->root().childCount(), 0u);
    tw.step(3, 0.02);  // the world holds no pointer to the newcomers (ASan checks)
}

TEST(Lifecycle, AnExceptionFromAwakeIsALoadErrorAndLeavesNothingBuilt) {
    test::TestWorld tw;
    try {
        // A comes first and its awake has run by the time B throws, so the load has to take back a
        // finished node as well as the failing one.
        tw.load(nlohmann::json::parse(
            R"({"nodes": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
                          {"name": "B", "components": [{"type": "ThrowsInAwake"}]}]})"));
        ADD_FAILURE() << "the load went through";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("\"kdf\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(tw->root().childCount(), 0u);
    // A frame after the failed load would stumble over any component still listed for its hooks.
    tw.step();
}

namespace {
// Has update only by inheritance: the world must still call it.
struct UpdatesInBase : Component {
    void update() override { journal().push_back("base.update"); }
};
struct InheritsUpdate : UpdatesInBase {};
// Only a late hook: its base update and fixedUpdate run once and are never asked for again.
struct LateOnly : Component {
    void lateUpdate() override { journal().push_back("late.lateUpdate"); }
};
struct Hookless : Component {};
// Makes a newcomer in its first update and switches another component off in its second.
struct Spawner : Component {
    // Set by the test after this component exists, since the victim has to come later in creation
    // order; null means there is nobody to switch off.
    Component* victim = nullptr;
    int frames = 0;
    void update() override {
        journal().push_back("spawner.update");
        // The count is raised before the test, so the first update sees 1 and the second sees 2;
        // later updates change nothing.
        if (++frames == 1) node().addComponent<Recorder>("new");
        if (frames == 2 && victim) victim->setEnabled(false);
    }
};
}  // namespace

TEST(Lifecycle, PerFrameHooksFollowCreationOrderWhateverTheTypesHave) {
    journal().clear();
    test::TestWorld tw;
    Node* n = tw->createNode("N");
    // Components without hooks are mixed in to show that they do not disturb the order of the
    // others.
    n->addComponent<Hookless>();
    n->addComponent<Recorder>("a");
    n->addComponent<LateOnly>();
    n->addComponent<InheritsUpdate>();
    auto* spawner = n->addComponent<Spawner>();
    n->addComponent<Hookless>();
    // b is created after the spawner, so in each frame the spawner's update runs before b's. The
    // skipping checked below depends on that.
    spawner->victim = n->addComponent<Recorder>("b");
    // "pdate" matches update as well as fixedUpdate and lateUpdate, whatever the case of the u;
    // awake, onEnable and start are dropped.
    auto perFrame = [] {
        std::vector<std::string> out;
        for (auto& e : journal())
            if (e.find("pdate") != std::string::npos) out.push_back(e);
        return out;
    };
    tw.step(1, 0.02);
    EXPECT_EQ(perFrame(), (std::vector<std::string>{"a.fixedUpdate", "b.fixedUpdate", "a.update",
                                                    "base.update", "spawner.update", "b.update",
                                                    "a.lateUpdate", "late.lateUpdate", "b.lateUpdate"}))
        << "the newcomer made in an update waits for its start";
    journal().clear();
    tw.step(1, 0.02);
    // b still has its fixedUpdate, which runs before the spawner's update switches it off; its
    // update and lateUpdate are then missing.
    EXPECT_EQ(perFrame(), (std::vector<std::string>{"a.fixedUpdate", "b.fixedUpdate", "new.fixedUpdate",
                                                    "a.update", "base.update", "spawner.update", "new.update",
                                                    "a.lateUpdate", "late.lateUpdate", "new.lateUpdate"}))
        << "b, switched off in this frame's update, is skipped from there on; the newcomer comes last";
    spawner->victim->setEnabled(true);
    journal().clear();
    tw.step(1, 0.02);
    // b returns ahead of the newcomer: the order follows creation, not the time of the last
    // enabling.
    EXPECT_EQ(perFrame(),
              (std::vector<std::string>{"a.fixedUpdate", "b.fixedUpdate", "new.fixedUpdate", "a.update",
                                        "base.update", "spawner.update", "b.update", "new.update",
                                        "a.lateUpdate", "late.lateUpdate", "b.lateUpdate", "new.lateUpdate"}))
        << "switched on again, b is back in its place";
}

namespace {
// Notes what isActiveAndEnabled says of itself and of a peer inside its own hooks.
struct Probe : Component {
    // Null until the test sets it, so entries from awake and the first onEnable carry one sign
    // instead of two.
    Component* peer = nullptr;
    // The first sign is the probe's own state, the second its peer's: "onDisable-+" means the
    // probe is already inactive while the peer is still active. These entries contain no dot,
    // which separates them from a Recorder's.
    std::string seen(const char* hook) const {
        return std::string(hook) + (isActiveAndEnabled() ? "+" : "-") +
               (peer ? (peer->isActiveAndEnabled() ? "+" : "-") : "");
    }
    void awake() override { journal().push_back(seen("awake")); }
    void onEnable() override { journal().push_back(seen("onEnable")); }
    void onDisable() override { journal().push_back(seen("onDisable")); }
    void onDestroy() override { journal().push_back(seen("onDestroy")); }
};

struct ActiveCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get all
    // they need as arguments.
    void (*act)(test::TestWorld&, Node& parent, Node& node, Probe& probe);
    bool expected;                   // isActiveAndEnabled afterwards
    std::vector<std::string> hooks;  // what the probe saw (itself, then its peer on the same node)
};

// Two signs in each entry pin down that states change before the hooks run. When a node goes
// inactive, the probe's onDisable already reads its peer as inactive ("--"), and on the way back
// its onEnable reads both as active ("++").
const ActiveCase kActiveCases[] = {
    {"Untouched", [](auto&, Node&, Node&, Probe&) {}, true, {}},
    {"Disabled", [](auto&, Node&, Node&, Probe& p) { p.setEnabled(false); }, false, {"onDisable-+"}},
    {"DisabledThenEnabled",
     [](auto&, Node&, Node&, Probe& p) {
         p.setEnabled(false);
         p.setEnabled(true);
     },
     true,
     {"onDisable-+", "onEnable++"}},
    {"NodeInactive", [](auto&, Node&, Node& n, Probe&) { n.setActive(false); }, false, {"onDisable--"}},
    {"ParentInactive", [](auto&, Node& p, Node&, Probe&) { p.setActive(false); }, false, {"onDisable--"}},
    {"ParentInactiveThenActive",
     [](auto&, Node& p, Node&, Probe&) {
         p.setActive(false);
         p.setActive(true);
     },
     true,
     {"onDisable--", "onEnable++"}},
    {"DisabledWhileInactiveThenActive",
     [](auto&, Node& p, Node&, Probe& probe) {
         p.setActive(false);
         // Switching off a component that is already inactive calls no second onDisable, and the
         // parent's return calls no onEnable, because the component's own switch is still off.
         probe.setEnabled(false);
         p.setActive(true);
     },
     false,
     {"onDisable--"}},
    {"NodeMovedUnderAnInactiveParent",
     [](test::TestWorld& tw, Node&, Node& n, Probe&) {
         // Off is inactive before the move, so the change of parent alone must disable the
         // components.
         Node* off = tw->createNode("Off");
         off->setActive(false);
         n.setParent(off);
     },
     false,
     {"onDisable--"}},
};

class ActiveAndEnabled : public ::testing::TestWithParam<ActiveCase> {};
}  // namespace

TEST_P(ActiveAndEnabled, FollowsEveryChangeAndIsCurrentInsideHooks) {
    const ActiveCase& c = GetParam();
    test::TestWorld tw;
    Node* parent = tw->createNode("Parent");
    Node* node = tw->createNode("Node", parent);
    journal().clear();
    auto* probe = node->addComponent<Probe>();
    auto* peer = node->addComponent<Recorder>("peer");
    EXPECT_EQ(journal(), (std::vector<std::string>{"awake+", "onEnable+", "peer.awake", "peer.onEnable"}))
        << "a component is active from its own awake on";
    // Linked only now, after both have woken, so every entry from here on has two signs.
    probe->peer = peer;
    tw.step();
    journal().clear();
    c.act(tw, *parent, *node, *probe);
    std::vector<std::string> seen;
    for (auto& e : journal())
        if (e.find('.') == std::string::npos) seen.push_back(e);
    EXPECT_EQ(seen, c.hooks);
    EXPECT_EQ(probe->isActiveAndEnabled(), c.expected);
    // Nobody switches the peer itself, so its state must equal that of its node, even where the
    // probe alone is disabled.
    EXPECT_EQ(peer->isActiveAndEnabled(), node->activeInHierarchy());
    journal().clear();
    tw.step();
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "peer.update"),
              node->activeInHierarchy() ? 1 : 0);
    journal().clear();
    tw->destroy(node);
    tw.step();
    // In cases that end active, destruction calls onDisable and onDestroy; both must already read
    // inactive. In "onDestroy--" the first sign, at index 9, is the probe's own.
    for (auto& e : journal()) {
        if (e.find('.') != std::string::npos) continue;  // the peer's own notes
        EXPECT_EQ(e[e.find_first_of("+-")], '-') << e << ": a component being destroyed is not active";
    }
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, ActiveAndEnabled, ::testing::ValuesIn(kActiveCases),
                         [](const ::testing::TestParamInfo<ActiveCase>& p) {
                             // GoogleTest takes this as the test's suffix, so the names must be
                             // unique and made of letters, digits or underscores.
                             return std::string(p.param.name);
                         });
