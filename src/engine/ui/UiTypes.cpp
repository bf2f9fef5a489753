/*
 * Adds the UI component types to the reflection registry, registers the verbs that let a replay
 * work the UI, and adds the UI system to a world. A verb is a pair of functions: one acts on a
 * world, the other checks the argument list and answers with an empty string or the reason for
 * refusing it. The acting half indexes its arguments and ignores the parse results, so it depends
 * on its check having accepted them first. Verbs look the UI system up when they run, so they can
 * be registered before a world has one.
 */
#include "engine/ui/UiTypes.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextureLoader.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WorldPin.h"

namespace gloam {

namespace {

// The whole string must be one decimal integer: "-1" passes, while "12x", "+3", an empty string or
// a value too large for the type is refused. A refused string may still have changed out, so use
// out only on true.
bool toPointerId(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// from_chars ignores the locale, so the decimal mark is a point everywhere. It also reads "inf"
// and "nan", which the isfinite test turns away before they can reach positions.
bool toFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

std::string checkPath(const std::string& verb, const std::vector<std::string>& a, size_t count,
                      const char* usage) {
    // The count comes first because the tests below read a[0]; callers pass a count of at least 1.
    if (a.size() != count) return verb + " needs " + usage;
    if (a[0].empty() || a[0][0] != '/')
        return verb + " needs an absolute node path such as /Canvas/Ok, got \"" + a[0] + "\"";
    return {};
}

// The node and UI system a verb acts on, or null after a warning naming the line's problem.
Node* target(World& world, const std::string& verb, const std::string& path, UiSystem*& ui) {
    // ui is filled before the node is looked up, so it can be set even when null is returned.
    // Callers go by the node: when that is non-null, ui is too.
    ui = world.system<UiSystem>();
    if (!ui) {
        logWarning("replay " + verb + " " + path + ": this world has no UI");
        return nullptr;
    }
    Node* n = world.find(path);
    if (!n) logWarning("replay " + verb + " " + path + ": no such node");
    return n;
}

void registerVerbs() {
    // Only the press happens at once; the release follows a frame later, so a script has to let a
    // frame pass before it relies on the click's effect.
    ScriptedInput::registerVerb(
        "click",
        [](World& world, const std::vector<std::string>& a) {
            UiSystem* ui = nullptr;
            if (Node* n = target(world, "click", a[0], ui)) ui->scriptClick(*n);
        },
        [](const std::vector<std::string>& a) { return checkPath("click", a, 1, "one node path"); });
    ScriptedInput::registerVerb(
        "drag",
        [](World& world, const std::vector<std::string>& a) {
            UiSystem* ui = nullptr;
            float dx = 0, dy = 0;
            toFloat(a[1], dx);
            toFloat(a[2], dy);
            if (Node* n = target(world, "drag", a[0], ui)) ui->scriptDrag(*n, {dx, dy});
        },
        [](const std::vector<std::string>& a) {
            std::string why = checkPath("drag", a, 3, "a node path and two distances (canvas units)");
            float v = 0;
            // The numbers are read only when checkPath found nothing wrong, which also guarantees
            // that a[1] and a[2] exist.
            if (why.empty() && (!toFloat(a[1], v) || !toFloat(a[2], v)))
                why = "drag needs two numbers after the path, got \"" + a[1] + "\" \"" + a[2] + "\"";
            return why;
        });
    ScriptedInput::registerVerb(
        "tap",
        [](World& world, const std::vector<std::string>& a) {
            float x = 0, y = 0;
            toFloat(a[0], x);
            toFloat(a[1], y);
            if (UiSystem* ui = world.system<UiSystem>())
                ui->scriptTap({x, y});
            else
                logWarning("replay tap: this world has no UI");
        },
        [](const std::vector<std::string>& a) -> std::string {
            float v = 0;
            // The size test must stay first: it stops the evaluation before a missing entry would
            // be indexed.
            if (a.size() != 2 || !toFloat(a[0], v) || !toFloat(a[1], v))
                return "tap needs two numbers, X and Y in screen pixels from the bottom-left";
            return {};
        });
    // A pointer as the window saw it (a recorded run): id -1 the mouse, 1 and up fingers; X and Y in the
    // frame's pixels from the bottom-left.
    ScriptedInput::registerVerb(
        "pointer",
        [](World& world, const std::vector<std::string>& a) {
            UiSystem* ui = world.system<UiSystem>();
            if (!ui) return;
            // Cancel comes alone, without id or position, so it has to return before a[1] to a[3]
            // are read.
            if (a[0] == "cancel") {
                ui->cancelPointers();
                return;
            }
            long long id = 0;
            toPointerId(a[1], id);
            Vec2 p(0.0f);
            toFloat(a[2], p.x);
            toFloat(a[3], p.y);
            // Down and up use the default button 0. For example "down 1 640 360" queues a press of
            // pointer 1 at (640, 360), which the UI handles at its next frameUpdate.
            if (a[0] == "down")
                ui->pointerDown(id, p);
            else if (a[0] == "up")
                ui->pointerUp(id, p);
            else
                ui->pointerMove(id, p);
        },
        [](const std::vector<std::string>& a) -> std::string {
            if (a.size() == 1 && a[0] == "cancel") return {};
            long long id = 0;
            float v = 0;
            if (a.size() != 4 || (a[0] != "down" && a[0] != "move" && a[0] != "up") ||
                !toPointerId(a[1], id) || !toFloat(a[2], v) || !toFloat(a[3], v))
                return "pointer needs down, move or up, an id and X Y in frame pixels (or: pointer cancel)";
            return {};
        });
    // The value is held until another joystick verb changes it, so a replay ends the push with
    // "joystick 0 0".
    ScriptedInput::registerVerb(
        "joystick",
        [](World& world, const std::vector<std::string>& a) {
            float x = 0, y = 0;
            toFloat(a[0], x);
            toFloat(a[1], y);
            if (UiSystem* ui = world.system<UiSystem>())
                ui->scriptJoystick({x, y});
            else
                logWarning("replay joystick: this world has no UI");
        },
        [](const std::vector<std::string>& a) -> std::string {
            float x = 0, y = 0;
            if (a.size() != 2 || !toFloat(a[0], x) || !toFloat(a[1], y))
                return "joystick needs two numbers, X and Y in -1..1";
            // Each axis is limited on its own, so the corner (1, 1) is accepted although its
            // length is above 1.
            if (std::abs(x) > 1 || std::abs(y) > 1) return "joystick values lie in -1..1";
            return {};
        });
}

}  // namespace

void registerUiTypes() {
    Registry& r = Registry::instance();
    r.add<Canvas>("Canvas");
    r.add<RectTransform>("RectTransform");
    r.add<Image>("Image");
    r.add<RawImage>("RawImage");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Toggle>("Toggle");
    r.add<Slider>("Slider");
    r.add<Dropdown>("Dropdown");
    r.add<Joystick>("Joystick");
    r.add<EventTrigger>("EventTrigger");
    r.add<WorldPin>("WorldPin");
    registerVerbs();
    registerTextureLoader();
}

// The size in options only bridges the time until a renderer or display reports its own.
UiSystem& installUi(World& world, const UiOptions& options) {
    return world.addSystem<UiSystem>(world, options.width, options.height);
}

}  // namespace gloam
