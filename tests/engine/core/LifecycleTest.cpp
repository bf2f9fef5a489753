#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/reflect/Reflect.h"

using namespace gloam;

namespace {
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

struct Recorder : Component {
    std::string label;
    Ref<Node> other;
    Recorder() = default;
    explicit Recorder(std::string l) : label(std::move(l)) {}
    static void reflect(Reflector<Recorder>& r) {
        r.field("label", &Recorder::label).field("other", &Recorder::other);
    }
    void note(const std::string& hook) { journal().push_back(label + "." + hook); }
    void awake() override { note(other ? "awake(other=" + other->name() + ")" : "awake"); }
    void onEnable() override { note("onEnable"); }
    void onDisable() override { note("onDisable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDestroy() override { note("onDestroy"); }
};

const bool kRecorderRegistered = [] {
    Registry::instance().add<Recorder>("Recorder");
    return true;
}();

nlohmann::json twoNodes() {
    return nlohmann::json::parse(R"({"version": 1, "nodes": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a", "other": "/B"}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]})");
}
}  // namespace

TEST(Lifecycle, FrameOrderAndReferencesResolvedBeforeAwake) {
    (void)kRecorderRegistered;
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
    tw.step(1, 0.02);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.fixedUpdate", "b.fixedUpdate", "a.update", "b.update",
                                                   "a.lateUpdate", "b.lateUpdate"}));
}

TEST(Lifecycle, TimeScaleZeroRunsNoFixedStep) {
    journal().clear();
    test::TestWorld tw;
    tw.load(twoNodes());
    tw.step(2, 0.02);
    tw->time().setTimeScale(0);
    journal().clear();
    tw.step(5, 0.02);
    for (auto& e : journal()) EXPECT_EQ(e.find("fixedUpdate"), std::string::npos) << e;
    EXPECT_EQ(tw->time().deltaTime(), 0.0f);
    EXPECT_GT(tw->time().unscaledDeltaTime(), 0.0f);
}

TEST(Lifecycle, DeactivateDisableAndDeferredDestroy) {
    journal().clear();
    test::TestWorld tw;
    tw.load(twoNodes());
    tw.step();
    Node* a = tw.find("/A");
    Ref<Node> weakA = a;
    Ref<Recorder> weakRec = a->getComponent<Recorder>();

    journal().clear();
    a->setActive(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.onDisable"}));
    tw.step();
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.update"), 0);
    a->setActive(true);
    EXPECT_EQ(journal().back(), "a.onEnable");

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
    EXPECT_NE(std::find(journal().begin(), journal().end(), "a.update"), journal().end());
    EXPECT_EQ(journal().back(), "a.onDestroy");
    // b still holds nothing dangling and keeps running.
    journal().clear();
    tw.step();
    for (auto& e : journal()) EXPECT_EQ(e.rfind("b.", 0), 0u) << e;
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "b.update"), 1);
}

TEST(Lifecycle, DelayedDestroyUsesGameTime) {
    test::TestWorld tw;
    tw.load(twoNodes());
    Ref<Node> b = tw.find("/B");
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
    EXPECT_EQ(tw->find("/Level/Off")->activeInHierarchy(), false);
}

namespace {
// Leaves something behind under its own node while it is being torn down.
struct Litterer : Component {
    static void reflect(Reflector<Litterer>&) {}
    void onDisable() override {
        Node* child = world().createNode("LeftInDisable", &node());
        child->addComponent<Recorder>("child");
    }
    void onDestroy() override {
        if (!node().getComponent<Recorder>()) node().addComponent<Recorder>("late");
    }
};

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
    auto has = [&](const std::string& e) { return std::count(journal().begin(), journal().end(), e); };
    for (const char* who : {"child", "late"}) {
        SCOPED_TRACE(who);
        EXPECT_EQ(has(std::string(who) + ".awake"), 1);
        EXPECT_EQ(has(std::string(who) + ".onDestroy"), 1) << "every awake is paired with one onDestroy";
    }
    EXPECT_EQ(tw->root().childCount(), 0u);
    tw.step(3, 0.02);  // the world holds no pointer to the newcomers (ASan checks)
}

TEST(Lifecycle, AnExceptionFromAwakeIsALoadErrorAndLeavesNothingBuilt) {
    test::TestWorld tw;
    try {
        tw.load(nlohmann::json::parse(
            R"({"nodes": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
                          {"name": "B", "components": [{"type": "ThrowsInAwake"}]}]})"));
        ADD_FAILURE() << "the load went through";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("\"kdf\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(tw->root().childCount(), 0u);
    tw.step();
}
