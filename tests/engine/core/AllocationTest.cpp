// Counts the heap allocations of steady play once a scene has warmed up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "TestWorld.h"
#include "engine/core/Level1Play.h"

// The sanitizer owns operator new (g++ says so with __SANITIZE_ADDRESS__, clang through __has_feature).
#if defined(__SANITIZE_ADDRESS__)
#define GLOAM_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLOAM_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef GLOAM_COUNT_ALLOCATIONS
#define GLOAM_COUNT_ALLOCATIONS 1
#endif

#if GLOAM_COUNT_ALLOCATIONS
namespace {
std::atomic<long> g_allocations{0};
}  // namespace

__attribute__((noinline)) void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t n) {
    return ::operator new(n);
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace gloam {
namespace {

TEST(Allocations, SteadyPlayOfLevelOneAllocatesOnlyForEvents) {
#if !GLOAM_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted under the address sanitizer";
#else
    for (const bool draw : {false, true}) {
        SCOPED_TRACE(draw ? "drawn" : "not drawn");
        EngineOptions options;
        options.draw = draw;
        test::Level1Play play(options);
        test::TestWorld& tw = play.tw();
        // Warmed (every cache and list has reached its size) and past checkpoint 0, whose pop-up is an event:
        // the hundred frames measured walk on into the shaft.
        tw.step(400);
        const long before = g_allocations.load();
        tw.step(100);
        const long perHundred = g_allocations.load() - before;
        RecordProperty(draw ? "allocationsPer100DrawnFrames" : "allocationsPer100Frames", perHundred);
        // What is left comes from events, not from frames: the audio system's play log keeps each played
        // sound's names, and a particle list may still grow to its peak. A frame by itself allocates nothing
        // (once about a hundred and twenty-five a drawn frame).
        EXPECT_LE(perHundred, 30) << perHundred / 100.0 << " allocations a frame";
    }
#endif
}

}  // namespace
}  // namespace gloam
