#include "app/Program.h"

#include <cstdio>

#include "engine/core/World.h"

namespace gloam {

int runProgram(int, char**) {
    std::puts("gloamhold: not ready yet");
    return 0;
}

}  // namespace gloam
