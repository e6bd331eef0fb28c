// The 2D contact pass with the reward wheel turning among 2,000 idle 2D colliders, against a brute-force
// test of every moving shape (the wheel's 6 segments and its pointer) against every collider's shape,
// computed once per step; both on the same scene and the same turn per step.
#include "engine/core/Reset.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace {

// The world both benchmarks measure. The pointers are borrowed from the world's entities and hold
// until the next Reset::all().
struct Scene {
    engine::Entity* wheel = nullptr;
    std::vector<engine::Collider2D*> moving;
    float angle = 0;

    Scene() {
        engine::Reset::all();
        engine::World& world = engine::World::get();
        engine::Entity& canvas = world.createEntity("Canvas");
        canvas.addComponent<engine::Canvas>();
        auto element = [&](engine::Entity& parent, const std::string& name, glm::vec2 at,
                           glm::vec2 size) -> engine::Entity& {
            engine::Entity& e = world.createEntity(name, &parent);
            auto& r = e.addComponent<engine::UiRect>();
            r.setAnchor({0, 0});
            r.setPosition(at);
            r.setSize(size);
            return e;
        };
        // A grid of 50 columns and 40 rows. Steps of 38 by 26 around boxes of 20 by 14 leave gaps
        // of 18 and 12, so idle boxes don't touch one another.
        for (int i = 0; i < 2000; ++i)
            element(canvas, "Idle", {float(i % 50) * 38 + 10, float(i / 50) * 26 + 10}, {20, 14})
                .addComponent<engine::BoxCollider2D>();
        wheel = &element(canvas, "Wheel", {960, 540}, {560, 560});
        for (int i = 0; i < 6; ++i) {
            // Segments sit 60 degrees apart on a circle of radius 200 about (280, 280), the middle
            // of the 560 wide wheel: number 0 at (280, 480), number 1 near (453, 380).
            const float th = glm::radians(60.0f * float(i));
            engine::Entity& s = element(*wheel, std::to_string(i),
                                        {280 + 200 * std::sin(th), 280 + 200 * std::cos(th)}, {215, 140});
            auto& c = s.addComponent<engine::BoxCollider2D>();
            c.isTrigger = true;
            moving.push_back(&c);
        }
        engine::Entity& pointer = element(canvas, "Pointer", {960, 780}, {24, 24});
        moving.push_back(&pointer.addComponent<engine::CircleCollider2D>());
        // Of the seven shapes in `moving`, the pointer alone gets a body; the segments are
        // triggers without one.
        pointer.addComponent<engine::Rigidbody2D>();
    }
    ~Scene() { engine::Reset::all(); }

    void turn() {
        angle += 7;
        // The rotation is set from the running total, not multiplied onto the last one, so
        // rounding doesn't build up in the quaternion. The segments turn as the wheel's children.
        wheel->transform().setLocalRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
    }
};

void ContactPass(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.turn();
        engine::Physics2D::contactPass();
    }
    // Reading the count after the loop gives the passes a visible result.
    benchmark::DoNotOptimize(engine::Physics2D::contactCount());
}
BENCHMARK(ContactPass)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Does by hand what ContactPass leaves to the engine, with the turn inside the timing in both.
void BruteForce(benchmark::State& state) {
    Scene scene;
    std::size_t hits = 0;
    std::vector<engine::Collider2D::Shape> shapes;
    for (auto _ : state) {
        scene.turn();
        // Clearing keeps the capacity, so later iterations don't pay for growing the vector again.
        shapes.clear();
        // Shapes are gathered after the turn, since the wheel's rotation changes where its
        // segments lie. Colliders that give no shape are left out.
        for (engine::Collider2D* c : engine::Collider2D::all())
            if (const auto shape = c->screenShape())
                shapes.push_back(*shape);
        for (engine::Collider2D* m : scene.moving) {
            const auto a = m->screenShape();
            // With 2,007 colliders all giving a shape, 7 movers make 14,049 tests a step. A mover
            // also meets its own shape, so `hits` is a sink for the optimizer, not a contact
            // count.
            for (const auto& b : shapes)
                hits += engine::Collider2D::overlap(*a, b);
        }
    }
    benchmark::DoNotOptimize(hits);
}
// Same repetitions and unit as ContactPass, so the aggregates compare directly.
BENCHMARK(BruteForce)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
