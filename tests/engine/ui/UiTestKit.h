#pragma once
// Small canvases for the UI tests: nodes with rectangles and components written as JSON, and a component that
// records the pointer events it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiSystem.h"

namespace gloam::test {

using nlohmann::json;

// A RectTransform component. Anchors and pivot default to the centre.
inline json rectTransform(json pos, json size, json anchorMin = {0.5, 0.5}, json anchorMax = {0.5, 0.5},
                          json pivot = {0.5, 0.5}) {
    return {{"type", "RectTransform"}, {"anchorMin", anchorMin},  {"anchorMax", anchorMax},
            {"pivot", pivot},          {"anchoredPosition", pos}, {"sizeDelta", size}};
}

inline json uiNode(const std::string& name, std::vector<json> components, std::vector<json> children = {}) {
    json n = {{"name", name}, {"components", components}};
    if (!children.empty()) n["children"] = children;
    return n;
}

// One canvas named "Canvas" holding the children, laid out for 1280 x 720.
inline json canvasScene(std::vector<json> children, double match = 0.0, int sortOrder = 0) {
    json canvas = {{"type", "Canvas"},
                   {"referenceResolution", {1280, 720}},
                   {"matchWidthOrHeight", match},
                   {"sortOrder", sortOrder}};
    return {{"version", 1}, {"nodes", {uiNode("Canvas", {canvas}, children)}}};
}

// Records every pointer event of its node, in order: "down", "up", "click", "begin", "drag", "end".
struct PointerRecorder : Component, PointerHandler {
    std::vector<std::string> seen;
    std::vector<PointerEvent> events;
    bool threshold = true;

    void onPointerDown(const PointerEvent& e) override { note("down", e); }
    void onPointerUp(const PointerEvent& e) override { note("up", e); }
    void onPointerClick(const PointerEvent& e) override { note("click", e); }
    void onBeginDrag(const PointerEvent& e) override { note("begin", e); }
    void onDrag(const PointerEvent& e) override { note("drag", e); }
    void onEndDrag(const PointerEvent& e) override { note("end", e); }
    bool useDragThreshold() const override { return threshold; }
    std::string joined() const {
        std::string s;
        for (auto& x : seen) s += (s.empty() ? "" : " ") + x;
        return s;
    }

  private:
    void note(const char* what, const PointerEvent& e) {
        seen.push_back(what);
        events.push_back(e);
    }
};

inline UiSystem& uiOf(TestWorld& tw) {
    return *tw->system<UiSystem>();
}

}  // namespace gloam::test
