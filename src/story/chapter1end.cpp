/*
 * Plays out the two answers to the choice, each as an immediate change followed by a timed
 * routine. After yes(), lessgooo() raises the moved flag, and update() acts on it every frame
 * until the next scene is loaded. After no(), the dialogue box is opened again and lessgo() polls
 * it until it is inactive. Both answers stop the camera follow and hide the choice panel.
 */
#include "story/chapter1end.h"

#include "data/SceneIndex.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "player/CameraControl.h"
#include "player/PlayerController.h"
#include "story/dialoguesystem.h"

namespace gloam {

namespace {
void disableFollow(Node* n) {
    if (!n) return;
    if (auto* follow = n->getComponent<CameraControl>()) follow->setEnabled(false);
}
}  // namespace

void chapter1end::awake() {
    bigd = bigdevil;
}

void chapter1end::update() {
    // A step per rendered frame, not per second: at 60 frames a second the giant climbs 180 units.
    if (moved && bigd) bigd->setPosition(bigd->position() + bigd->up());
}

void chapter1end::dican(bool flag) {
    if (maincanvas) maincanvas->setActive(flag);
}

void chapter1end::yes() {
    logEvent("choice", "yes");
    if (flash) flash->setActive(true);
    // The giant is placed before it is switched on, so it first appears where the character
    // stands.
    if (bigdevil) {
        if (devil) bigdevil->setPosition(devil->position());
        bigdevil->setActive(true);
    }
    if (choices) choices->setActive(false);
    if (dialoguesys) disableFollow(&dialoguesys->node());
    if (devil) devil->setActive(false);
    startRoutine(lessgooo());
}

Routine chapter1end::lessgooo() {
    co_await seconds(5.0f);
    moved = true;
    co_await seconds(3.0f);
    SceneManager& scenes = world().scenes();
    // Loads the scene after this one by index, 8 s after the answer (5 + 3), so the order of the
    // scene list matters here.
    scenes.loadScene(scenes.activeSceneIndex() + 1);
}

void chapter1end::no() {
    logEvent("choice", "no");
    disableFollow(world().findWithTag("MainCamera"));
    if (choices) choices->setActive(false);
    if (dialoguecanvas) dialoguecanvas->setActive(true);
    if (dialoguesys) {
        // The flag must be cleared before the box closes again, since closeDbox() would otherwise
        // bring the choice panel back. The box has already moved on to its next set by then, so
        // openDbox() plays the one after the choice.
        dialoguesys->choices = false;
        dialoguesys->openDbox();
    }
    if (devil && Collider)
        if (auto* player = devil->getComponent<PlayerController>()) startRoutine(player->teleport(Collider));
    startRoutine(lessgo());
}

Routine chapter1end::lessgo() {
    // Once a second, until the box has gone.
    do {
        // The wait comes before the first test, so the panel takes at least one second to show
        // even when the box did not open.
        co_await seconds(1.0f);
    } while (dialoguebar && dialoguebar->activeSelf());
    if (tbc) tbc->setActive(true);
}

void chapter1end::gotomenu() {
    world().scenes().loadScene(SceneIndex::MainMenu);
}

void chapter1end::reflect(Reflector<chapter1end>& r) {
    r.field("dialoguesys", &chapter1end::dialoguesys)
        .field("choices", &chapter1end::choices)
        .field("dialoguecanvas", &chapter1end::dialoguecanvas)
        .field("maincanvas", &chapter1end::maincanvas)
        .field("tbc", &chapter1end::tbc)
        .field("dialoguebar", &chapter1end::dialoguebar)
        .field("bigdevil", &chapter1end::bigdevil)
        .field("flash", &chapter1end::flash)
        .field("devil", &chapter1end::devil)
        .field("Collider", &chapter1end::Collider)
        .state("moved", &chapter1end::moved)
        .state("bigd", &chapter1end::bigd)
        .method("dican", &chapter1end::dican)
        .method("yes", &chapter1end::yes)
        .method("no", &chapter1end::no)
        .method("gotomenu", &chapter1end::gotomenu);
}

}  // namespace gloam
