/*
 * Turns a player's touch, or a bound call of Eat, into a meal: the level's HealthManager takes the
 * points and the price, then the food removes itself. Reacting to the Enter phase alone keeps the
 * other trigger phases from eating it.
 */
#include "game/player/EatItem.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/flow/Tags.h"
#include "game/player/HealthManager.h"

#include <fmt/format.h>

void EatItem::onTrigger(engine::TriggerPhase phase, engine::Component& otherCollider) {
    if (phase == engine::TriggerPhase::Enter && otherCollider.entity().compareTag(Tags::Player))
        Eat();
}

void EatItem::Eat() {
    HealthManager* health = HealthManager::instance.get();
    if (!health) {
        engine::Log::error(
            fmt::format("EatItem {}: no HealthManager in the level; the food is not eaten", entity().path()));
        return;
    }
    health->EatItem(IncreaseValue, Cost);
    engine::World::get().destroy(entity());
}

void EatItem::registerType() {
    engine::Registry::add<EatItem>("EatItem")
        .field("IncreaseValue", &EatItem::IncreaseValue)
        .field("Cost", &EatItem::Cost)
        .operation("Eat", &EatItem::Eat)
        .check([](const EatItem& e, std::vector<engine::ContentCheck>& faults) {
            // HealthManager::EatItem caps only the top, so a negative value would take hunger
            // points away.
            if (e.IncreaseValue < 0)
                faults.push_back(
                    {"IncreaseValue", fmt::format("must be 0 or more, not {}", e.IncreaseValue)});
            // The price is negated when charged, so -5 here would pay the player 5 coins.
            if (e.Cost < 0)
                faults.push_back({"Cost", fmt::format("must be 0 or more, not {}", e.Cost)});
        });
}
