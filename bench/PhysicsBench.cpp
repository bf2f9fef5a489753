// Physics cost on a level-sized scene: 1,000 static colliders (floor tiles, ledges and walls along z) and 300
// dynamic bodies (crates, balls and capsules with the depth axis frozen) resting on them.
// Goals: one physics step under 1 ms; 10,000 ray casts under 5 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace gloam {
namespace {

constexpr int kStatics = 1000;
constexpr int kBodies = 300;
constexpr float kLevelLength = 600.0f;  // world units along z

struct PhysicsLevel {
    World world;
    PhysicsSystem* physics = nullptr;
    std::vector<Rigidbody*> bodies;

    PhysicsLevel() {
        physics = &world.addSystem<PhysicsSystem>(world);
        Node* scenery = world.createNode("Scenery");
        // 600 floor tiles, 250 ledges and 150 walls.
        for (int i = 0; i < kStatics; ++i) {
            Node* n = world.createNode("S" + std::to_string(i), scenery);
            auto* box = n->addComponent<BoxCollider>();
            if (i < 600) {
                n->setPosition(Vec3(0, -0.5f, i * kLevelLength / 600));
                box->setSize(Vec3(3, 1, kLevelLength / 600));
            } else if (i < 850) {
                n->setPosition(Vec3(0, 2.0f + (i % 3), (i - 600) * kLevelLength / 250));
                box->setSize(Vec3(3, 0.3f, 1.5f));
            } else {
                n->setPosition(Vec3(0, 1.5f, (i - 850) * kLevelLength / 150 + 1.2f));
                box->setSize(Vec3(3, 3, 0.2f));
            }
        }
        Node* things = world.createNode("Things");
        for (int i = 0; i < kBodies; ++i) {
            Node* n = world.createNode("B" + std::to_string(i), things);
            n->setPosition(Vec3(0, 0.6f + (i % 4) * 1.1f, 0.5f + (i / 4) * kLevelLength / (kBodies / 4)));
            switch (i % 3) {
                case 0:
                    n->addComponent<BoxCollider>();
                    break;
                case 1:
                    n->addComponent<SphereCollider>();
                    break;
                default: {
                    auto* c = n->addComponent<CapsuleCollider>();
                    c->setRadius(0.3f);
                    c->setHeight(1.0f);
                }
            }
            auto* rb = n->addComponent<Rigidbody>();
            rb->setConstraints({RigidbodyConstraints::FreezePositionX |
                                RigidbodyConstraints::FreezeRotationY |
                                RigidbodyConstraints::FreezeRotationZ});
            bodies.push_back(rb);
        }
        for (int i = 0; i < 300; ++i) physics->fixedStep(world, 0.02f);  // let the stacks settle
    }
};

// Bodies left alone: most of them sleep, as in a level where only the character and a few crates move.
void BM_PhysicsStepSettled(benchmark::State& state) {
    PhysicsLevel level;
    for (auto _ : state) level.physics->fixedStep(level.world, 0.02f);
    int sleeping = 0;
    for (Rigidbody* rb : level.bodies) sleeping += rb->isSleeping();
    state.counters["bodies"] = static_cast<double>(level.physics->bodyCount());
    state.counters["colliders"] = static_cast<double>(level.physics->colliderCount());
    state.counters["asleep"] = sleeping;
}
BENCHMARK(BM_PhysicsStepSettled)->Unit(benchmark::kMicrosecond);

// The worst case: every body awake and in contact, and one in ten moved by game code each step.
void BM_PhysicsStepAllAwake(benchmark::State& state) {
    PhysicsLevel level;
    for (auto _ : state) {
        for (size_t i = 0; i < level.bodies.size(); ++i) {
            level.bodies[i]->wakeUp();
            if (i % 10 == 0) level.bodies[i]->node().translate(Vec3(0, 0, 0.01f), Space::World);
        }
        level.physics->fixedStep(level.world, 0.02f);
    }
    state.counters["pairs"] = static_cast<double>(level.physics->contactPairCount());
}
BENCHMARK(BM_PhysicsStepAllAwake)->Unit(benchmark::kMicrosecond);

// 10,000 rays of the kinds game code casts: ground checks (0.3 down), front checks (0.5 along z) and long
// sight lines (10 along z), from random places along the level.
void BM_Raycasts10000(benchmark::State& state) {
    PhysicsLevel level;
    Random random(7);
    struct Ray {
        Vec3 origin, direction;
        float length;
    };
    std::vector<Ray> rays;
    for (int i = 0; i < 10000; ++i) {
        const Vec3 o(0, random.range(0.0f, 4.0f), random.range(0.0f, kLevelLength));
        switch (i % 3) {
            case 0:
                rays.push_back({o, Vec3(0, -1, 0), 0.3f});
                break;
            case 1:
                rays.push_back({o, Vec3(0, 0, (i & 1) ? 1.0f : -1.0f), 0.5f});
                break;
            default:
                rays.push_back({o, Vec3(0, 0, 1), 10.0f});
                break;
        }
    }
    const LayerMask mask = level.world.layers().defaultRaycastMask();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Ray& r : rays)
            if (level.physics->raycast(r.origin, r.direction, r.length, mask)) ++hits;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_Raycasts10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gloam
