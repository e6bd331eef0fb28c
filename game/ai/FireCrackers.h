#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Text.h"
#include "platform/kit/Pickup.h"

namespace engine {
class AudioSource;
class Entity;
} // namespace engine

// A carriable distraction item. ActivateCracker sets it off once: a Blast cracker counts down on its
// display and explodes (raising EventsManager::OnAlerted with its own entity); the silent types wait their
// fuse and release their effect trigger (OnGuardAiTriggered). Either way the kit drops what the player holds
// and the cracker stops being carriable a second later. A second ActivateCracker does nothing.
// [Units: seconds of game time]
class FireCrackers : public engine::Component {
public:
    enum class CrackerType { None = 0, Blast = 1, Allergic = 2, Dizzling = 3, Smoky = 4 };

    static void registerType();

    CrackerType mCracker = CrackerType::Blast;

    void ActivateCracker();
    bool setOff() const { return used_; }
    float fuse() const { return activateTimer; }

protected:
    void onCreate() override;

private:
    engine::Task blastSequence();
    engine::Task silentSequence();
    void dropAndRelease();
    void showSpent();

    engine::Ref<kit::InventoryItem> thisInventoryItem;
    engine::Ref<engine::Entity> crackerTimerCanvas;
    engine::Ref<engine::Entity> guardAiTriggered;
    engine::Ref<engine::Text> crackerTimerTxt;
    float activateTimer = 0;
    engine::AudioClipPtr fireClip;
    engine::Ref<engine::AudioSource> mSource;
    engine::ResourcePath explosionEffect;
    engine::Ref<engine::Entity> currentMeshObject;
    engine::Ref<engine::Entity> blastedMeshObject;
    bool used_ = false;
};
