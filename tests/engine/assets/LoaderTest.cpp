/*
 * Loads scenes and templates from JSON and checks both what is built and how bad data is refused.
 * A local component with one field for each kind of value stands in for game code, and is
 * registered by name so that scene text can use it. Most failure tests go through a table of scene
 * text and expected message, because the wording, with its file, node and field, is part of what
 * is promised. A load that fails must leave the world's root empty. The later tests cover input
 * that is nested too deep, refers to itself or is too long for the file system.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestWorld.h"
#include "engine/assets/Template.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/Json.h"

using namespace gloam;

namespace {
// A plain record and not a component. It is used as a nested field of Probe and also on its own,
// to convert to JSON and back.
struct Stats {
    int hp = 0;
    float speed = 0;
    static void reflect(Reflector<Stats>& r) { r.field("hp", &Stats::hp).field("speed", &Stats::speed); }
};

// The component that the scenes fill in. Its fields cover numbers, text, vectors, colours, masks,
// records, reference lists, call lists and templates, so one node can exercise the lot.
struct Probe : Component {
    int count = 0;
    float ratio = 0;
    std::string label;
    Vec3 offset{0};
    Color tint;
    LayerMask mask;
    Stats stats;
    std::vector<Ref<Node>> targets;
    Ref<Probe> peer;
    EventList onFire;
    std::shared_ptr<Template> spawn;
    // Not named in reflect, so data cannot set it. The -1 means that no call has arrived, which
    // keeps it apart from an argument of 0.
    int received = -1;
    int runtimeOnly = 0;

    // The names given here are the keys the scene text must use. A field registered with state is
    // known by name but refused in data, which gives it a message of its own instead of "unknown
    // field".
    static void reflect(Reflector<Probe>& r) {
        r.field("count", &Probe::count)
            .field("ratio", &Probe::ratio)
            .field("label", &Probe::label)
            .field("offset", &Probe::offset)
            .field("tint", &Probe::tint)
            .field("mask", &Probe::mask)
            .field("stats", &Probe::stats)
            .field("targets", &Probe::targets)
            .field("peer", &Probe::peer)
            .field("onFire", &Probe::onFire)
            .field("spawn", &Probe::spawn)
            .state("runtimeOnly", &Probe::runtimeOnly)
            .method("receive", &Probe::receive)
            .method("ping", &Probe::ping);
    }
    void receive(int v) { received = v; }
    void ping() { received = 1000; }
};

// The initialiser runs as the program starts, so both names are registered before a test loads a
// scene that uses them.
const bool kLoaderTypesRegistered = [] {
    Registry::instance().add<Probe>("Probe");
    Registry::instance().add<Stats>("Stats");
    return true;
}();

// Loads the text into a world of its own and returns the error, or "(loaded)" when there was none,
// so a wrongly accepted scene shows up in the comparison. Exceptions of other types pass through
// and fail the test. The name "bad" appears in messages as "<bad>".
std::string loadError(const std::string& sceneText) {
    test::TestWorld tw;
    try {
        tw.load(nlohmann::json::parse(sceneText), "bad");
    } catch (const LoadError& e) {
        return e.what();
    }
    return "(loaded)";
}
}  // namespace

TEST(Loader, ReadsEveryFieldKindAndResolvesReferences) {
    (void)kLoaderTypesRegistered;
    test::TestWorld tw;
    // Inside a template "/" means the template's own root, so "/Inner:Probe" will point at the
    // Inner of whichever instance is built.
    tw->assets().putJson("templates/thing", nlohmann::json::parse(R"({"version": 1, "node": {"name": "Thing",
        "components": [{"type": "Probe", "label": "from-template", "peer": "/Inner:Probe"}],
        "children": [{"name": "Inner", "components": [{"type": "Probe", "count": 9}]}]}})"));
    tw.load(nlohmann::json::parse(R"({"version": 1, "nodes": [
      {"name": "A", "layer": "Ignore Raycast", "position": [1, 2, 3], "euler": [0, 180, 0],
       "components": [{"type": "Probe", "count": 3, "ratio": 0.5, "label": "hi", "offset": [1, 2, 3],
         "tint": "#ff000080", "mask": ["Default", "UI"], "stats": {"hp": 7, "speed": 1.5},
         "targets": ["/B", "/B/C"], "peer": "/B:Probe", "spawn": "templates/thing",
         "onFire": [{"target": "/B:Probe", "method": "receive", "arg": 42}, {"target": "/B", "method": "setActive", "arg": false}]}]},
      {"name": "B", "components": [{"type": "Probe"}], "children": [{"name": "C"}]},
      {"name": "T", "template": "templates/thing", "position": [0, 5, 0],
       "components": [{"type": "Probe", "count": 11}], "overrides": {"Inner": {"active": false}}}]})"));
    Probe* a = tw.find("/A")->getComponent<Probe>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count, 3);
    EXPECT_FLOAT_EQ(a->ratio, 0.5f);
    EXPECT_EQ(a->label, "hi");
    // The last two hex digits are alpha: 80 is 128 out of 255, about 0.502.
    EXPECT_NEAR(a->tint.a, 128 / 255.0f, 1e-6);
    // Layer names turn into bits by their index: Default is 0 and UI is 5, which gives 1 + 32 =
    // 33.
    EXPECT_EQ(a->mask.bits, (1u << 0) | (1u << 5));
    EXPECT_EQ(a->stats.hp, 7);
    ASSERT_EQ(a->targets.size(), 2u);
    EXPECT_EQ(a->targets[1]->path(), "/B/C");
    EXPECT_EQ(tw.find("/A")->layer(), 2);
    EXPECT_EQ(a->peer.get(), tw.find("/B")->getComponent<Probe>());
    ASSERT_TRUE(a->spawn);

    // The instance keeps the template's own references and takes the scene's overrides.
    Node* t = tw.find("/T");
    Probe* tp = t->getComponent<Probe>();
    // The scene's Probe entry is merged into the one from the template and does not add a second.
    // The count is the scene's, while the label it leaves out stays as the template set it.
    EXPECT_EQ(tp->count, 11);
    EXPECT_EQ(tp->label, "from-template");
    EXPECT_EQ(tp->peer.get(), tw.find("/T/Inner")->getComponent<Probe>());
    EXPECT_FALSE(tw.find("/T/Inner")->activeSelf());
    EXPECT_FLOAT_EQ(t->position().y, 5.0f);

    // The calls run in list order on the same target: B receives 42 and is then switched off, so
    // both effects can be checked afterwards.
    a->onFire.invoke();
    EXPECT_EQ(tw.find("/B")->getComponent<Probe>()->received, 42);
    EXPECT_FALSE(tw.find("/B")->activeSelf());

    // Spawning at run time: awake at once, under the given parent, at the given world pose.
    Node* spawned = tw->instantiate(*a->spawn, Vec3(0, 0, 10), eulerToQuat({0, 180, 0}), tw.find("/A"));
    EXPECT_EQ(spawned->parent(), tw.find("/A"));
    EXPECT_NEAR(spawned->position().z, 10.0f, 1e-5);
    EXPECT_NEAR(spawned->forward().z, -1.0f, 1e-5) << "the rotation asked for is in world space";
    EXPECT_NEAR(spawned->localEulerAngles().y, 0.0f, 1e-3);
    // The copy's reference leads to the Inner beneath the copy, not to the one of the earlier
    // instance T.
    EXPECT_EQ(spawned->getComponent<Probe>()->peer.get(), spawned->find("Inner")->getComponent<Probe>());
}

TEST(Loader, BadDataStopsTheLoadWithOneMessageNamingFileNodeAndField) {
    // Where the expected text starts with "<bad>", file, node and field are checked as well. The
    // shorter ones check just the reason.
    struct Case {
        const char* scene;
        // In the last entry both nodes named "B" lead back to A through "..", so the result would
        // be the same. It is still refused, because the step through "B" has two answers.
        const char* expected;
    } cases[] = {
        {R"({"nodes": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "<bad>: /A: field 'components': unknown component \"Nope\""},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "cnt": 1}]}]})",
         "<bad>: /A: field 'Probe.cnt': unknown field \"cnt\" of Probe"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "count": "3"}]}]})",
         "<bad>: /A: field 'Probe.count': expected an integer, got a string"},
        {R"({"nodes": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "peer": "/Missing"}]}]}]})",
         "<bad>: /A/B: field 'Probe.peer': reference \"/Missing\": no node \"Missing\" under /"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "peer": "/A:Nope"}]}]})",
         "no component Nope on /A"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "stats": {"hp": 1, "mana": 2}}]}]})",
         "field 'Probe.stats': unknown field \"mana\" of Stats"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "onFire": [{"target": "/A:Probe", "method": "fly"}]}]}]})",
         "Probe has no operation \"fly\""},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "onFire": [{"target": "/A:Probe", "method": "receive", "arg": "x"}]}]}]})",
         "Probe.receive takes an int, the data gives a string"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "runtimeOnly": 1}]}]})",
         "is run-time state, not data"},
        {R"({"nodes": [{"name": "A", "colour": 1}]})", "<bad>: /A: unknown node key \"colour\""},
        {R"({"nodes": [{"name": "A", "layer": "Nowhere"}]})", "unknown layer \"Nowhere\""},
        {R"({"nodes": [{"name": "A", "template": "templates/none"}]})", "no such asset file"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "spawn": "templates/none"}]}]})",
         "field 'Probe.spawn'"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "offset": [1, 2]}]}]})",
         "expected a list of 3 numbers"},
        {R"({"nodes": [{"nom": "A"}]})", "every node needs a \"name\" string"},
        {R"({"version": 2, "nodes": []})", "unsupported scene version 2"},
        {R"({"nodes": [{"name": "A", "children": [{"name": "B"}, {"name": "B"}], "components": [{"type": "Probe", "peer": "/A/B/..:Probe"}]}]})",
         "<bad>: /A: field 'Probe.peer': reference \"/A/B/..\" is ambiguous: 2 nodes named \"B\" under /A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string message = loadError(c.scene);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

TEST(Loader, NumbersOutsideTheRangeOfTheirKindStopTheLoadNamingNodeAndField) {
    // Two ranges are covered: -1000000..1000000 for ordinary floats and vectors, and 0..16 for
    // colour parts. Some values are too large for a float, such as 5e298 and 4e38, while 3e38
    // would fit and must still be refused. The whole number in the tint is 2 to the power of 64,
    // one more than an unsigned 64-bit integer holds, so it arrives as a floating-point value.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "ratio": 5e298}]}]})",
         "/A: field 'Probe.ratio': the number 5e+298 is outside -1000000..1000000, the range of positions"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "offset": [0, -1.1e308, 0]}]}]})",
         "/A: field 'Probe.offset': the number -1.1e+308 is outside"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "tint": [18446744073709551616, 0, 0]}]}]})",
         "field 'Probe.tint': the number 1.8446744073709552e+19 is outside 0..16, the range of colour "
         "components"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "tint": [-0.5, 0, 0, 1]}]}]})",
         "the range of colour components"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "stats": {"speed": 3e38}}]}]})",
         "field 'Probe.stats"},
        {R"({"nodes": [{"name": "A", "position": [1e7, 0, 0]}]})", "/A"},
        {R"({"nodes": [{"name": "A", "children": [{"name": "B", "euler": [0, 4e38, 0]}]}]})", "/A/B"},
        {R"({"nodes": [{"name": "A", "scale": [1, 1, -2e6]}]})", "/A"},
    };
    for (const auto& [scene, expected] : cases) {
        SCOPED_TRACE(scene);
        const std::string message = loadError(scene);
        EXPECT_NE(message.find(expected), std::string::npos) << message;
        // Needed beside the first check because some entries expect no more than a node path,
        // which an unrelated error could contain too.
        EXPECT_NE(message.find("is outside"), std::string::npos) << message;
    }
    // The edges of each range load.
    EXPECT_EQ(
        loadError(R"({"nodes": [{"name": "A", "position": [-1e6, 1e6, 0], "components": [{"type": "Probe",
        "ratio": -1e6, "tint": [0, 1, 16, 1]}]}]})"),
        "(loaded)");
}

TEST(Loader, AFailedLoadLeavesNoHalfBuiltNodes) {
    test::TestWorld tw;
    // Node A is valid and comes before the faulty B, so a loader that attached nodes as it went
    // would leave A behind.
    EXPECT_THROW(tw.load(nlohmann::json::parse(
                     R"({"nodes": [{"name": "A"}, {"name": "B", "components": [{"type": "Nope"}]}]})")),
                 LoadError);
    EXPECT_EQ(tw->root().childCount(), 0u);
    // A frame after the failure shows that nothing left from the abandoned load disturbs the
    // running world.
    tw.step();
}

TEST(Loader, RecordsRoundTripThroughJson) {
    Stats s{12, 0.1f};
    Stats back;
    // Exact equality holds for 0.1f, because a float widened to the double that JSON stores comes
    // back unchanged.
    fromJson(toJson(s), back);
    EXPECT_EQ(back.hp, 12);
    EXPECT_EQ(back.speed, 0.1f);
    // A bool is refused for an int field, although C++ itself would convert true to 1.
    EXPECT_THROW(fromJson(nlohmann::json::parse(R"({"hp": true})"), back), LoadError);
}

TEST(Loader, AFieldGivenTwiceForOneObjectIsALoadError) {
    (void)kLoaderTypesRegistered;
    // JSON cannot catch these repeats by itself, since the keys differ or stand in separate
    // objects. "Inner" and "Inner/" are two keys that lead to one child, and the empty path means
    // the instance itself.
    struct Case {
        const char* name;
        const char* node;
        const char* expected;
    } cases[] = {
        // Both entries reach the instance's one Probe; the second list would free what the first one's
        // references are waiting to be written into.
        {"two entries of one type on an instance",
         R"({"name": "T", "template": "templates/pair", "components": [
                {"type": "Probe", "targets": ["/T"]}, {"type": "Probe", "targets": ["/T", "/T/Inner"]}]})",
         "<bad>: /T: field 'Probe.targets': \"targets\" is given twice for this node"},
        {"override paths that reach one child twice",
         R"({"name": "T", "template": "templates/pair", "overrides": {
                "Inner": {"components": [{"type": "Probe", "targets": ["/T"]}]},
                "Inner/": {"components": [{"type": "Probe", "targets": ["/T"]}]}}})",
         "\"targets\" is given twice for this node"},
        {"a node key given by the node and by an override of itself",
         R"({"name": "T", "template": "templates/pair", "position": [1, 0, 0], "overrides": {
                "": {"position": [2, 0, 0]}}})",
         "field 'position': \"position\" is given twice for this node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so the check for an empty root says something about this load
        // alone.
        test::TestWorld tw;
        tw->assets().putJson("templates/pair",
                             nlohmann::json::parse(R"({"version": 1, "node": {"name": "Pair",
            "components": [{"type": "Probe", "targets": ["/Inner"]}],
            "children": [{"name": "Inner", "components": [{"type": "Probe", "label": "inner"}]}]}})"));
        std::string message = "(loaded)";
        try {
            // The first literal is made a std::string because two plain literals cannot be joined
            // with +. The result wraps the one node in a scene.
            tw.load(nlohmann::json::parse(std::string(R"({"nodes": [)") + c.node + "]}"), "bad");
        } catch (const LoadError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_EQ(tw->root().childCount(), 0u);
    }
}

// Each of these once recursed until the stack ran out.
TEST(Loader, ATemplateThatSpawnsItselfOrATreeNestedTooDeepIsALoadError) {
    (void)kLoaderTypesRegistered;
    // Puts a leaf inside `depth` further nodes, so the tree is depth + 1 levels deep: nested(99)
    // gives exactly the 100 allowed and nested(150) gives 151. array() is spelled out because
    // braces around a single JSON value may copy the value instead of making a list of one.
    auto nested = [](int depth) {
        nlohmann::json node = {{"name", "Leaf"}};
        for (int i = 0; i < depth; ++i) node = {{"name", "N"}, {"children", nlohmann::json::array({node})}};
        return nlohmann::json{{"nodes", nlohmann::json::array({node})}};
    };
    // The cases that must load matter as much as the failures. "templates/leaf" is used twice in
    // the scene and twice more inside the holder, so a check that refused a template it had met
    // before would be too strict; what counts is a template that turns up within its own chain.
    struct Case {
        const char* name;
        nlohmann::json scene;
        const char* expected;  // null: it loads
    } cases[] = {
        {"a template in itself",
         nlohmann::json::parse(R"({"nodes": [{"name": "S", "template": "templates/self"}]})"),
         "field 'template': template \"templates/self\" spawns itself: \"templates/self\" -> "
         "\"templates/self\""},
        {"two templates in each other",
         nlohmann::json::parse(R"({"nodes": [{"name": "P", "template": "templates/ping"}]})"),
         "template \"templates/ping\" spawns itself: \"templates/ping\" -> \"templates/pong\" -> "
         "\"templates/ping\""},
        {"one template twice side by side and inside another",
         nlohmann::json::parse(R"({"nodes": [{"name": "A", "template": "templates/leaf"},
            {"name": "B", "template": "templates/leaf"}, {"name": "C", "template": "templates/holder"}]})"),
         nullptr},
        {"nodes nested too deep", nested(150), "nodes nested more than 100 deep"},
        {"nodes nested as deep as allowed", nested(99), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld tw;
        // Stores a node as a template under the given name. The whole set is stored for each case
        // before the load, so templates can refer to ones that are put in later.
        auto put = [&](const char* name, const char* node) {
            tw->assets().putJson(name, nlohmann::json{{"version", 1}, {"node", nlohmann::json::parse(node)}});
        };
        put("templates/self",
            R"({"name": "Self", "children": [{"name": "Again", "template": "templates/self"}]})");
        put("templates/ping",
            R"({"name": "Ping", "children": [{"name": "Pong", "template": "templates/pong"}]})");
        put("templates/pong",
            R"({"name": "Pong", "children": [{"name": "Ping", "template": "templates/ping"}]})");
        put("templates/leaf", R"({"name": "Leaf"})");
        put("templates/holder",
            R"({"name": "Holder", "children": [{"name": "L1", "template": "templates/leaf"},
            {"name": "L2", "template": "templates/leaf"}]})");
        std::string message = "(loaded)";
        try {
            tw.load(c.scene, "bad");
        } catch (const LoadError& e) {
            message = e.what();
        }
        // Failing cases must also leave no nodes behind. For the others the full text is compared,
        // so an unexpected error is printed when the check fails.
        if (c.expected) {
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
            EXPECT_EQ(tw->root().childCount(), 0u);
        } else {
            EXPECT_EQ(message, "(loaded)");
        }
    }
}

// A name longer than the system takes for a path made the file check throw past the loader.
TEST(Loader, AnAssetNameTooLongForAPathIsALoadErrorNamingTheField) {
    // 5000 characters exceed the usual limits of 255 for one file name and 4096 for a whole path
    // on Linux, so even asking whether the file exists is an error there.
    const std::string name = std::string(5000, 'x');
    // A template, a texture, a video clip and an audio clip are each tried. The texture appears
    // with and without an extension, so both forms of the name are covered.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"name": "A", "template": "templates/)" + name + R"("})", "/A: field 'template'"},
        {R"({"name": "A", "components": [{"type": "Image", "texture": ")" + name + R"("}]})",
         "/A: field 'Image.texture'"},
        {R"({"name": "A", "components": [{"type": "Image", "texture": ")" + name + R"(.png"}]})",
         "/A: field 'Image.texture'"},
        {R"({"name": "A", "components": [{"type": "VideoPlayer", "clip": ")" + name + R"("}]})",
         "/A: field 'VideoPlayer.clip'"},
        {R"({"name": "A", "components": [{"type": "AudioSource", "clip": ")" + name + R"("}]})",
         "/A: field 'AudioSource.clip'"},
    };
    for (const auto& [node, expected] : cases) {
        // The trace shows the expected text and not the node, whose 5000 characters would swamp
        // the output. The failure message is cut to 300 for the same reason.
        SCOPED_TRACE(expected);
        const std::string message = loadError(R"({"nodes": [)" + node + "]}");
        EXPECT_NE(message.find(expected), std::string::npos) << message.substr(0, 300);
    }
}

// Read in, such a file loaded; the first copy of its tree then recursed until the stack ran out.
TEST(Loader, AFileNestedDeeperThanTheLimitIsRefusedAsItIsRead) {
    // Declared before the world, so it is destroyed after it and the directory outlives the assets
    // read from it.
    test::TempDir root;
    std::filesystem::create_directories(root / "templates");
    // Far above the limit of 256, and enough to exhaust the stack of code that recurses once per
    // level.
    const int depth = 200000;
    {
        // A real file is written because the limit applies while text is being read, whereas
        // putJson takes JSON that is already parsed. The inner block closes the stream, so the
        // content is on disk before the load opens it.
        std::ofstream out(root / "templates/deep.json");
        // The brackets sit under a "comment" key, away from the child nodes, so it is the nesting
        // of the JSON that is tested and not the separate limit on the depth of the node tree.
        out << R"({"version": 1, "node": {"name": "Deep", "comment": )" << std::string(depth, '[')
            << std::string(depth, ']') << "}}";
    }
    // This world reads its assets from the temporary directory, where "templates/deep" finds the
    // file just written.
    test::TestWorld tw(root.path());
    std::string message = "(loaded)";
    try {
        tw.load(nlohmann::json::parse(R"({"nodes": [{"name": "A", "template": "templates/deep"}]})"), "bad");
    } catch (const LoadError& e) {
        message = e.what();
    }
    // The message is checked in two parts, the node and field first and the file with its reason
    // second, so what stands between them is left open.
    EXPECT_NE(message.find("/A: field 'template': "), std::string::npos) << message;
    EXPECT_NE(message.find("deep.json: nested more than 256 deep"), std::string::npos) << message;
}
