/*
 * Takes one crowd character through a run of steps. prepare stores a reference to the character's
 * CrowdCharacter, and the later steps reach it through changeable, which refuses them when that
 * reference is empty or the character is finalised. Progress is kept as flags on the component,
 * not in the builder, so a second builder meets the same finalised state.
 */
#include "platform/characters/CharacterBuilder.h"

#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <fmt/format.h>

namespace characters {

namespace {
const char* bodyName(CrowdCharacter::Body body) {
    return body == CrowdCharacter::Body::Girl ? "girl" : "boy";
}
} // namespace

// character_ is set only after all three checks pass, so after a refused call the builder still
// holds the character it had before.
bool CharacterBuilder::prepare(engine::Entity& character) {
    auto* crowd = character.getComponent<CrowdCharacter>();
    if (!crowd) {
        engine::Log::error(fmt::format("{}: the {} builder needs a CrowdCharacter on the template's root",
                                       character.path(), bodyName(body_)));
        return false;
    }
    if (crowd->finalised_) {
        engine::Log::error(
            fmt::format("{}: the character is finalised; prepare is ignored", character.path()));
        return false;
    }
    if (crowd->body != body_) {
        engine::Log::error(fmt::format("{}: a {} template cannot be prepared by the {} builder",
                                       character.path(), bodyName(crowd->body), bodyName(body_)));
        return false;
    }
    crowd->prepared_ = true;
    character_ = engine::Ref<CrowdCharacter>(crowd);
    return true;
}

CrowdCharacter* CharacterBuilder::changeable(std::string_view step) const {
    CrowdCharacter* crowd = character_.get();
    if (!crowd) {
        engine::Log::error(
            fmt::format("the {} builder has no prepared character; {} is ignored", bodyName(body_), step));
        return nullptr;
    }
    if (crowd->finalised_) {
        engine::Log::error(
            fmt::format("{}: the character is finalised; {} is ignored", crowd->entity().path(), step));
        return nullptr;
    }
    return crowd;
}

bool CharacterBuilder::randomise() {
    CrowdCharacter* crowd = changeable("randomise");
    if (!crowd)
        return false;
    engine::Entity* outfit = crowd->outfit.get();
    if (!outfit)
        return true;
    for (engine::Transform* slot : outfit->transform().children()) {
        const auto& parts = slot->children();
        // An empty slot draws no random number, so it does not shift the seeded sequence for the
        // slots after it.
        if (parts.empty())
            continue;
        const int shown = engine::Random::range(0, int(parts.size()));
        // Sets every part on or off, so a repeated call replaces the earlier choice: with three
        // parts and shown 1, parts 0 and 2 go inactive.
        for (std::size_t i = 0; i < parts.size(); ++i)
            parts[i]->entity().setActive(int(i) == shown);
    }
    return true;
}

bool CharacterBuilder::startWalking() {
    CrowdCharacter* crowd = changeable("startWalking");
    if (!crowd)
        return false;
    // The animator is optional: without one the character still moves, because
    // CrowdCharacter::onUpdate looks only at walking_ and the speed.
    if (auto* animator = crowd->entity().getComponentInChildren<engine::Animator>(true))
        animator->play("Walk");
    crowd->walking_ = true;
    return true;
}

bool CharacterBuilder::finalise() {
    CrowdCharacter* crowd = changeable("finalise");
    if (!crowd)
        return false;
    crowd->finalised_ = true;
    return true;
}

} // namespace characters
