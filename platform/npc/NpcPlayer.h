#pragma once

#include "engine/core/Component.h"

namespace npc {

// The package's player component: marks the object guards may target. While `IsDead` is set no guard
// targets it. Listens to EventsManager::PlayerHideState while enabled; SetPlayerAsDead traces
// "npc player dead <bool>" when the flag changes.
class NpcPlayer : public engine::Component {
public:
    static void registerType();

    bool IsDead = false;
    void SetPlayerAsDead(bool _state);

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace npc
