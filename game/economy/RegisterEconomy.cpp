#include "game/economy/RegisterEconomy.h"

#include "engine/content/DataAsset.h"
#include "game/economy/ChapterButtons.h"
#include "game/economy/CoinCounter.h"
#include "game/economy/EconomySystem.h"
#include "game/economy/EconomySystemManager.h"
#include "game/economy/LevelRequirements.h"
#include "game/economy/ShopRoot.h"
#include "game/economy/StoreItemsScriptableObject.h"
#include "game/flow/Constant.h"

namespace {
// Files under Economy/: the shop database (a text asset) by its name, everything else an economy asset.
bool inEconomy(const std::filesystem::path& relative) {
    return !relative.empty() && *relative.begin() == "Economy";
}
bool isShopDatabase(const std::filesystem::path& relative) {
    return inEconomy(relative) && relative.stem() == "ShopDatabase";
}
} // namespace

void registerEconomy() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        EconomySystemManager::registerType();
        EconomySystem::registerType();
        CoinCounter::registerType();
        LevelRequirements::registerType();
        ChapterButtons::registerType();
        engine::DataAssets::addKind<ShopRoot>(&isShopDatabase, {});
        engine::DataAssets::addKind<StoreItemsScriptableObject>(
            [](const std::filesystem::path& relative) {
                return inEconomy(relative) && !isShopDatabase(relative);
            },
            [](const StoreItemsScriptableObject& asset, const auto& fault) {
                StoreItemsScriptableObject::check(asset, Constant::TotalMission, fault);
            });
        return true;
    }();
    (void)done;
}
