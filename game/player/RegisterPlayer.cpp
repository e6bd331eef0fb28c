/*
 * Makes the player components known to the content registry, adds a checker for the default
 * inventory and bag texts, and connects the economy to the health code. The registrations sit in
 * the initialiser of a function static, which C++ runs on the first call only. The assignment
 * after it is outside that guard and is repeated on each call, with the same value.
 */
#include "game/player/RegisterPlayer.h"

#include "engine/content/Content.h"
#include "engine/content/JsonRecord.h"
#include "engine/core/Registry.h"
#include "game/economy/EconomySystemManager.h"
#include "game/player/Drag.h"
#include "game/player/Drop.h"
#include "game/player/EatItem.h"
#include "game/player/EnergyDrink.h"
#include "game/player/HealthManager.h"
#include "game/player/InGameInventorySystem.h"
#include "game/player/InventorySystem.h"
#include "game/player/PlayerControllerUI.h"
#include "game/player/Stamina.h"
#include "game/player/StaminaSlider.h"
#include "game/player/TouchSystem.h"

void registerPlayer() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        Stamina::registerType();
        StaminaSlider::registerType();
        EnergyDrink::registerType();
        PlayerControllerUI::registerType();
        TouchSystem::registerType();
        HealthManager::registerType();
        EatItem::registerType();
        BagSystem::registerType();
        InGameInventorySystem::registerType();
        // Kept inside the guarded block so that repeated calls do not install the hooks again.
        InGameInventorySystem::installKitHooks();
        InventorySystem::registerType();
        Drag::registerType();
        Drop::registerType();
        // The names stand in the order of SlotType's values, Inventory = 0 and Bag = 1; keep the
        // two in step.
        engine::Registry::enumeration<SlotType>({"Inventory", "Bag"});
        // The default texts under Inventory/: "DefaultInventory*" inventory records, "DefaultBag*" bags.
        engine::Content::addChecker(
            {[](const std::filesystem::path& relative) { return relative.parent_path() == "Inventory"; },
             [](const std::filesystem::path& file, const engine::Value& document,
                engine::ContentFaults& faults) {
                 // The start of the file name alone chooses the record type:
                 // "DefaultBagSmall.json" would be read as a BagSystem::Root. Files in a subfolder
                 // of Inventory/ have another parent path and do not get here.
                 const std::string name = file.filename().string();
                 engine::RecordErrors errors;
                 if (name.starts_with("DefaultInventory")) {
                     // The record is only a target for the read and is dropped; what counts is
                     // what lands in errors.
                     InventoryRoot record;
                     engine::Codec<InventoryRoot>::read(document, record, &errors);
                 } else if (name.starts_with("DefaultBag")) {
                     BagSystem::Root record;
                     engine::Codec<BagSystem::Root>::read(document, record, &errors);
                 } else {
                     // errors stays empty on this branch, so the test below adds no second fault.
                     engine::Content::fault(faults, file, document, "not a default inventory or bag text");
                 }
                 if (errors.any())
                     engine::Content::fault(faults, file, document, errors.first());
             }});
        return true;
    }();
    (void)done;
    // Program wiring: the wallet's rewarded extra life is the health revive.
    EconomySystemManager::lifeEarned = &HealthManager::lifeEarned;
}
