/*
 * Shows a tutorial stop as a freeze and release pair: show() sets the time scale to 0, holds the
 * character, opens the panel and starts checkinit(), and ok() lets go again. initiateTut() and
 * playVid() both lead into show(), the first gated by done, the second taking its number from
 * curtut. As game time stands still in between, the wait for the video runs on real time.
 */
#include "level/Tutorial.h"

#include "data/SceneIndex.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "player/PlayerController.h"

namespace gloam {

void Tutorial::awake() {
    if (video && !videos.empty()) video->clip = videos[0];
}

// From done = -1, stop 0 shows and done becomes 0; meeting stop 0 again fails the test 0 < 0 and
// just sets curtut, which playVid() then shows.
void Tutorial::initiateTut(int id) {
    if (done < id) {
        show(id);
        ++done;
    } else {
        curtut = id;
    }
}

void Tutorial::playVid() {
    show(curtut);
}

void Tutorial::show(int id) {
    world().time().setTimeScale(0.0f);
    // The hold is taken only if the flag is still clear, and holding_ remembers that, so ok()
    // leaves a hold set elsewhere alone.
    if (player && !player->stopallmovt) {
        player->stopallmovt = true;
        holding_ = true;
    }
    if (panel) panel->setActive(true);
    // The sign test precedes the cast, which would turn -1 into a huge index.
    if (video && id >= 0 && static_cast<size_t>(id) < videos.size()) {
        video->clip = videos[static_cast<size_t>(id)];
        video->prepare();
        video->isLooping = true;
    }
    if (id >= 0 && static_cast<size_t>(id) < sentences.size()) sentences[static_cast<size_t>(id)].set();
    logEvent("tutorial", "show " + std::to_string(id));
    startRoutine(checkinit());
}

Routine Tutorial::checkinit() {
    if (!video) co_return;
    if (!video->isPrepared()) {
        // A wait in game time would not end at time scale 0. Each retry is a new routine.
        co_await realSeconds(0.5f);
        startRoutine(checkinit());
        co_return;
    }
    video->play();
    if (auto* raw = video->node().getComponent<RawImage>()) raw->texture = video->texture();
}

void Tutorial::ok() {
    world().time().setTimeScale(1.0f);
    if (player && holding_) player->stopallmovt = false;
    holding_ = false;
    if (panel) panel->setActive(false);
    if (txt) txt->text.clear();
    if (video) video->stop();
}

void Tutorial::completeLevel() {
    if (end) end->setActive(true);
    logEvent("tutorial", "end");
}

void Tutorial::menu() {
    world().scenes().loadScene(SceneIndex::MainMenu);
}

void Tutorial::reflect(Reflector<Tutorial>& r) {
    r.field("panel", &Tutorial::panel)
        .field("end", &Tutorial::end)
        .field("txt", &Tutorial::txt)
        .field("video", &Tutorial::video)
        .field("videos", &Tutorial::videos)
        .field("sentences", &Tutorial::sentences)
        .field("player", &Tutorial::player)
        .state("curtut", &Tutorial::curtut)
        .state("done", &Tutorial::done)
        .method("initiateTut", &Tutorial::initiateTut)
        .method("playVid", &Tutorial::playVid)
        .method("ok", &Tutorial::ok)
        .method("completeLevel", &Tutorial::completeLevel)
        .method("menu", &Tutorial::menu);
}

}  // namespace gloam
