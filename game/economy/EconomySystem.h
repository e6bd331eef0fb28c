#pragma once

#include "engine/content/TextAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/economy/ShopRoot.h"

// Holds the shop database: ShopData is parsed from the text asset ReadShopDatabase (JSON of ShopRoot)
// each time the component is enabled. A text that does not parse keeps the earlier ShopData, with one
// error line. Persistent: the first one created becomes `instance`, later copies destroy their objects.
class EconomySystem : public engine::Component {
public:
    // Empty until the first one is created, and again once it is destroyed.
    static engine::Ref<EconomySystem> instance;

    engine::TextAsset ReadShopDatabase;
    ShopRoot ShopData;

    // "EconomySystem": ReadShopDatabase as a content field.
    static void registerType();

protected:
    void onCreate() override;
    void onEnable() override;
};
