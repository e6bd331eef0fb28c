/*
 * Casts a ray from the camera to find what the player aims at, spends the pending button presses
 * on it, then updates the hint. The aim is refreshed before the presses that act on it, and held_
 * decides whether a press uses, stores or puts down. pickUp records the item's old parent and the
 * colliders it switched off; release reads both back, so Drop and Store call it before an item
 * leaves the hand. The hint and bag hooks are shared by all managers in the program.
 */
#include "platform/kit/InteractionManager.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/flow/EventsManager.h"
#include "platform/kit/InputManager.h"
#include "platform/kit/Interactable.h"
#include "platform/kit/KitInventory.h"
#include "platform/kit/Pickup.h"
#include "platform/kit/PlayerController.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace kit {

namespace {
// Triggers without an interactable the reach ray passes through before it gives up.
constexpr int kMaxSkippedTriggers = 8;
constexpr float kDropRayLength = 50.0f; // [Units: metres]

// A function-local static is built on first use, so hooks can be added during another file's
// static initialisation, whatever the order.
std::vector<InteractionManager::HintHook>& hintHooks() {
    static std::vector<InteractionManager::HintHook> list;
    return list;
}

InteractionManager::BagHooks& bagHooks() {
    static InteractionManager::BagHooks hooks;
    return hooks;
}

// A disabled interactable counts as none: its collider then blocks the ray if solid and lets it
// through if it is a trigger.
Interactable* interactableOf(engine::Entity& entity) {
    Interactable* it = entity.getComponentInParent<Interactable>();
    return it && it->isActiveAndEnabled() ? it : nullptr;
}
} // namespace

InteractionManager::InteractionManager() {
    wantHooks(engine::HookUpdate);
}

void InteractionManager::addHintHook(HintHook hook) {
    hintHooks().push_back(std::move(hook));
}

void InteractionManager::setBagHooks(BagHooks hooks) {
    bagHooks() = std::move(hooks);
}

// The player set in content wins; otherwise the current singleton is used. Callers must handle
// null, as there may be no player yet.
PlayerController* InteractionManager::player() const {
    if (PlayerController* p = player_.get())
        return p;
    return PlayerController::instance();
}

Interactable* InteractionManager::aimed() const {
    return aimed_.get();
}

Interactable* InteractionManager::findAimed() const {
    PlayerController* p = player();
    engine::Camera* cam = p ? p->camera() : nullptr;
    if (!cam)
        return nullptr;
    const engine::Ray ray = cam->centreRay();
    engine::QueryFilter filter;
    filter.mask = interactionMask_;
    if (ownerKeyOf_.get() != p) {
        // The capsule's owner key: the same while the player is, so it is looked up once.
        ownerKeyOf_ = p;
        ownerKey_ = engine::Physics::ownerOf(p->entity());
    }
    filter.ignoreOwner = ownerKey_;
    glm::vec3 origin = ray.origin;
    float left = reach_;
    // Up to nine casts share one reach. With 2 m to go and a bare trigger at 0.5 m, the next cast
    // starts 0.501 m further on and has 1.499 m left, so passing through triggers never lengthens
    // the reach.
    for (int i = 0; i <= kMaxSkippedTriggers && left > 0; ++i) {
        const auto hit = engine::Physics::raycast(origin, ray.direction, left, filter);
        if (!hit)
            return nullptr;
        if (Interactable* it = interactableOf(hit->collider->entity()))
            return it;
        if (!hit->collider->isTrigger())
            return nullptr;
        // Just past the trigger's surface, so the next cast does not meet it again.
        const float advance = hit->distance + 1e-3f;
        origin += ray.direction * advance;
        left -= advance;
    }
    return nullptr;
}

void InteractionManager::setHint(std::string_view text) {
    if (text == hint_)
        return;
    // The text is kept and traced even without a label. Comparing against this copy lets an
    // unchanged prompt return early, with no allocation and no label update.
    hint_.assign(text);
    if (engine::Text* label = hintText_.get())
        label->setText(hint_);
    engine::Trace::record("kit", fmt::format("hint \"{}\"", hint_));
}

void InteractionManager::aim() {
    Interactable* now = findAimed();
    if (now == aimed_.get() && aimTraced_)
        return;
    aimed_ = now;
    // The first call with nothing aimed at is not traced: "aim none" is recorded only once an
    // earlier call has set aimTraced_.
    if (aimTraced_ || now)
        engine::Trace::record("kit", now ? "aim " + now->entity().path() : std::string("aim none"));
    aimTraced_ = true;
}

