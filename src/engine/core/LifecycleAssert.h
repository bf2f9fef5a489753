#pragma once
// The lifecycle's invariants (no hook inside a destructor, start before any callback, every awake paired with
// one onDestroy), checked in debug and sanitizer builds: a broken one is an engine fault, not a data mistake,
// so it stops the program where it happened.
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

#ifndef NDEBUG
#define GLOAM_LIFECYCLE_ASSERT(cond, what)                                           \
    do {                                                                             \
        if (!(cond)) {                                                               \
            ::gloam::logError(std::string("lifecycle invariant broken: ") + (what)); \
            std::abort();                                                            \
        }                                                                            \
    } while (0)
#else
#define GLOAM_LIFECYCLE_ASSERT(cond, what) \
    do {                                   \
    } while (0)
#endif
