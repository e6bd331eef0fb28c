/*
 * Keeps a door's logical state apart from its leaf's motion. Interact, Open and Close go through
 * the locks to setOpen, which only flips open_ and traces; onUpdate then moves amount_ toward that
 * state and has the subclass pose the leaf. Swing and sliding doors differ only in the shut pose
 * they record and how they offset it.
 */
#include "platform/kit/Door.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "platform/kit/KitInventory.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace kit {

namespace {
void traceDoor(const engine::Entity& door, std::string_view what) {
    engine::Trace::record("door", door.name() + " " + std::string(what));
}
} // namespace

Door::Door() {
    wantHooks(engine::HookUpdate);
}

void Door::Interact() {
    if (externallyLocked_) {
        traceDoor(entity(), "locked");
        return;
    }
    // Reached only with the external lock off, so a key is never spent on a door that stays
    // locked. Once unlocked, the same call goes on to toggle the door.
    if (internallyLocked_) {
        if (!KitInventory::has(requiredKeyType_)) {
            traceDoor(entity(), "locked");
            return;
        }
        if (consumeKey_)
            KitInventory::remove(requiredKeyType_);
        internallyLocked_ = false;
        traceDoor(entity(), "unlocked");
    }
    setOpen(!open_);
}

// Unlike Interact, this neither looks for a key nor traces a refusal.
void Door::Open() {
    if (!externallyLocked_ && !internallyLocked_)
        setOpen(true);
}

void Door::Close() {
    setOpen(false);
}

void Door::ExternalUnlock() {
    if (!externallyLocked_)
        return;
    externallyLocked_ = false;
    traceDoor(entity(), "unlocked");
}

void Door::SetDoorData(bool externallyLocked, bool internallyLocked, bool consumeKeyOnInternalUnlock,
                       ItemType requiredKeyType) {
    externallyLocked_ = externallyLocked;
    internallyLocked_ = internallyLocked;
    consumeKey_ = consumeKeyOnInternalUnlock;
    requiredKeyType_ = requiredKeyType;
}

std::string_view Door::prompt() const {
    // With the right key in the inventory, an internal lock does not show as locked, since
    // Interact would succeed.
    if (externallyLocked_ || (internallyLocked_ && !KitInventory::has(requiredKeyType_)))
        return lockedPrompt_;
    return open_ ? closePrompt_ : openPrompt_;
}

void Door::setOpen(bool open) {
    if (open == open_)
        return;
    open_ = open;
    traceDoor(entity(), open ? "open" : "shut");
}

void Door::onCreate() {
    amount_ = open_ ? 1.0f : 0.0f;
    if (engine::Entity* leaf = leaf_.get())
        placeLeaf(*leaf, amount_);
}

void Door::onUpdate() {
    const float target = open_ ? 1.0f : 0.0f;
    if (amount_ == target)
        return;
    // With openTime 2 and a 0.5 s frame the step is 0.25; an openTime of 0 finishes in one frame.
    // A door reversed halfway carries on from its current amount_.
    const float step = openTime_ > 0 ? engine::Time::deltaTime() / openTime_ : 1.0f;
    amount_ = target > amount_ ? std::min(target, amount_ + step) : std::max(target, amount_ - step);
    if (engine::Entity* leaf = leaf_.get())
        placeLeaf(*leaf, amount_);
}

void SwingDoor::onCreate() {
    // The shut pose must be recorded before Door::onCreate, which already places the leaf; a door
    // that starts open would otherwise be posed from the default rotation.
    if (engine::Entity* leaf = this->leaf())
        shutRotation_ = leaf->transform().localRotation();
    Door::onCreate();
}

void SwingDoor::placeLeaf(engine::Entity& leaf, float amount) {
    // The angle scales with amount: 90 degrees at 0.5 gives 45. Starting from the shut rotation
    // each time keeps errors from building up.
    leaf.transform().setLocalRotation(shutRotation_ *
                                      glm::angleAxis(glm::radians(openAngle_ * amount), glm::vec3(0, 1, 0)));
}

void SlidingDoor::onCreate() {
    // Recorded first for the same reason as in SwingDoor::onCreate.
    if (engine::Entity* leaf = this->leaf())
        shutPosition_ = leaf->transform().localPosition();
    Door::onCreate();
}

void SlidingDoor::placeLeaf(engine::Entity& leaf, float amount) {
    leaf.transform().setLocalPosition(shutPosition_ + slideOffset_ * amount);
}

void SwingDoor::registerType() {
    auto type = engine::Registry::add<SwingDoor>("SwingDoor");
    describeDoor(type).field("openAngle", &SwingDoor::openAngle_);
}

void SlidingDoor::registerType() {
    auto type = engine::Registry::add<SlidingDoor>("SlidingDoor");
    describeDoor(type).field("slideOffset", &SlidingDoor::slideOffset_);
}

} // namespace kit
