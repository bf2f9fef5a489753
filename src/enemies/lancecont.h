#pragma once
// An ice lance: it flies 1/1.5 of a unit a frame along its right axis, sticks into the first solid thing its
// 1-unit ray meets (and is carried along with it), and 0.4 s of real time later shatters into mist and
// shards. It lives at most 4 s. What kills is the character's own contact with its "ice" tag.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class Template;

class lancecont : public Component {
  public:
    static constexpr float kStep = 1 / 1.5f;  // world units per frame
    static constexpr float kRay = 1;          // world units looked ahead
    static constexpr float kLifetime = 4;     // s of game time
    static constexpr float kStuck = 0.4f;     // s of real time between sticking and shattering

    bool move = true;                     // flying
    std::shared_ptr<Template> crash;      // the shatter
    std::shared_ptr<Template> mist;       // left where it shatters
    std::shared_ptr<Template> misttrail;  // trail spawned as it starts
    LayerMask ignore;                     // layers its ray passes through

    void start() override;
    void update() override;
    Routine destr();

    static void reflect(Reflector<lancecont>& r);
};

}  // namespace gloam
