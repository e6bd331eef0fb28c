#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "platform/kit/ItemType.h"

#include <string>
#include <string_view>

namespace kit {

// A door whose leaf (a child object with a kinematic collider) moves between shut and open over
// `openTime` seconds; shut, the leaf blocks the player. The player works it through a door handle
// (Activatable with its `door` set). Locks:
//   external  opens only after ExternalUnlock() (a keypad, a script); the player cannot unlock it
//   internal  the player unlocks it with a key of `requiredKeyType` from the kit's inventory, used up when
//             `consumeKeyOnInternalUnlock` is set
// Trace: "door <name> open" and "door <name> shut" when the leaf starts to move, "door <name> locked" when
// the player tries a locked door, "door <name> unlocked" when a lock comes off. [Units: seconds]
class Door : public engine::Component {
public:
    // Toggles the door, after unlocking it with a key if it needs one and the player has it.
    void Interact();
    void Open();
    void Close();
    // Clears the external lock.
    void ExternalUnlock();
    // The data setter: locks, key use and key type, in this order. The prompt follows at once.
    void SetDoorData(bool externallyLocked, bool internallyLocked, bool consumeKeyOnInternalUnlock,
                     ItemType requiredKeyType);

    bool isOpen() const { return open_; }
    bool externallyLocked() const { return externallyLocked_; }
    bool internallyLocked() const { return internallyLocked_; }
    bool consumeKeyOnInternalUnlock() const { return consumeKey_; }
    ItemType requiredKeyType() const { return requiredKeyType_; }
    // What the handle shows: locked, open or close prompt.
    std::string_view prompt() const;
    // 0 shut .. 1 open.
    float openAmount() const { return amount_; }
    engine::Entity* leaf() const { return leaf_.get(); }

    Door();

protected:
    template <class T>
    static engine::ComponentType<T>& describeDoor(engine::ComponentType<T>& type) {
        return type.field("leaf", static_cast<engine::Ref<engine::Entity> T::*>(&Door::leaf_))
            .field("openTime", static_cast<float T::*>(&Door::openTime_))
            .field("startOpen", static_cast<bool T::*>(&Door::open_))
            .field("externallyLocked", static_cast<bool T::*>(&Door::externallyLocked_))
            .field("internallyLocked", static_cast<bool T::*>(&Door::internallyLocked_))
            .field("consumeKeyOnInternalUnlock", static_cast<bool T::*>(&Door::consumeKey_))
            .field("requiredKeyType", static_cast<ItemType T::*>(&Door::requiredKeyType_))
            .field("openPrompt", static_cast<std::string T::*>(&Door::openPrompt_))
            .field("closePrompt", static_cast<std::string T::*>(&Door::closePrompt_))
            .field("lockedPrompt", static_cast<std::string T::*>(&Door::lockedPrompt_))
            .operation("Interact", &T::Interact)
            .operation("Open", &T::Open)
            .operation("Close", &T::Close)
            .operation("ExternalUnlock", &T::ExternalUnlock)
            .check([](const T& door, std::vector<engine::ContentCheck>& faults) {
                if (!door.leaf_)
                    faults.push_back({"leaf", "a door needs a leaf object to move"});
                if (!(door.openTime_ >= 0))
                    faults.push_back({"openTime", "the opening time is 0 or more seconds"});
            });
    }
    // Places the leaf `amount` of the way open, from its shut pose.
    virtual void placeLeaf(engine::Entity& leaf, float amount) = 0;
    void onCreate() override;
    void onUpdate() override;

private:
    void setOpen(bool open);

    engine::Ref<engine::Entity> leaf_;
    float openTime_ = 1.0f;
    bool open_ = false;
    bool externallyLocked_ = false;
    bool internallyLocked_ = false;
    bool consumeKey_ = false;
    ItemType requiredKeyType_ = ItemType::SIMPLEKEY;
    std::string openPrompt_ = "Open";
    std::string closePrompt_ = "Close";
    std::string lockedPrompt_ = "Locked";
    float amount_ = 0;
};

// Swings its leaf about the leaf's vertical axis by `openAngle` degrees.
class SwingDoor : public Door {
public:
    static void registerType();

protected:
    void placeLeaf(engine::Entity& leaf, float amount) override;
    void onCreate() override;

private:
    float openAngle_ = 90.0f;
    glm::quat shutRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Slides its leaf by `slideOffset` (in the leaf's parent frame). [Units: metres]
class SlidingDoor : public Door {
public:
    static void registerType();

protected:
    void placeLeaf(engine::Entity& leaf, float amount) override;
    void onCreate() override;

private:
    glm::vec3 slideOffset_{1.0f, 0.0f, 0.0f};
    glm::vec3 shutPosition_{0.0f};
};

} // namespace kit
