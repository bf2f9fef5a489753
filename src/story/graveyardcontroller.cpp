#include "story/graveyardcontroller.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "player/CameraControl.h"

namespace gloam {

void graveyardcontroller::start() {
    findobjects();
}

void graveyardcontroller::findobjects() {
    found = true;
    player = world().findWithTag("Player");
    Camera* main = Camera::main(world());
    cam = main ? &main->node() : world().findWithTag("MainCamera");
    if (rock) adso = rock->node().getComponent<AudioSource>();
}

void graveyardcontroller::End() {
    // The first physics step of a scene can come before start: a character placed in the finish reaches it
    // then, and the ending still hides it and draws the camera back.
    if (!found) findobjects();
    startRoutine(sceneedn());
}

Routine graveyardcontroller::sceneedn() {
    if (cam)
        if (auto* follow = cam->getComponent<CameraControl>()) follow->CameraOffset.z -= 4;
    if (player) player->setActive(false);
    co_await seconds(1.0f);
    if (rock) rock->setKinematic(false);
    co_await seconds(1.4f);
    if (adso) adso->play();
    co_await seconds(0.3f);
    if (smoke) smoke->play();
}

void graveyardcontroller::reflect(Reflector<graveyardcontroller>& r) {
    r.field("rock", &graveyardcontroller::rock)
        .field("smoke", &graveyardcontroller::smoke)
        .state("player", &graveyardcontroller::player)
        .state("cam", &graveyardcontroller::cam)
        .state("adso", &graveyardcontroller::adso)
        .method("End", &graveyardcontroller::End);
}

}  // namespace gloam
