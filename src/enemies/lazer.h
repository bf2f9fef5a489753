#pragma once
// A laser bolt: it flies 1 unit a frame along its right axis and bursts on the first trigger contact, leaving
// one explosion, or two where it meets the character.
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class Template;

class lazer : public Component {
  public:
    static constexpr float kStep = 1;  // world units per frame

    std::shared_ptr<Template> explosion;

    void update() override;
    void onTriggerEnter(Collider& other) override;

    static void reflect(Reflector<lazer>& r);
};

}  // namespace gloam
