#pragma once
// The witch's stage-2 fire ball: it flies a step that grows from 1/15 to 1/10 of a unit per frame over its
// 5 s of life and looks 1 unit ahead with three rays (up, and up tilted half a unit either way in depth).
// Each ray that hits acts by itself: it burns the character, bounces a fresh copy off a crate, turns the
// witch to her last stage, leaves a burst; the fire ball then vanishes at the end of the frame.
#include <array>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class Template;

class fireBall : public Component {
  public:
    static constexpr float kLifetime = 5;     // s of game time
    static constexpr float kRay = 1;          // world units of each ray
    static constexpr float kSlowest = 15;     // the step divisor at creation
    static constexpr float kFastest = 7;      // the divisor never falls below this
    static constexpr float kSideTilt = 0.5f;  // depth offset of the two side rays' directions

    LayerMask ignore;                     // layers the rays pass through
    std::shared_ptr<Template> fireblast;  // the burst left where the fire ball ends
    std::optional<RaycastHit> hit, hit1, hit2;
    float speed = kSlowest;  // divisor of the per-frame step; falls by the frame time towards 7
    // On a bounced copy: the body it bounced off. Its rays look back at that crate as it leaves, and seeing
    // it would bounce again every frame, each ray tripling the copies; the copy looks past it instead.
    Ref<Node> bouncedoff;

    void start() override;
    void update() override;

    static void reflect(Reflector<fireBall>& r);

  private:
    // One ray's hit; true when it hit anything.
    bool handle(const std::optional<RaycastHit>& h);
    void bounce(Node& crate);
    std::optional<RaycastHit> cast(const Vec3& from, const Vec3& direction) const;
};

}  // namespace gloam
