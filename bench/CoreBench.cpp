// Frame cost of the engine core: 10,000 nodes, each with a component whose update does nothing.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {
struct Empty : gloam::Component {
    void update() override {}
};

void BM_FrameOf10000EmptyUpdates(benchmark::State& state) {
    gloam::World world;
    for (int i = 0; i < 10000; ++i) world.createNode("n" + std::to_string(i))->addComponent<Empty>();
    world.frame(1.0 / 60);
    for (auto _ : state) world.frame(1.0 / 60);
}
BENCHMARK(BM_FrameOf10000EmptyUpdates)->Unit(benchmark::kMicrosecond);

}  // namespace
