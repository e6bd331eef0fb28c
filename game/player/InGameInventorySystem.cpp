/*
 * Connects the bag logic of BagSystem to the kit and to the bag popup. installKitHooks hands the
 * kit two callbacks, and both go through store, which finds the bag component on the stored object
 * and calls the add method it was given. The added and removing overrides only drive UIManager, so
 * without one the popup steps are skipped.
 */
#include "game/player/InGameInventorySystem.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/player/ItemIcon.h"
#include "game/ui/UIManager.h"
#include "platform/kit/InteractionManager.h"

#include <fmt/format.h>

namespace {
void store(engine::Entity& item, void (InGameInventorySystem::*add)()) {
    if (auto* bag = item.getComponent<InGameInventorySystem>()) {
        (bag->*add)();
        return;
    }
    engine::Log::info(fmt::format("InGameInventorySystem: {} has no bag component; stored in the kit's "
                                  "inventory only",
                                  item.path()));
}
} // namespace

void InGameInventorySystem::AddCurrentlyInteractedItem() {
    AddItem();
}

void InGameInventorySystem::added() {
    if (UIManager* ui = UIManager::instance.get())
        ui->ShowInventoryBagPopup();
}

void InGameInventorySystem::removing() {
    if (UIManager* ui = UIManager::instance.get())
        ui->HideInventoryBagWithDelay();
}

void InGameInventorySystem::installKitHooks() {
    // The lambdas capture nothing: the bag is looked up on each call, so the hooks keep no pointer
    // to an object of a level.
    kit::InteractionManager::setBagHooks(
        {[](engine::Entity& held) { store(held, &InGameInventorySystem::AddItem); },
         [](engine::Entity& aimed) { store(aimed, &InGameInventorySystem::AddCurrentlyInteractedItem); }});
}

void InGameInventorySystem::registerType() {
    auto type = engine::Registry::add<InGameInventorySystem>("InGameInventorySystem");
    registerFields(type, "ReadBagJson");
    type.operation("AddCurrentlyInteractedItem", &InGameInventorySystem::AddCurrentlyInteractedItem);
}

void InGameInventorySystem::moreFaults(std::vector<engine::ContentCheck>& faults) const {
    // An item's bag stores its object's name, which is the icon's name.
    const std::string& name = entity().name();
    // Having no slots marks an item's component rather than the panel. The fault names no field
    // because the object's own name is at issue.
    if (TotalSlots == 0 && !ItemIcon::exists(name))
        faults.push_back(
            {"", fmt::format("the stored item \"{}\" has no picture \"ItemsImage/{}\"", name, name)});
}
