#include "game/economy/wheelItem.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"

void wheelItem::onTrigger2D(engine::Component& otherCollider) {
    if (otherCollider.entity().name() != "Pointer")
        return;
    if (rewardWheel* wheel = _rewardWheel.get())
        wheel->triggerObject = &entity();
}

void wheelItem::registerType() {
    engine::Registry::add<wheelItem>("wheelItem").field("_rewardWheel", &wheelItem::_rewardWheel);
}
