#pragma once
// Small scenes for the renderer tests: a camera looking along -x from (10, 0, 0) and whatever the test adds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"

namespace gloam::test {

inline nlohmann::json cameraNode(bool ortho = true, nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json cam = {{"type", "Camera"},  {"orthographic", ortho},      {"orthographicSize", 5},
                          {"fieldOfView", 60}, {"clearFlags", "SolidColor"}, {"backgroundColor", {0, 0, 0}}};
    for (auto& [k, v] : extra.items()) cam[k] = v;
    return {{"name", "Cam"},
            {"tag", "MainCamera"},
            {"position", {10, 0, 0}},
            {"euler", {0, -90, 0}},
            {"components", {cam}}};
}

inline nlohmann::json boxNode(const std::string& name, nlohmann::json position, const std::string& material,
                              nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json r = {{"type", "MeshRenderer"}, {"mesh", "Box"}, {"material", material}};
    for (auto& [k, v] : extra.items()) r[k] = v;
    return {{"name", name}, {"position", position}, {"components", {r}}};
}

inline nlohmann::json scene(std::vector<nlohmann::json> nodes) {
    return {{"version", 1}, {"nodes", nodes}};
}

class RenderFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Unlit flat colours make pixel checks exact; "lit" is shaded by the scene's lights.
        tw.world().assets().putJson("materials/test_red", {{"color", {1, 0, 0}}, {"unlit", true}});
        tw.world().assets().putJson("materials/test_white", {{"color", {1, 1, 1}}, {"unlit", true}});
        tw.world().assets().putJson(
            "materials/test_body", {{"color", {0.2, 0.8, 0.2}}, {"unlit", true}, {"floats", {{"value", 0}}}});
        tw.world().assets().putJson("materials/test_lit", {{"color", {0.8, 0.8, 0.8}}});
    }
    RenderSystem& rs() { return *tw->system<RenderSystem>(); }
    Display& display() { return *rs().display(); }
    // 0x00RRGGBB at (x, y) from the top-left of the last frame.
    uint32_t pixel(int x, int y) {
        const auto px = display().readPixels();
        return px[static_cast<size_t>(y) * display().width() + x];
    }
    // Pixels of exactly this colour in the frame.
    int count(uint32_t rgb) {
        int n = 0;
        for (uint32_t p : display().readPixels()) n += p == rgb;
        return n;
    }
    TestWorld tw;
};

inline int red(uint32_t p) {
    return (p >> 16) & 0xFF;
}
inline int green(uint32_t p) {
    return (p >> 8) & 0xFF;
}
inline int blue(uint32_t p) {
    return p & 0xFF;
}

}  // namespace gloam::test
