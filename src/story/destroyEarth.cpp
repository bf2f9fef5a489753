/*
 * Switches on the look-at constraint found on its own node, and loads the start-up scene on
 * request.
 */
#include "story/destroyEarth.h"

#include "data/SceneIndex.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

void destroyEarth::start() {
    look = node().getComponent<LookAtConstraint>();
}

// Has no effect until start() has found the constraint, or when the node carries none.
void destroyEarth::startloking() {
    if (look) look->constraintActive = true;
}

void destroyEarth::mainMenu() {
    world().scenes().loadScene(SceneIndex::Startup);
}

void destroyEarth::reflect(Reflector<destroyEarth>& r) {
    r.state("look", &destroyEarth::look)
        .method("startloking", &destroyEarth::startloking)
        .method("mainMenu", &destroyEarth::mainMenu);
}

}  // namespace gloam
