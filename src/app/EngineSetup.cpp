#include "app/EngineSetup.h"

#include "data/DataTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/World.h"

namespace gloam {

void registerAllTypes() {
    static const bool done = [] {
        registerCoreTypes();
        // Each module adds its registration call here.
        registerDataTypes();
        return true;
    }();
    (void)done;
}

void installEngineSystems(World& world, const EngineOptions& options) {
    (void)world;
    (void)options;
    // Each module adds its system here, in frame order of their frameUpdate calls.
}

}  // namespace gloam
