#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "platform/npc/GuardController.h"
#include "platform/npc/WaypointSet.h"
#include "platform/waypoints/WaypointPath.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Entity;
} // namespace engine

// The game's commands for a guard driven by the NPC-AI package: path changes, standing still, detection
// and behaviour switches, ignoring or hunting the player, the stunned emotes and the catch. Sits beside
// the package's GuardController, through which every command goes.
//
// Bad input never throws and never loses the route: ForcePathchange with an index outside
// Stored_Waypoint, a ChangePath whose chosen transform has no children, a GuardPathChange with an empty
// list are each one error line naming the guard, and the route stays as it was.
//
// Scheduled work (the wander-type changes, the one-second behaviour change) belongs to the component;
// pending wander-type changes are cancelled when it is disabled. Every operation is safe from inside any
// hook, event handler or scheduled call. [Units: seconds of game time]
class AiCustomFunctions : public engine::Component {
public:
    static void registerType();

    // The most recently created instance; empty once it is destroyed.
    static engine::Ref<AiCustomFunctions> Instance;

    std::vector<npc::WaypointSet> Stored_Waypoint;

    void OnAttackEvent();
    void OnPlayerDetection();
    void OnDefaultStateEvent();
    void RotateTowardsTarget();
    void ChangeWanderTypeToWaypoint(float _delay);
    void ChangeWanderTypeToStationary();
    void OnPauseAiMovement(bool _pause);
    void UpdateNewPath(engine::Entity* _pathParent);
    void SetNewPath();
    void SetNewPath(engine::Entity* _newPathParent);
    void ChangePath(std::string _GameobjectName);
    void ForcePathchange(int index);
    // Started by ForcePathchange; callers may also start it on the component.
    engine::Task GuardPathChange(std::vector<glm::vec3> _wayPoints);
    void StartDizzing();
    void StartAgonizing();
    void StartItching();
    void StopDizzing();
    void StopAgonizing();
    void StopItching();
    void UpdateFaction(std::string _newFaction);
    void SetNewDestionation(engine::Entity* _newTarget);
    void ChangeRelationToNeutralWithPlayer();
    void ChangeRelationToEnemyWithPlayer();
    void IgnoreTarget(engine::Entity* _target);
    void ClearIgnorelist();
    void StartingWalkToRun();
    void StartingRunToWalk();
    void IgnorePlayer(bool _state);
    // The OnAlerted listener: takes no action.
    void MoveToTarget(engine::Entity* _target);

    npc::GuardController* controller() const { return aiSystem.get(); }
    const std::string& pathName() const { return newPath; }
    float nextCatch() const { return coolDown; }

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;

private:
    engine::ResourcePath catchPrefab;
    engine::Ref<npc::GuardController> aiEventManager;
    engine::Ref<npc::GuardController> aiSystem;
    std::vector<engine::Ref<waypoints::WaypointPath>> _pathManagers;
    std::string newPath;
    engine::Ref<engine::AudioSource> generalAudioSource;
    engine::AudioClipPtr alertedSound;
    float coolDownRate = 1;
    float coolDown = 0;
};
