#pragma once
// Components and helpers shared by the animation and timeline tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/MaterialTarget.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/timeline/PlayableDirector.h"

namespace gloam::test {

// Receives animation events and signals; each call is noted with the clip time it arrived at.
struct AnimProbe : Component {
    float level = 0;  // a field that clips may key
    struct Call {
        std::string what;
        double clipTime;
    };
    std::vector<Call> calls;

    static void reflect(Reflector<AnimProbe>& r) {
        r.field("level", &AnimProbe::level)
            .method("hit", &AnimProbe::hit)
            .method("say", &AnimProbe::say)
            .method("ping", &AnimProbe::ping)
            .method("stopAnimator", &AnimProbe::stopAnimator)
            .method("dropController", &AnimProbe::dropController);
    }
    void hit(int v) { note("hit(" + std::to_string(v) + ")"); }
    void say(const std::string& s) { note("say(" + s + ")"); }
    void ping() { note("ping"); }
    // Disables this node's animator from inside one of its own events.
    void stopAnimator() {
        note("stopAnimator");
        if (auto* a = node().getComponent<Animator>()) a->setEnabled(false);
    }
    // Removes this node's animator's controller from inside one of its own events.
    void dropController() {
        note("dropController");
        if (auto* a = node().getComponent<Animator>()) a->setRuntimeAnimatorController(nullptr);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.what);
        return out;
    }
    int count(const std::string& what) const {
        int n = 0;
        for (auto& c : calls) n += c.what == what ? 1 : 0;
        return n;
    }

  private:
    void note(std::string what) {
        double t = world().time().time();
        if (auto* a = node().getComponent<Animator>())
            t = a->stateTime();
        else if (auto* an = node().getComponent<Animation>())
            t = an->time();
        calls.push_back({std::move(what), t});
    }
};

// Stands in for a renderer: the material that clips' material tracks write to.
struct ProbeRenderer : Component, MaterialTarget {
    Material material;
    Material* targetMaterial() override { return &material; }
};

inline void registerAnimProbes() {
    static const bool done = [] {
        Registry::instance().add<AnimProbe>("AnimProbe");
        Registry::instance().add<ProbeRenderer>("ProbeRenderer");
        return true;
    }();
    (void)done;
}

// Collects warnings and errors while alive.
class CapturedDiagnostics {
  public:
    CapturedDiagnostics() {
        previous_ = setDiagnosticHandler([this](Severity s, std::string_view m) {
            if (s != Severity::Info) messages.emplace_back(m);
        });
    }
    ~CapturedDiagnostics() { setDiagnosticHandler(previous_); }
    bool contains(const std::string& part) const {
        for (auto& m : messages)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> messages;

  private:
    DiagnosticHandler previous_;
};

}  // namespace gloam::test
