/*
 * Reports the segment the pointer touches to its wheel and checks in content that the segment's
 * name can be paid out. Nothing here clears the wheel's triggerObject on leaving, so the last
 * segment entered stays selected.
 */
#include "game/economy/wheelItem.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"

#include <charconv>
#include <string>
#include <vector>

void wheelItem::onTrigger2D(engine::Component& otherCollider) {
    if (otherCollider.entity().name() != "Pointer")
        return;
    if (rewardWheel* wheel = _rewardWheel.get())
        wheel->triggerObject = &entity();
}

void wheelItem::registerType() {
    engine::Registry::add<wheelItem>("wheelItem")
        .field("_rewardWheel", &wheelItem::_rewardWheel)
        .check([](const wheelItem& item, std::vector<engine::ContentCheck>& faults) {
            // The object's name is the segment's payout.
            const std::string& name = item.entity().name();
            int coins = 0;
            const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), coins);
            // Mirrors the parse in rewardWheel::segmentCoins, so change both together: "100"
            // passes, "100 coins" is a fault.
            if (name.empty() || ec != std::errc() || end != name.data() + name.size())
                faults.push_back({"", "the segment's object name \"" + name + "\" is not a decimal integer"});
        });
}
