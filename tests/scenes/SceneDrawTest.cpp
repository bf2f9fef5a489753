// Every scene in the build list, as it ships, drawn for its opening frames. The scene tests follow what
// happens without drawing; this is where each scene's own content goes through the renderer and the UI
// painter (under the sanitizers too), so a scene whose data the drawing cannot take shows up here.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/GameSettings.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace gloam::test {
namespace {

struct BuiltScene {
    int index = 0;
    std::string name;
    friend void PrintTo(const BuiltScene& s, std::ostream* os) { *os << s.index << " " << s.name; }
};

// Read when the tests are listed, so a scene added to the build list gets its own case.
std::vector<BuiltScene> builtScenes() {
    std::vector<BuiltScene> out;
    std::ifstream in(Assets::defaultRoot() / "build.json");
    const nlohmann::json build = nlohmann::json::parse(in, nullptr, false);
    if (!build.is_object() || !build.contains("scenes")) return {{-1, "unreadable build list"}};
    for (const auto& s : build["scenes"]) out.push_back({s.value("index", -1), s.value("name", "")});
    return out;
}

std::string caseName(const ::testing::TestParamInfo<BuiltScene>& p) {
    std::string name = "Scene" + std::to_string(p.param.index) + "_";
    for (const char c : p.param.name)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

class SceneDraw : public ::testing::TestWithParam<BuiltScene> {};

}  // namespace

TEST_P(SceneDraw, ItsOpeningFramesDrawWithoutAnError) {
    const BuiltScene& scene = GetParam();
    ASSERT_GE(scene.index, 0) << scene.name;
    StoreSandbox stores;
    TestWorld tw;
    GameSettings::load(Assets::defaultRoot()).apply(tw.world());
    tw->scenes().loadBuildList();
    // Fresh data warns (no saved layouts yet), as a first run does; an error is a fault.
    std::vector<std::string> errors;
    const DiagnosticHandler previous = setDiagnosticHandler([&](Severity s, std::string_view m) {
        if (s == Severity::Error) errors.emplace_back(m);
    });
    tw->scenes().loadSceneNow(scene.index);
    tw.step(30);
    setDiagnosticHandler(previous);
    EXPECT_EQ(tw->scenes().activeSceneIndex(), scene.index) << "nothing in the first half second leaves it";
    EXPECT_GE(tw->system<RenderSystem>()->lastFrame().cameras, 1u) << "a camera drew the frame";
    for (const std::string& m : errors) ADD_FAILURE() << m;
}

INSTANTIATE_TEST_SUITE_P(Built, SceneDraw, ::testing::ValuesIn(builtScenes()), caseName);

}  // namespace gloam::test