void InteractionManager::showHint() {
    Interactable* now = aimed_.get();
    if (held_)
        setHint(holdPrompt_);
    else
        setHint(now ? now->prompt() : std::string_view());
    if (!now)
        return;
    // The hooks also run while something is in hand, as long as something is aimed at. Adding a
    // hook from inside one could reallocate the vector this loop is walking.
    for (const HintHook& hook : hintHooks())
        hook(*this, *now);
}

// Takes no presses, so pending ones stay for the next onUpdate.
void InteractionManager::refresh() {
    aim();
    showHint();
}

void InteractionManager::onUpdate() {
    // Without this, colliders of a vanished item would stay in the list and mix with those of the
    // next pick-up.
    if (held_.get() == nullptr && !heldColliders_.empty())
        heldColliders_.clear(); // the held object went away
    aim();
    if (InputManager* input = inputManager_.get()) {
        // The press is spent even when nothing is in hand or aimed at. The three presses are
        // handled in turn, each seeing what the one before left, so a pick-up and a drop in the
        // same frame end with an empty hand.
        if (input->takeInteract()) {
            if (held_)
                Drop();
            else if (Interactable* it = aimed_.get())
                it->interact(*this);
        }
        if (input->takeInventory())
            Store();
        if (input->takeDrop())
            Drop();
    }
    // After the presses, so the hint shows what they left.
    showHint();
}

