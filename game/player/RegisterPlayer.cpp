#include "game/player/RegisterPlayer.h"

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
        InGameInventorySystem::installKitHooks();
        InventorySystem::registerType();
        Drag::registerType();
        Drop::registerType();
        engine::Registry::enumeration<SlotType>({"Inventory", "Bag"});
        return true;
    }();
    (void)done;
    // Program wiring: the wallet's rewarded extra life is the health revive.
    EconomySystemManager::lifeEarned = &HealthManager::lifeEarned;
}
