#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Collider;
class Entity;
class Text;
} // namespace engine

namespace kit {

class InputManager;
class Interactable;
class Pickup;
class PlayerController;

// What the player aims at and does with it. Every frame while enabled, in this order:
//   aim      a ray from the centre of the player's camera, `reach` metres long, on `interactionMask`,
//            skipping the player's own colliders and passing through triggers that carry no interactable;
//            anything else it meets first (a wall) hides what lies behind. Traces "kit aim <path>" or "kit
//            aim none" when the aimed interactable changes.
//   presses  the input manager's interact press uses what is aimed at (Interactable::interact), or, with
//            something in hand, puts it down (Drop); its inventory press stores (Store); its drop press
//            drops.
//   hint     `hintText` shows the aimed interactable's prompt (`holdPrompt` while something is in hand),
//            "" when nothing is aimed at; "kit hint \"<text>\"" when it changes. The hint hooks run next.
//
// In hand, a pickup hangs at `holdPoint` (before the camera) with its colliders off. Drop sets it on the
// surface below the hand point (a ray cast down), or, when the hand point is within the pickup's
// putBackRadius of its putBackPlace (measured across the floor), back onto that place. Traces "kit pickup
// <path>", "kit drop <path> <x> <y> <z>", "kit putback <path>".
//
// Store puts the object in hand, else the aimed one, when it is an inventory item, first into the game's
// bag through the bag hooks, then into the kit's inventory, and hides it ("kit store <path> <type>"); with
// nothing to store it opens `inventoryPanel` ("kit inventory open").
//
// The hub: when it starts it assigns DisableInteractionManager to DisableInteractionManagerEvent (the
// manager is enabled exactly when the value is true); while enabled, disableMovement and disableMouseLook
// listen to OnControlDisable.
class InteractionManager : public engine::Component {
public:
    static void registerType();

    // Called every frame the hint is refreshed while something is aimed at, in the order added, inside the
    // manager's every-frame hook (the game's tutorial watches for inventory items here). Program wiring:
    // the game adds its hooks once when it registers, kept across resets. A hook may change anything but
    // must not add hooks.
    using HintHook = std::function<void(InteractionManager&, Interactable& aimed)>;
    static void addHintHook(HintHook hook);

    // The game's bag: told of an item before the kit's inventory takes it. `addItem` gets the object in
    // hand, `addCurrentlyInteractedItem` the aimed one. Either may be empty (no bag). Program wiring.
    struct BagHooks {
        std::function<void(engine::Entity& held)> addItem;
        std::function<void(engine::Entity& aimed)> addCurrentlyInteractedItem;
    };
    static void setBagHooks(BagHooks hooks);

    // Aim and hint, as every frame does first. Allocates nothing when nothing changes.
    void refresh();

    void pickUp(Pickup& pickup);
    void Drop();
    void Store();
    void DisableInteractionManager(bool state);
    void disableMovement();
    void disableMouseLook();

    Interactable* aimed() const;
    engine::Entity* held() const { return held_.get(); }
    const std::string& hint() const { return hint_; }
    float reach() const { return reach_; }

    InteractionManager();

protected:
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onUpdate() override;

private:
    Interactable* findAimed() const;
    void aim();
    void showHint();
    void setHint(std::string_view text);
    void release(); // the held object leaves the hand, colliders back on
    void store(engine::Entity& item);
    PlayerController* player() const;

    float reach_ = 2.0f;
    std::uint32_t interactionMask_ = 0xFFFFFFFFu;
    std::string holdPrompt_ = "Drop";
    engine::Ref<engine::Text> hintText_;
    engine::Ref<engine::Entity> holdPoint_;
    engine::Ref<engine::Entity> inventoryPanel_;
    engine::Ref<InputManager> inputManager_;
    engine::Ref<PlayerController> player_;

    mutable engine::Ref<PlayerController> ownerKeyOf_;
    mutable std::uint64_t ownerKey_ = 0;
    engine::Ref<Interactable> aimed_;
    bool aimTraced_ = false;
    std::string hint_;
    engine::Ref<engine::Entity> held_;
    engine::Ref<engine::Entity> heldParent_;
    std::vector<engine::Ref<engine::Collider>> heldColliders_;
};

} // namespace kit