void InteractionManager::pickUp(Pickup& pickup) {
    if (held_)
        return;
    engine::Entity& item = pickup.entity();
    engine::Trace::record("kit", "pickup " + item.path());
    held_ = item;
    engine::Transform* parent = item.transform().parent();
    heldParent_ = parent ? &parent->entity() : nullptr;
    // Only colliders that were on are switched off and remembered, so one that was already off
    // stays off after release.
    for (engine::Collider* c : item.getComponents<engine::Collider>())
        if (c->enabled()) {
            c->setEnabled(false);
            heldColliders_.emplace_back(c);
        }
    // Without a hold point the item stays where it is but still counts as held, with its colliders
    // off.
    if (engine::Entity* hand = holdPoint_.get()) {
        item.transform().setParent(&hand->transform(), false);
        item.transform().setLocalPosition(glm::vec3(0.0f));
        item.transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    // Comes last, so whoever listens for the completed task finds the item already in hand.
    pickup.pickedUp();
}

void InteractionManager::release() {
    engine::Entity* item = held_.get();
    // Emptied before the null check, so the hand is free even when the item no longer exists.
    held_ = nullptr;
    if (!item)
        return;
    // If the old parent is gone or there was none, the item goes to the top level.
    engine::Entity* parent = heldParent_.get();
    item->transform().setParent(parent ? &parent->transform() : nullptr, true);
    for (const auto& c : heldColliders_)
        if (engine::Collider* collider = c.get())
            collider->setEnabled(true);
    heldColliders_.clear();
}

void InteractionManager::Drop() {
    engine::Entity* item = held_.get();
    if (!item)
        return;
    const glm::vec3 hand = item->transform().position();
    Pickup* pickup = item->getComponent<Pickup>();
    engine::Entity* place = pickup ? pickup->putBackPlace() : nullptr;
    if (place) {
        const glm::vec3 d = place->transform().position() - hand;
        // Height is ignored: an offset of (0.3, 1.2, 0.4) measures 0.5 across the floor, inside
        // the default radius of 0.6. A place is found only through a pickup, so the pointer is set
        // here.
        if (glm::length(glm::vec2(d.x, d.z)) <= pickup->putBackRadius()) {
            // Releasing changes the parent, so the final position and rotation are set after it.
            release();
            item->transform().setPosition(place->transform().position());
            item->transform().setRotation(place->transform().rotation());
            engine::Trace::record("kit", "putback " + item->path());
            pickup->putBack();
            return;
        }
    }
    engine::QueryFilter filter;
    filter.hitTriggers = false;
    if (PlayerController* p = player())
        filter.ignoreOwner = engine::Physics::ownerOf(p->entity());
    // Cast before release, while the colliders pickUp switched off are still off; otherwise the
    // ray could hit the item itself. Triggers and the player's own colliders are ignored too.
    const auto below = engine::Physics::raycast(hand, glm::vec3(0, -1, 0), kDropRayLength, filter);
    release();
    // With no surface within 50 m below, the item is left at the hand point.
    const glm::vec3 at = below ? below->point : hand;
    item->transform().setPosition(at);
    // The identity rotation stands the item upright and discards the way it was facing.
    item->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    engine::Trace::record("kit", fmt::format("drop {} {:.2f} {:.2f} {:.2f}", item->path(), at.x, at.y, at.z));
}

// The item must carry an InventoryItem, as the pointer is used unchecked; Store tests for it
// before coming here. The object is deactivated, not destroyed, and the kit's inventory keeps just
// its name and type.
void InteractionManager::store(engine::Entity& item) {
    const auto* inventoryItem = item.getComponent<InventoryItem>();
    KitInventory::add(item.name(), inventoryItem->itemType);
    engine::Trace::record("kit",
                          fmt::format("store {} {}", item.path(), itemTypeName(inventoryItem->itemType)));
    item.setActive(false);
}

void InteractionManager::Store() {
    engine::Entity* item = held_.get();
    if (item && item->getComponent<InventoryItem>()) {
        // The bag hook runs while the item is still in hand. release then restores its parent and
        // colliders before it is hidden, so it is whole if something activates it again.
        if (bagHooks().addItem)
            bagHooks().addItem(*item);
        release();
        store(*item);
        return;
    }
    auto* aimedItem = dynamic_cast<InventoryItem*>(aimed_.get());
    // Something in hand that cannot be stored also rules out the aimed item, and the press opens
    // the panel instead. Enabled state is tested again because an interact press may have changed
    // it since the aim.
    if (!item && aimedItem && aimedItem->isActiveAndEnabled()) {
        engine::Entity& target = aimedItem->entity();
        if (bagHooks().addCurrentlyInteractedItem)
            bagHooks().addCurrentlyInteractedItem(target);
        store(target);
        return;
    }
    if (engine::Entity* panel = inventoryPanel_.get())
        panel->setActive(true);
    engine::Trace::record("kit", "inventory open");
}

// Passes the value straight to setEnabled, so true turns the manager on, despite the name.
void InteractionManager::DisableInteractionManager(bool state) {
    setEnabled(state);
}

// Only switches walking off; it comes back through the player's SetMovementEnabled(true).
void InteractionManager::disableMovement() {
    if (PlayerController* p = player())
        p->SetMovementEnabled(false);
}

void InteractionManager::disableMouseLook() {
    if (PlayerController* p = player())
        p->SetLookEnabled(false);
}

void InteractionManager::onEnable() {
    EventsManager::OnControlDisable.subscribe<&InteractionManager::disableMovement>(*this);
    EventsManager::OnControlDisable.subscribe<&InteractionManager::disableMouseLook>(*this);
}

void InteractionManager::onDisable() {
    EventsManager::OnControlDisable.unsubscribe<&InteractionManager::disableMovement>(*this);
    EventsManager::OnControlDisable.unsubscribe<&InteractionManager::disableMouseLook>(*this);
}

void InteractionManager::onStart() {
    // Assigned at start and left in place by onDisable, so a manager that was switched off can
    // still get the call that switches it on.
    EventsManager::DisableInteractionManagerEvent.assign<&InteractionManager::DisableInteractionManager>(
        *this);
}

void InteractionManager::registerType() {
    engine::Registry::add<InteractionManager>("InteractionManager")
        .field("reach", &InteractionManager::reach_)
        .field("interactionMask", &InteractionManager::interactionMask_)
        .field("holdPrompt", &InteractionManager::holdPrompt_)
        .field("hintText", &InteractionManager::hintText_)
        .field("holdPoint", &InteractionManager::holdPoint_)
        .field("inventoryPanel", &InteractionManager::inventoryPanel_)
        .field("inputManager", &InteractionManager::inputManager_)
        .field("player", &InteractionManager::player_)
        .operation("Drop", &InteractionManager::Drop)
        .operation("Store", &InteractionManager::Store)
        .operation("DisableInteractionManager", &InteractionManager::DisableInteractionManager)
        .operation("disableMovement", &InteractionManager::disableMovement)
        .operation("disableMouseLook", &InteractionManager::disableMouseLook)
        .check([](const InteractionManager& m, std::vector<engine::ContentCheck>& faults) {
            // Written as a negated comparison so that NaN is reported as well.
            if (!(m.reach_ > 0))
                faults.push_back({"reach", "the reach is above 0 metres"});
        });
}

} // namespace kit
