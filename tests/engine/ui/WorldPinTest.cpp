// A UI element pinned to a world point sits where the main camera shows that point, frame after frame, as
// the camera and the point move.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTestKit.h"
#include "engine/ui/RectTransform.h"

namespace gloam::test {
namespace {

nlohmann::json pinnedScene() {
    std::vector<nlohmann::json> nodes;
    nodes.push_back(cameraNode());
    nodes.push_back({{"name", "Post"}, {"position", {0, 1, 3}}});
    nodes.push_back(
        nlohmann::json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Cap", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [80, 30]},
            {"type": "Image"}, {"type": "WorldPin", "target": "/Post", "offset": [0, 0.5, 0]}]},
        {"name": "Loose", "components": [
            {"type": "RectTransform", "anchoredPosition": [12, 34]}, {"type": "Image"}, {"type": "WorldPin"}]}]})"));
    return scene(nodes);
}

TEST(WorldPin, KeepsTheElementOverItsTargetAsTheCameraAndTheTargetMove) {
    TestWorld w;
    w.load(pinnedScene());
    Node* cam = w.find("/Cam");
    Node* post = w.find("/Post");
    auto* cap = w.find("/Canvas/Cap")->getComponent<RectTransform>();
    const Camera* camera = cam->getComponent<Camera>();

    struct Move {
        const char* what;
        Vec3 camera, post;
    };
    const Move moves[] = {{"at rest", {10, 0, 0}, {0, 1, 3}},
                          {"camera to the right", {10, 0, 6}, {0, 1, 3}},
                          {"camera up, target left", {10, 2, 6}, {0, 1, -1}}};
    for (const Move& m : moves) {
        cam->setPosition(m.camera);
        post->setPosition(m.post);
        w.step();
        const Vec3 expected = camera->worldToScreenPoint(m.post + Vec3(0, 0.5f, 0));
        EXPECT_NEAR(cap->screenPosition().x, expected.x, 0.5f) << m.what;
        EXPECT_NEAR(cap->screenPosition().y, expected.y, 0.5f) << m.what;
    }

    // Without a target the element keeps the place it was laid out in.
    auto* loose = w.find("/Canvas/Loose")->getComponent<RectTransform>();
    EXPECT_EQ(loose->anchoredPosition, Vec2(12, 34));
}

}  // namespace
}  // namespace gloam::test
