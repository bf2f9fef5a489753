#include "engine/video/VideoTypes.h"

#include <SDL_image.h>

#include "engine/assets/Assets.h"
#include "engine/core/World.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoSystem.h"

namespace gloam {

void registerVideoTypes() {
    // Loaders of image formats are set up once on the main thread, before any worker decodes frames.
    IMG_Init(IMG_INIT_PNG);
    Registry::instance().add<VideoPlayer>("VideoPlayer");
    Assets::registerLoader<VideoClip>(loadVideoClipAsset);
}

void installVideo(World& world, bool headless) {
    world.addSystem<VideoSystem>(headless);
}

}  // namespace gloam
