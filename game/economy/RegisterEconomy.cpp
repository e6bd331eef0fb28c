/*
 * Makes the economy's components and data files known to the engine. registerEconomy registers the
 * component types and the UnlockType names, then two kinds of data asset that are told apart by
 * path. The shop database gets no extra check; an economy asset goes through
 * StoreItemsScriptableObject::check, the picture checks of both stores and the tab name check. The
 * helpers here carry on after a fault and report each one through the same callback, with a
 * pointer to its place in the file, so one pass can list several.
 */
#include "game/economy/RegisterEconomy.h"

#include "engine/content/DataAsset.h"
#include "engine/core/Registry.h"
#include "engine/ui/TextureLibrary.h"
#include "game/economy/AnimStore.h"
#include "game/economy/ButtonUnlocker.h"
#include "game/economy/ChapterButtons.h"
#include "game/economy/CharacterRotationInStore.h"
#include "game/economy/CharacterStore.h"
#include "game/economy/CoinCounter.h"
#include "game/economy/DailyCheck.h"
#include "game/economy/EconomySystem.h"
#include "game/economy/EconomySystemManager.h"
#include "game/economy/LevelRequirements.h"
#include "game/economy/RewardCounter.h"
#include "game/economy/RewardDoubler.h"
#include "game/economy/Rewards.h"
#include "game/economy/ShopRoot.h"
#include "game/economy/Spinner.h"
#include "game/economy/StoreItemsScriptableObject.h"
#include "game/economy/StoreUIManager.h"
#include "game/economy/UnlockNotifier.h"
#include "game/economy/UnlockType.h"
#include "game/economy/rewardWheel.h"
#include "game/economy/wheelItem.h"
#include "game/flow/Constant.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace {
// Files under Economy/: the shop database (a text asset) by its name, everything else an economy asset.
bool inEconomy(const std::filesystem::path& relative) {
    // The first path component is compared whole: Economy/Items.json matches,
    // EconomyOld/Items.json does not. An empty path has no component to dereference, hence the
    // test in front.
    return !relative.empty() && *relative.begin() == "Economy";
}
bool isShopDatabase(const std::filesystem::path& relative) {
    // stem() leaves out folder and extension, so Economy/ShopDatabase.json and
    // Economy/Old/ShopDatabase.txt both match.
    return inEconomy(relative) && relative.stem() == "ShopDatabase";
}
using Fault = std::function<void(std::string pointer, std::string message)>;

// Every icon the asset names must be a readable picture: the stores and the requirement cells show them.
void checkPicture(const engine::AssetReference& image, const std::string& pointer, const Fault& fault) {
    std::string error;
    // An empty reference means no icon and passes; for a failed load, the text left in error
    // becomes the fault message.
    if (!image.empty() && !engine::TextureLibrary::load(image.resource(), error))
        fault(pointer, error);
}

// Checks tab icons as well as item icons. The pointer is built from the indices: item 0 of tab 1
// in the main store is reported at /EconomyData/consumableItems/StoreItem/1/Items/0/ItemImage.
void checkPictures(const std::vector<StoreTabs>& tabs, const std::string& pointer, const Fault& fault) {
    for (std::size_t t = 0; t < tabs.size(); ++t) {
        checkPicture(tabs[t].ItemImage, fmt::format("{}/{}/ItemImage", pointer, t), fault);
        for (std::size_t i = 0; i < tabs[t].Items.size(); ++i)
            checkPicture(tabs[t].Items[i].ItemImage, fmt::format("{}/{}/Items/{}/ItemImage", pointer, t, i),
                         fault);
    }
}
// Both store screens keep their selections in one record, by tab name: a name may serve one tab only.
void checkTabNames(const ConsumableItems& items, const Fault& fault) {
    // Shared by both walks, so a main store tab also clashes with a character store tab of the
    // same name. The views point into items and must not be kept after this call.
    std::vector<std::string_view> seen;
    auto walk = [&](const std::vector<StoreTabs>& tabs, std::string_view pointer) {
        for (std::size_t t = 0; t < tabs.size(); ++t) {
            const std::string& name = tabs[t].TabName;
            // The first use of a name passes and each later one is reported: tabs A, B, A give one
            // fault, at index 2. Two empty names clash as well.
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                fault(fmt::format("{}/{}/TabName", pointer, t),
                      fmt::format("tab name \"{}\" is used by another store tab; both stores save selections "
                                  "by tab name",
                                  name));
            else
                seen.push_back(name);
        }
    };
    walk(items.StoreItem, "/EconomyData/consumableItems/StoreItem");
    walk(items.PlayerSelectionItems, "/EconomyData/consumableItems/PlayerSelectionItems");
}
} // namespace

// The work sits in the initialiser of a function-local static, which the language runs once; later
// calls find it done and return.
void registerEconomy() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        EconomySystemManager::registerType();
        EconomySystem::registerType();
        CoinCounter::registerType();
        LevelRequirements::registerType();
        ChapterButtons::registerType();
        engine::Registry::enumeration<UnlockType>(
            std::vector<std::string>(UnlockTypeNames.begin(), UnlockTypeNames.end()));
        UnlockNotifier::registerType();
        ButtonUnlocker::registerType();
        RewardCounter::registerType();
        RewardDoubler::registerType();
        Rewards::registerType();
        DailyCheck::registerType();
        Spinner::registerType();
        rewardWheel::registerType();
        wheelItem::registerType();
        CharacterStore::registerType();
        AnimStore::registerType();
        CharacterRotationInStore::registerType();
        StoreUIManager::registerType();
        engine::DataAssets::addKind<ShopRoot>(&isShopDatabase, {});
        engine::DataAssets::addKind<StoreItemsScriptableObject>(
            [](const std::filesystem::path& relative) {
                // Leaving out the shop database keeps the two kinds apart, so no path matches
                // both.
                return inEconomy(relative) && !isShopDatabase(relative);
            },
            [](const StoreItemsScriptableObject& asset, const Fault& fault) {
                StoreItemsScriptableObject::check(asset, Constant::TotalMission, fault);
                const ConsumableItems& items = asset.EconomyData.consumableItems;
                checkPictures(items.StoreItem, "/EconomyData/consumableItems/StoreItem", fault);
                checkPictures(items.PlayerSelectionItems, "/EconomyData/consumableItems/PlayerSelectionItems",
                              fault);
                checkTabNames(items, fault);
            });
        return true;
    }();
    (void)done;
}
