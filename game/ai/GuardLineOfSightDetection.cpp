/*
 * Polls once per frame whether the player is close to and in front of a guard. onCreate copies the
 * view limits from the guard controller, then onUpdate stores the result of CheckSight, which
 * first asks physics for colliders within range and only then measures the angle.
 */
#include "game/ai/GuardLineOfSightDetection.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/flow/Tags.h"
#include "platform/npc/GuardController.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

GuardLineOfSightDetection::GuardLineOfSightDetection() {
    wantHooks(engine::HookUpdate);
}

void GuardLineOfSightDetection::onCreate() {
    npc::GuardController* controller = entity().getComponent<npc::GuardController>();
    _aiSystem = engine::Ref<npc::GuardController>(controller);
    // Without a controller the distance and angle keep the values the fields already had.
    if (!controller)
        return;
    // A whole-degree field of 75 gives 37, not 37.5, on each side of forward.
    ViewAngle = float(controller->fieldOfView / 2);
    ViewDistance = float(controller->detectionRadius);
}

void GuardLineOfSightDetection::onUpdate() {
    engine::Log::info(std::string("Is Player In Sight ") + (_isPlayerInSight ? "True" : "False"));
    _isPlayerInSight = CheckSight();
}

bool GuardLineOfSightDetection::CheckSight() {
    engine::Entity* player = engine::World::get().findWithTag(Tags::Player);
    Player = engine::Ref<engine::Entity>(player);
    if (!player)
        return false;
    const glm::vec3 origin = transform().position();
    engine::Physics::overlapSphere(origin, ViewDistance, found_, ViewMask);
    bool near = false;
    for (engine::Collider* c : found_) {
        engine::Log::info(c->entity().name());
        if (c->entity().compareTag(Tags::Player)) {
            near = true;
            break;
        }
    }
    // Range is judged by collider overlap, so the player can count as near while its origin lies
    // beyond ViewDistance.
    if (!near)
        return false;
    engine::Log::info("Looks like player is nearby....");
    const glm::vec3 forward = transform().forward();
    const glm::vec3 to = player->transform().position() - origin;
    const float p = glm::length(forward) * glm::length(to);
    // Player and guard at the same point would divide by zero, so that case counts as angle 0. The
    // clamp keeps rounding from pushing the cosine past 1, where acos gives NaN. With forward
    // (0,0,1) and an offset of (3,0,3), 3 / 4.243 is 0.707, which is 45 degrees.
    const float angle =
        p < 1e-15f ? 0.0f : std::acos(std::clamp(glm::dot(forward, to) / p, -1.0f, 1.0f)) * 57.29578f;
    // The limit itself is outside: at ViewAngle 37, an angle of 37 is not seen.
    const bool seen = ViewAngle > angle;
    engine::Log::info(fmt::format("{}{}", ViewAngle, seen ? " detected" : " not detected"));
    return seen;
}

void GuardLineOfSightDetection::registerType() {
    static const bool done = [] {
        engine::Registry::add<GuardLineOfSightDetection>("GuardLineOfSightDetection")
            .field("Player", &GuardLineOfSightDetection::Player)
            .field("ViewDistance", &GuardLineOfSightDetection::ViewDistance)
            .field("ViewAngle", &GuardLineOfSightDetection::ViewAngle)
            .field("ViewMask", &GuardLineOfSightDetection::ViewMask)
            .check([](const GuardLineOfSightDetection& g, std::vector<engine::ContentCheck>& faults) {
                if (!g.entity().getComponent<npc::GuardController>())
                    faults.push_back({"", "needs a GuardController on the same object"});
            });
        return true;
    }();
    (void)done;
}
