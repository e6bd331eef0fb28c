#pragma once

#include "engine/core/Component.h"

// The big banner while enabled; the game counts as not playing meanwhile (GameManager::isPlaying false),
// and as playing again once disabled.
class NativeAds : public engine::Component {
public:
    // "NativeAds", no fields; nothing to bind
    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;
};
