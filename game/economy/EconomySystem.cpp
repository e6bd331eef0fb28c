/*
 * Loads the shop database from a JSON text asset whenever the component is enabled, and keeps one
 * persistent instance for others to reach. An empty asset leaves ShopData as it was, without an
 * error line.
 */
#include "game/economy/EconomySystem.h"

#include "engine/content/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/flow/Singleton.h"

#include <fmt/format.h>

engine::Ref<EconomySystem> EconomySystem::instance;

namespace {
const bool economySystemRegistered = Singleton::clearOnReset(EconomySystem::instance);
} // namespace

void EconomySystem::onCreate() {
    (void)economySystemRegistered;
    Singleton::persistent(instance, *this);
}

void EconomySystem::onEnable() {
    if (ReadShopDatabase.empty())
        return;
    std::string why;
    // Parsing fills a separate value that is moved in only on success, so a bad text cannot leave
    // ShopData half replaced.
    if (auto data = engine::fromJson<ShopRoot>(ReadShopDatabase.text(), &why))
        ShopData = std::move(*data);
    else
        engine::Log::error(fmt::format("EconomySystem: ReadShopDatabase \"{}\" is not a shop database ({}); "
                                       "ShopData unchanged",
                                       ReadShopDatabase.path(), why));
}

void EconomySystem::registerType() {
    engine::Registry::add<EconomySystem>("EconomySystem")
        .field("ReadShopDatabase", &EconomySystem::ReadShopDatabase);
}
