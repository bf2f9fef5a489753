/*
 * Connects audio to the engine: component types and the clip loader go into shared registries,
 * while each world gets its own AudioSystem and back end.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixer.h"
#include "engine/audio/SilentMixer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace gloam {

void registerAudioTypes() {
    Registry::instance().add<AudioSource>("AudioSource");
    Registry::instance().add<AudioListener>("AudioListener");
    Assets::registerLoader<AudioClip>(loadAudioClipAsset);
}

void installAudio(World& world, bool headless) {
    std::unique_ptr<AudioBackend> backend;
    if (!headless) {
        std::string why;
        backend = SdlMixer::open(why);
        // Failing to open a device is not fatal: the null pointer falls through to SilentMixer, so
        // AudioSystem, which dereferences its back end unchecked, gets a real one.
        if (!backend) logInfo("sound is off: " + why + "; the game plays on silently");
    }
    if (!backend) backend = std::make_unique<SilentMixer>();
    world.addSystem<AudioSystem>(std::move(backend));
}

}  // namespace gloam
