/*
 * Checks that a shake displaces the camera only while a frame is being drawn. A probe component on
 * the same node records the position at the end of each frame, while the test reads the position
 * between steps, when the offset must be gone. The shake is then followed to its end, or cut short
 * by disabling the component.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestWorld.h"
#include "engine/core/Node.h"
#include "player/CameraShaker.h"

using namespace gloam;

namespace {
// Reads the camera's position after each frame is drawn, before the shaker takes its offset off again.
class DrawnPosition : public Component {
  public:
    std::vector<Vec3> seen;
    void start() override { startRoutine(watch()); }
    Routine watch() {
        for (;;) {
            // Waiting comes before reading, so each entry is a position at the end of a frame; the
            // loop never finishes by itself.
            co_await endOfFrame();
            seen.push_back(node().position());
        }
    }
};
}  // namespace

TEST(CameraShaker, ShakesTheDrawnFrameOnlyAndEndsAfterItsFades) {
    test::TestWorld tw;
    tw.load(nlohmann::json::parse(R"({"version": 1, "nodes": [
      {"name": "Cam", "position": [10, 3, 5], "components": [{"type": "CameraShaker"}]}]})"));
    Node* cam = tw.find("/Cam");
    auto* probe = cam->addComponent<DrawnPosition>();
    // Lets the probe start its routine before the shake begins.
    tw.step();
    auto* shaker = cam->getComponent<CameraShaker>();
    shaker->ShakeOnce(1.6f, 2.8f, 0.5f, 0.8f);
    float maxOffset = 0;
    int frames = 0;
    // The cap of 200 frames turns a shake that never ends into a failed check instead of a hang.
    while (shaker->activeShakes() > 0 && frames < 200) {
        tw.step();
        ++frames;
        EXPECT_EQ(cam->position(), Vec3(10, 3, 5)) << "the offset is gone before the next frame's logic";
        maxOffset = std::max(maxOffset, glm::distance(probe->seen.back(), Vec3(10, 3, 5)));
    }
    EXPECT_GT(maxOffset, 0.01f) << "the drawn frames were shaken";
    // Each axis may move by 1.6 * 0.15 = 0.24, so the diagonal over three axes is about 0.416.
    EXPECT_LE(maxOffset, 1.6f * 0.15f * std::sqrt(3.0f) + 1e-4f);
    EXPECT_NEAR(frames, (0.5 + 0.8) * 60, 3) << "fade in plus fade out";
    EXPECT_NEAR(glm::angle(cam->rotation()), 0.0f, 1e-3f) << "and its turn";
}

TEST(CameraShaker, DisablingItMidShakePutsTheCameraBack) {
    test::TestWorld tw;
    tw.load(nlohmann::json::parse(R"({"version": 1, "nodes": [
      {"name": "Cam", "position": [0, 0, 0], "components": [{"type": "CameraShaker"}]}]})"));
    auto* shaker = tw.find("/Cam")->getComponent<CameraShaker>();
    // With no fade in and a one second fade out, the shake is still running when it is disabled
    // ten frames later.
    shaker->ShakeOnce(5, 10, 0, 1);
    tw.step(10);
    shaker->setEnabled(false);
    tw.step(10);
    EXPECT_EQ(tw.find("/Cam")->position(), Vec3(0.0f));
}
