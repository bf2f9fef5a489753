#include "story/StoryTypes.h"

#include "engine/reflect/Reflect.h"

namespace gloam {

void registerStoryTypes() {
    [[maybe_unused]] Registry& r = Registry::instance();
}

}  // namespace gloam
