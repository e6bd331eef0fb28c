#pragma once

#include "engine/core/Component.h"

// Put on a guard's catch object: LevelFail() asks GamePlayManager for the level failure one second later
// (directly: EventsManager::OnLevelFailed is not raised). Without a live manager then: one error line.
class LevelFailOnAttack : public engine::Component {
public:
    static void registerType();

    void LevelFail();
};
