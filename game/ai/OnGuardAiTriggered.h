#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/ai/AiCustomFunctions.h"
#include "game/ai/FireCrackers.h"

namespace engine {
class AudioSource;
class Entity;
} // namespace engine

// The effect trigger of a cracker: a child of it with a box trigger volume, inactive until the cracker
// goes off. Its activation (first start) releases the cloud and times the end step from then. The first
// "Enemy" to enter is the affected guard: its AiCustomFunctions takes the effect's commands, and the box
// collider is removed so later guards are not affected. While that guard stays within the box the volume
// had, every physics step asks its looping emote before the end step and stops it after (a repeat is
// harmless). The guard options run `waitTime` after the entry. Every pending step ends when the trigger
// is destroyed with its cracker; a guard destroyed meanwhile is skipped. An "Enemy" without
// AiCustomFunctions entering a silent effect is one error line, and the trigger stays armed.
// [Units: seconds of game time]
class OnGuardAiTriggered : public engine::Component {
public:
    OnGuardAiTriggered();
    static void registerType();

    bool guardAffected() const { return isGuardAffected; }
    bool impactFinished() const { return isImpactFinish; }
    engine::Entity* cloud() const { return currentStylizedFog.get(); }

protected:
    void onStart() override;
    void onFixedUpdate() override;
    void onTrigger(engine::TriggerPhase phase, engine::Component& other) override;

private:
    bool silent() const;
    engine::Task guardOptions(engine::Ref<engine::Entity> guard);
    void endStep();
    void huntAgain(AiCustomFunctions& ai);
    void destroyParent(double delay);
    void emote(bool start);

    FireCrackers::CrackerType mCrackerType = FireCrackers::CrackerType::None;
    float waitTime = 3;
    bool startPatrol = false;
    bool canUpdateNewPath = false;
    bool setNewPathFromGuard = false;
    bool changeBehaviourToStationary = false;
    bool stopDetectingPlayer = false;
    engine::Ref<engine::Entity> UpdateNewPathParent;
    engine::Ref<AiCustomFunctions> aiFunctions;
    float impactTime = 1;
    engine::Ref<engine::AudioSource> mSource;
    engine::AudioClipPtr impactSound;
    bool isGuardAffected = false;
    bool isImpactFinish = false;
    engine::ResourcePath explosionEffectPrefab;
    engine::ResourcePath stylizedFogPrefab;
    engine::Ref<engine::Entity> currentStylizedFog;
    engine::Ref<engine::Entity> guard_;
    engine::Aabb volume_; // the box the collider had when the guard entered
};
