#pragma once

#include "engine/core/Object.h"
#include "platform/kit/Interactable.h"
#include "platform/kit/ItemType.h"

namespace kit {

// Something the player carries: using it puts it in the hand (see InteractionManager). Dropped within
// `putBackRadius` of `putBackPlace`, it goes back onto that place exactly. `isPickUpTask` and
// `isPutBackTask` make the first pick-up and the first put-back level tasks. [Units: metres]
class Pickup : public Interactable {
public:
    static void registerType();

    void interact(InteractionManager& manager) override;

    engine::Entity* putBackPlace() const { return putBackPlace_.get(); }
    float putBackRadius() const { return putBackRadius_; }
    // Called by the interaction manager when it takes the object in hand, and when it puts it back.
    void pickedUp() { completeTask(isPickUpTask); }
    void putBack() { completeTask(isPutBackTask); }

    bool isPickUpTask = false;
    bool isPutBackTask = false;

protected:
    template <class T>
    static engine::ComponentType<T>& describePickup(engine::ComponentType<T>& type) {
        return describeInteractable(type)
            .field("isPickUpTask", static_cast<bool T::*>(&Pickup::isPickUpTask))
            .field("isPutBackTask", static_cast<bool T::*>(&Pickup::isPutBackTask))
            .field("putBackPlace", static_cast<engine::Ref<engine::Entity> T::*>(&Pickup::putBackPlace_))
            .field("putBackRadius", static_cast<float T::*>(&Pickup::putBackRadius_));
    }

private:
    engine::Ref<engine::Entity> putBackPlace_;
    float putBackRadius_ = 0.6f;
};

// A carriable item the player can also store: the inventory button puts it into the bag (when the game
// has one) and the kit's inventory. Removing this component makes the object neither carriable nor
// storable.
class InventoryItem : public Pickup {
public:
    static void registerType();

    ItemType itemType = ItemType::SIMPLEKEY;
};

} // namespace kit
