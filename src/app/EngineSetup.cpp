#include "app/EngineSetup.h"

#include "data/DataTypes.h"
#include "enemies/EnemiesTypes.h"
#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "engine/video/VideoTypes.h"
#include "frontend/FrontendTypes.h"
#include "level/LevelTypes.h"
#include "mechanics/MechanicsTypes.h"
#include "player/PlayerTypes.h"
#include "story/StoryTypes.h"

namespace gloam {

void registerAllTypes() {
    static const bool done = [] {
        registerCoreTypes();
        // Each module adds its registration call here.
        registerDataTypes();
        registerPhysicsTypes();
        registerAudioTypes();
        registerVideoTypes();
        registerAnimTypes();
        registerRenderTypes();
        registerUiTypes();
        registerLevelTypes();
        registerPlayerTypes();
        registerMechanicsTypes();
        registerEnemiesTypes();
        registerFrontendTypes();
        registerStoryTypes();
        return true;
    }();
    (void)done;
}

void installEngineSystems(World& world, const EngineOptions& options) {
    (void)world;
    (void)options;
    // Each module adds its system here, in frame order of their frameUpdate calls.
    installPhysics(world);
    installAnimation(world);
    installAudio(world, options.headless);
    installVideo(world, options.headless);
    // Rendering before the UI: systems render in install order and the UI draws over the 3D pass.
    installRender(world, {options.headless, options.draw, options.width, options.height, "Gloamhold"});
    installUi(world, {options.width, options.height});
}

}  // namespace gloam
