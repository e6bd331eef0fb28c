#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Scenes' and buttons' way to the cross-promotion ad units. A new manager replaces `instance`; on creation
// it shows the cross-promotion interstitial when one is ready (otherwise nothing). Without an ads manager
// every operation does nothing.
class CrossPromotionManager : public engine::Component {
public:
    static engine::Ref<CrossPromotionManager> instance;

    void ShowInterstitalCp();
    void ShowBannerCp();
    void HideBannerCp();

    // "CrossPromotionManager", no fields; content may bind the three operations.
    static void registerType();

protected:
    void onCreate() override;
};
