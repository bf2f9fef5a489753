/*
 * Makes the animation components known by type name and teaches the asset store to build clips,
 * controllers and timelines from JSON. Each loader parses the file, then sets the asset's name to
 * the one it was loaded by, which replaces a name given inside a clip's JSON.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/core/World.h"
#include "engine/timeline/PlayableDirector.h"

namespace gloam {

void registerAnimTypes() {
    Registry& r = Registry::instance();
    r.add<Animator>("Animator");
    r.add<Animation>("Animation");
    r.add<PlayableDirector>("PlayableDirector");
    r.add<LookAtConstraint>("LookAtConstraint");

    Assets::registerLoader<AnimationClip>([](Assets& a, const std::string& name) {
        auto clip = AnimationClip::fromJson(a.json(name), a.pathOf(name).string());
        clip->name = name;
        return clip;
    });
    Assets::registerLoader<AnimatorController>([](Assets& a, const std::string& name) {
        auto c = AnimatorController::fromJson(a.json(name), a.pathOf(name).string(), &a);
        c->name = name;
        return c;
    });
    Assets::registerLoader<TimelineAsset>([](Assets& a, const std::string& name) {
        auto t = TimelineAsset::fromJson(a.json(name), a.pathOf(name).string(), &a);
        t->name = name;
        return t;
    });
}

void installAnimation(World& world) {
    // The test keeps a second call from adding a second system, which would advance the same
    // components twice per frame.
    if (!world.system<AnimationSystem>()) world.addSystem<AnimationSystem>();
}

}  // namespace gloam
