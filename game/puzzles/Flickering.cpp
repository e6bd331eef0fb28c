/*
 * Makes a light wander and flicker. Each update moves the transform toward a random target near
 * the start position, then pushes one random intensity into a queue and gives the light the
 * queue's mean. lastSum tracks the total of the queue, so the mean needs no loop over the samples;
 * code that changes one must change the other, as Reset does.
 */
#include "game/puzzles/Flickering.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RandomPoint.h"

#include <algorithm>
#include <fmt/format.h>
#include <string_view>

void Flickering::onStart() {
    if (!light)
        light = entity().getComponent<engine::Light>();
    // Read once, so moving the object later does not move the centre it wanders about.
    startPosition = transform().position();
}

void Flickering::Reset() {
    smoothQueue.clear();
    lastSum = 0;
}

// The timer starts at 9999, so the first update picks a target at once. After that, at 0.04 s a
// frame and an interval of 0.15, four frames bring the timer to 0.16 and the fifth picks again.
void Flickering::setRandomPos(float interval) {
    if (TimeSinceRandomRefresh > interval) {
        randomPos = startPosition + engine::randomInsideUnitSphere() * lightPosRandomness;
        // Formatted on the stack: the log keeps its own copy.
        fmt::memory_buffer line;
        fmt::format_to(fmt::appender(line), "({:.2f}, {:.2f}, {:.2f})", randomPos.x, randomPos.y,
                       randomPos.z);
        engine::Log::info(std::string_view(line.data(), line.size()));
        TimeSinceRandomRefresh = 0;
    } else {
        TimeSinceRandomRefresh += engine::Time::deltaTime();
    }
}

void Flickering::RandomLerpPos(float speed) {
    // At 0.02 s a frame and speed 2.5, t is 0.05, so the light covers 5% of the remaining
    // distance. The clamp stops a long frame from overshooting the target.
    const float t = std::clamp(engine::Time::deltaTime() * speed, 0.0f, 1.0f);
    transform().setPosition(transform().position() * (1.0f - t) + randomPos * t);
}

void Flickering::onUpdate() {
    engine::Light* target = light.get();
    if (!target)
        return;
    setRandomPos(0.15f);
    RandomLerpPos(2.5f);
    // A smoothing below 1 is a content fault; the queue is never taken from when empty.
    while (!smoothQueue.empty() && int(smoothQueue.size()) >= smoothing) {
        // Room is made before the new sample goes in: with smoothing 5, a queue of 5 drops to 4
        // and returns to 5. The loop also handles smoothing being lowered while running.
        lastSum -= smoothQueue.front();
        smoothQueue.pop_front();
    }
    const float sample = engine::Random::range(minIntensity, maxIntensity);
    smoothQueue.push_back(sample);
    lastSum += sample;
    // The sample just pushed guarantees a size of at least 1 for this division.
    target->intensity = lastSum / float(smoothQueue.size());
}

void Flickering::registerType() {
    engine::Registry::add<Flickering>("Flickering")
        .field("light", &Flickering::light)
        .field("minIntensity", &Flickering::minIntensity)
        .field("maxIntensity", &Flickering::maxIntensity)
        .field("smoothing", &Flickering::smoothing)
        .field("lightPosRandomness", &Flickering::lightPosRandomness)
        .operation("Reset", &Flickering::Reset)
        .check([](const Flickering& f, std::vector<engine::ContentCheck>& faults) {
            if (f.smoothing < 1)
                faults.push_back({"smoothing", "at least 1 sample is averaged"});
            // Written as a negated comparison so that a NaN in either field is reported too.
            if (!(f.minIntensity <= f.maxIntensity))
                faults.push_back({"maxIntensity", "the highest sample is at least minIntensity"});
        });
}
