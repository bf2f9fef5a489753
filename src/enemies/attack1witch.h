#pragma once
// The witch's stage-1 beam: each time it is switched on it waits a second, then looks 10 units along its
// origin's forward axis and burns the character it meets, once in its life. Its mesh (on the same node,
// authored as long as the ray reaches) is drawn only as far as the ray gets, so it is seen to stop at a
// crate.
#include <optional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class attack1witch : public Component {
  public:
    static constexpr float kReach = 10;  // world units of the beam's ray
    static constexpr float kArming = 1;  // s of game time from switching on to the first look

    Ref<Node> point;                // origin of the ray, which runs along its forward axis
    std::optional<RaycastHit> hit;  // the latest cast
    bool playerdead = false;        // the beam has burnt the character; never reset
    bool startattack = false;       // armed

    void onEnable() override;
    void update() override;
    Routine waitasec();

    static void reflect(Reflector<attack1witch>& r);

  private:
    // The beam's mesh cut to the length the ray reaches this frame.
    void fitMesh(const std::optional<RaycastHit>& cast);
    std::optional<std::pair<float, float>> authored_;  // the mesh's length and centre as the scene gives them
};

}  // namespace gloam
