/*
 * Steps the prologue from update as a sequence: a still, a fade from black, the dialogue, a fade
 * to black, then the next scene. The black image's own alpha holds the progress of both fades, and
 * ending tells which of them is running. Once the dialogue has been opened, the sequence waits for
 * the box's node to go inactive. The camera narrows alongside from the end of the still.
 */
#include "story/prologuecontoller.h"

#include <algorithm>

#include "data/SaveKeys.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "platform/Preferences.h"
#include "platform/SaveStore.h"
#include "story/dialoguesystem.h"

namespace gloam {

namespace {
constexpr float kStill = 1.5f;    // s before anything moves
constexpr float kFadeIn = 5.0f;   // s from opaque to clear
constexpr float kFadeOut = 7.0f;  // s from clear to opaque
constexpr float kNarrowestFov = 55.0f;
constexpr float kNarrowing = 3.0f;  // s per degree
}  // namespace

void prologuecontoller::start() {
    world().time().setTargetFrameRate(60);
    dgs = node().getComponent<dialoguesystem>();
}

void prologuecontoller::update() {
    const float dt = world().time().deltaTime();
    if (waittime <= kStill) {
        waittime += dt;
        return;
    }
    canstart = true;
    const float alpha = blackfg ? blackfg->color.a : 0.0f;
    if (!ending) {
        if (alpha > 0) {
            // At 60 frames a second each step takes off 1/300. The clamp lands on exactly 0, so a
            // later frame takes the other branch and opens the dialogue.
            fadeTo(std::max(0.0f, alpha - dt / kFadeIn));
        } else {
            if (dgs) dgs->openDbox();
            ending = true;
        }
    } else if (dibox && !dibox->node().activeSelf()) {
        if (alpha < 1)
            fadeTo(std::min(1.0f, alpha + dt / kFadeOut));
        else
            leave();
    }
    if (maincam && maincam->fieldOfView >= kNarrowestFov) maincam->fieldOfView -= dt / kNarrowing;
}

void prologuecontoller::fadeTo(float alpha) {
    if (blackfg) blackfg->color = Color(0, 0, 0, alpha);
}

void prologuecontoller::leave() {
    // update calls this on each further frame while the picture stays opaque, so left_ keeps the
    // load and the saves to one.
    if (left_) return;
    left_ = true;
    SceneManager& scenes = world().scenes();
    scenes.loadScene(scenes.activeSceneIndex() + 1);
    preferences().setInt(PrefKeys::Curlvl, 1);
    // A player who already reached further keeps those levels.
    if (saveStore().loadInt(SaveKeys::Lvls) == 0) saveStore().save(SaveKeys::Lvls, int32_t{1});
}

void prologuecontoller::reflect(Reflector<prologuecontoller>& r) {
    r.field("blackfg", &prologuecontoller::blackfg)
        .field("dibox", &prologuecontoller::dibox)
        .field("maincam", &prologuecontoller::maincam)
        .state("dgs", &prologuecontoller::dgs)
        .state("ending", &prologuecontoller::ending)
        .state("canstart", &prologuecontoller::canstart)
        .state("waittime", &prologuecontoller::waittime);
}

}  // namespace gloam
