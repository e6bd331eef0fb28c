/*
 * Makes a random character each time a random wait has passed. onUpdate keeps the timer and draws
 * the template index, and spawn() turns that index into a placed object, a trace row and a builder
 * chain. The index also picks the builder, so the order of the characters list matters: the first
 * three entries go to the girl builder and the others to the boy builder.
 */
#include "game/scripting/SPAWNER.h"

#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/scripting/SpawnTrace.h"
#include "platform/characters/CharacterBuilder.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

namespace {
constexpr int kTemplates = 6;
constexpr int kGirlTemplates = 3;
} // namespace

void SPAWNER::onStart() {
    if (characters.size() < std::size_t(kTemplates))
        engine::Log::error(
            fmt::format("SPAWNER {}: characters: {} templates, six needed; the missing ones are "
                        "skipped",
                        entity().path(), characters.size()));
}

void SPAWNER::onUpdate() {
    // The comparison is strict, so with both values at 0 the first frame only adds its duration.
    if (timeCounter > randomTime) {
        // The integer range leaves out its upper end: 0 to 5 here, and 1, 2 or 3 for the next
        // wait.
        coin = engine::Random::range(0, kTemplates);
        spawn(coin);
        randomTime = float(engine::Random::range(1, 4));
        timeCounter = 0;
    }
    timeCounter += engine::Time::deltaTime();
}

void SPAWNER::spawn(int index) {
    // Both numbers are drawn before the template check, so a skipped spawn takes as many draws
    // from the generator as one that is made.
    const float shift = engine::Random::range(-1.0f, 1.0f);
    const float turn = engine::Random::range(-deviation, deviation);
    if (std::size_t(index) >= characters.size() || characters[std::size_t(index)].empty()) {
        engine::Log::error(fmt::format("SPAWNER {}: characters[{}]: no template; the spawn is skipped",
                                       entity().path(), index));
        return;
    }
    const std::string& path = characters[std::size_t(index)].path;
    const glm::vec3 position = transform().position() + transform().right() * shift;
    // The turn stands on the left of the product, so it is applied about the world's vertical even
    // when the spawner itself is tilted.
    const glm::quat rotation =
        glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0)) * transform().rotation();
    engine::Content::Result made = engine::Content::instantiate(path, position, rotation);
    for (const auto& fault : made.faults)
        engine::Log::error(
            fmt::format("SPAWNER {}: characters[{}]: {}", entity().path(), index, fault.message));
    for (engine::Entity* root : made.roots) {
        traceSpawn(path, *root);
        characters::CharacterBuilder builder = index < kGirlTemplates ? characters::CharacterBuilder::girl()
                                                                      : characters::CharacterBuilder::boy();
        // Each step runs only if the one before it succeeded, so finalise() is not reached after a
        // failed step.
        if (builder.prepare(*root) && builder.randomise() && builder.startWalking())
            builder.finalise();
    }
}

void SPAWNER::registerType() {
    engine::Registry::add<SPAWNER>("SPAWNER")
        .field("characters", &SPAWNER::characters)
        .field("deviation", &SPAWNER::deviation)
        .field("randomTime", &SPAWNER::randomTime)
        .field("timeCounter", &SPAWNER::timeCounter)
        .field("coin", &SPAWNER::coin)
        .check([](const SPAWNER& s, std::vector<engine::ContentCheck>& faults) {
            // Written as a negated range so that a NaN, which fails both comparisons, is reported
            // as well.
            if (!(s.deviation >= 0 && s.deviation <= 180))
                faults.push_back({"deviation", "must be 0 to 180 degrees"});
        });
}
