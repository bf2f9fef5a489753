// The replay reader: any text either becomes a script or is refused with a LoadError.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/EngineSetup.h"
#include "engine/input/ScriptedInput.h"
#include "engine/reflect/LoadContext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (gloam::registerAllTypes(), true);
    (void)registered;
    try {
        (void)gloam::ScriptedInput::fromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const gloam::LoadError&) {
    }
    return 0;
}
