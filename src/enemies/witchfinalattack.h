#pragma once
// The projectile a reflecting crate sends back at the witch: `reshoot` aims and enables it; it then flies and
// strikes as the witch's own stage-3 projectile does (its explosion's blast is what kills her).
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class Template;

class witchfinalattack : public Component {
  public:
    std::shared_ptr<Template> explosion;
    std::optional<RaycastHit> hit;

    void update() override;

    static void reflect(Reflector<witchfinalattack>& r);
};

}  // namespace gloam
