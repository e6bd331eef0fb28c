/*
 * Turns content operations and game events into orders for the GuardController on the same entity,
 * skipping the order when that controller is gone. onCreate looks the controller up, onStart
 * gathers the scene's waypoint paths, and the event subscriptions last from onEnable to onDisable.
 * The route changes share one shape: clear the controller's waypoints, add the new ones in order,
 * then ask for Waypoint wandering through a delayed call; UpdateNewPath leaves that last step to
 * its caller. OnAttackEvent and IgnorePlayer do not touch the controller and raise EventsManager
 * events instead.
 */
#include "game/ai/AiCustomFunctions.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/flow/EventsManager.h"
#include "platform/npc/GuardController.h"
#include "platform/waypoints/WaypointPath.h"

#include <cmath>
#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

engine::Ref<AiCustomFunctions> AiCustomFunctions::Instance;

namespace {

// The comma expression gives the constant a value while its initializer hands Reset the callback,
// so the hook is in place without any instance having been created. The callback empties the
// static Instance, which would otherwise outlive a reset.
const bool aiCustomFunctionsRegistered =
    (engine::Reset::add([] { AiCustomFunctions::Instance.reset(); }), true);

// The name under which the delayed wander switch is scheduled. Scheduling and cancelling must use
// the same string, or onDisable would leave the switch pending.
constexpr std::string_view kWanderCall = "WaypointWanderType";

} // namespace

void AiCustomFunctions::onCreate() {
    (void)aiCustomFunctionsRegistered;
    aiEventManager = engine::Ref<npc::GuardController>(entity().getComponent<npc::GuardController>());
    // Both references name one controller: ForcePathchange stores the chosen set through aiSystem,
    // the other commands go through aiEventManager. Change them together, or a set and its route
    // would land on different guards.
    aiSystem = aiEventManager;
    generalAudioSource =
        engine::Ref<engine::AudioSource>(entity().getComponentInChildren<engine::AudioSource>());
    Instance = engine::Ref<AiCustomFunctions>(this);
}

// Each subscription here needs its matching unsubscribe in onDisable, since the events are shared
// and keep calling whoever is still listed.
void AiCustomFunctions::onEnable() {
    EventsManager::PauseAiMovement.subscribe<&AiCustomFunctions::OnPauseAiMovement>(*this);
    EventsManager::OnAlerted.subscribe<&AiCustomFunctions::MoveToTarget>(*this);
}

void AiCustomFunctions::onDisable() {
    EventsManager::PauseAiMovement.unsubscribe<&AiCustomFunctions::OnPauseAiMovement>(*this);
    EventsManager::OnAlerted.unsubscribe<&AiCustomFunctions::MoveToTarget>(*this);
    cancelInvoke(kWanderCall);
}

void AiCustomFunctions::onStart() {
    // The list is taken once, so a path created later is not among the names ChangePath can find.
    // With no paths at all, ChangePath still works on the guard's own children.
    const std::vector<waypoints::WaypointPath*> paths =
        engine::World::get().findObjectsOfType<waypoints::WaypointPath>();
    if (paths.empty()) {
        engine::Log::info("====== Path Managers Doesnot exist in scene");
        return;
    }
    for (waypoints::WaypointPath* p : paths)
        _pathManagers.emplace_back(*p);
}

void AiCustomFunctions::MoveToTarget(engine::Entity*) {}

void AiCustomFunctions::OnAttackEvent() {
    // coolDown is the game time that must be passed before the next attack counts, and the
    // comparison is strict. With a coolDownRate of 1, an attack at 5.0 sets it to 6.0; one at 6.0
    // is ignored, and one at 6.5 is taken and sets 7.5.
    const double now = engine::Time::time();
    if (!(now > double(coolDown)))
        return;
    coolDown = float(now + double(coolDownRate));
    engine::Log::info(entity().name() + " Attacks");
    const glm::vec3 f = transform().forward();
    // Only the heading is kept, so the prefab stands upright even if the guard is tilted. A
    // forward of (0, 0, 1) gives yaw 0, and (1, 0, 0) gives atan2(1, 0), a quarter turn about the
    // y axis.
    const float yaw = std::atan2(f.x, f.z);
    const glm::quat heading = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    if (!catchPrefab.empty()) {
        const engine::Content::Result made =
            engine::Content::instantiate(catchPrefab.path, transform().position(), heading);
        if (!made.ok())
            engine::Log::error(fmt::format("AiCustomFunctions {}: catchPrefab \"{}\" could not be made: {}",
                                           entity().name(), catchPrefab.path, made.faults.front().text()));
    }
    // Raised whether the prefab was made, failed or was never set: a failed spawn costs an error
    // line, not the event.
    EventsManager::PlayerComponentsDisabler.raise(true);
}

void AiCustomFunctions::OnPlayerDetection() {
    engine::Log::info("Player detected");
    if (engine::AudioSource* a = generalAudioSource.get(); a && alertedSound)
        a->playOneShot(alertedSound);
}

// Puts back the detection type that RotateTowardsTarget changes. The behaviour is not touched, so
// a guard already made Aggressive stays so.
void AiCustomFunctions::OnDefaultStateEvent() {
    if (npc::GuardController* g = aiEventManager.get())
        g->ChangeDetectionType(npc::GuardController::DetectionType::LineOfSight);
    engine::Log::info("Default state triggered");
}

void AiCustomFunctions::RotateTowardsTarget() {
    if (npc::GuardController* g = aiEventManager.get())
        g->ChangeDetectionType(npc::GuardController::DetectionType::TriggerBased);
    // Detection changes at once, the behaviour a second later. The callback fetches the controller
    // again because it may have been destroyed during that second.
    invoke("ChangeBehaviourToAggressive", 1.0, [this] {
        if (npc::GuardController* g = aiEventManager.get())
            g->ChangeBehaviour(npc::GuardController::Behaviour::Aggressive, false);
    });
}

// Even a delay of 0 goes through the scheduler rather than calling the controller directly, so
// onDisable can cancel any switch that has not run yet.
void AiCustomFunctions::ChangeWanderTypeToWaypoint(float _delay) {
    engine::Log::info("WaypointWanderType(_delay) coroutine called");
    invoke(kWanderCall, double(_delay), [this] {
        if (npc::GuardController* g = aiEventManager.get())
            g->ChangeWanderType(npc::GuardController::WanderType::Waypoint);
    });
}

void AiCustomFunctions::ChangeWanderTypeToStationary() {
    if (npc::GuardController* g = aiEventManager.get())
        g->ChangeWanderType(npc::GuardController::WanderType::Stationary);
}

// Serves both the PauseAiMovement event and content that names the operation, so a game-wide pause
// and a single guard's pause take the same path.
void AiCustomFunctions::OnPauseAiMovement(bool _pause) {
    npc::GuardController* g = aiEventManager.get();
    if (!g)
        return;
    if (_pause)
        g->StopMovement();
    else
        g->ResumeMovement();
}

// Replaces the route with the parent's direct children, in child order; deeper descendants are not
// added. It sets neither a destination nor the wander type. A null parent returns before the clear
// and so keeps the current route.
void AiCustomFunctions::UpdateNewPath(engine::Entity* _pathParent) {
    npc::GuardController* g = aiEventManager.get();
    if (!g || !_pathParent)
        return;
    g->ClearAllWaypoints();
    for (engine::Transform* child : _pathParent->transform().children())
        g->AddWaypoint(&child->entity());
}

void AiCustomFunctions::SetNewPath() {
    ChangePath(newPath);
}

// The new waypoints are in place at once, and the guard is told to wander along them one second
// later.
void AiCustomFunctions::SetNewPath(engine::Entity* _newPathParent) {
    UpdateNewPath(_newPathParent);
    ChangeWanderTypeToWaypoint(1);
}

void AiCustomFunctions::ChangePath(std::string _GameobjectName) {
    npc::GuardController* g = aiEventManager.get();
    if (!g)
        return;
    // The fallback when no live path has the given name: the guard's own children serve as the
    // waypoints. Otherwise the first match in _pathManagers wins, so of two paths with the same
    // name the later one is never chosen.
    engine::Entity* chosen = &entity();
    for (const auto& p : _pathManagers)
        if (waypoints::WaypointPath* path = p.get(); path && path->entity().name() == _GameobjectName) {
            chosen = &path->entity();
            break;
        }
    // Checked before the clear, so a bad name leaves the route as it was.
    if (chosen->transform().childCount() == 0) {
        engine::Log::error(
            fmt::format("AiCustomFunctions {}: ChangePath \"{}\" finds no waypoints; the route stays",
                        entity().name(), _GameobjectName));
        return;
    }
    g->ClearAllWaypoints();
    for (engine::Transform* child : chosen->transform().children())
        g->AddWaypoint(&child->entity());
    // child(0) exists because a childless choice has already returned. The destination is set
    // after the waypoints are filled, so the guard heads for the first point of the new route.
    g->SetDestination(&chosen->transform().child(0).entity());
    ChangeWanderTypeToWaypoint(0);
}

void AiCustomFunctions::ForcePathchange(int index) {
    npc::GuardController* g = aiSystem.get();
    // With three stored sets, 0 to 2 pass while -1 and 3 are refused. The sign is tested first
    // because the cast would turn a negative index into a huge unsigned one.
    if (index < 0 || std::size_t(index) >= Stored_Waypoint.size()) {
        engine::Log::error(fmt::format("AiCustomFunctions {}: ForcePathchange index {} is outside "
                                       "Stored_Waypoint ({} sets); the route stays",
                                       entity().name(), index, Stored_Waypoint.size()));
        return;
    }
    if (g)
        g->currentWaypointSet = Stored_Waypoint[std::size_t(index)];
    startSequence(GuardPathChange(Stored_Waypoint[std::size_t(index)].points));
}

// The points come in by value because a coroutine outlives the call that started it: its own copy
// stays valid if Stored_Waypoint changes during the wait.
engine::Task AiCustomFunctions::GuardPathChange(std::vector<glm::vec3> _wayPoints) {
    npc::GuardController* g = aiEventManager.get();
    if (_wayPoints.empty()) {
        engine::Log::error(fmt::format(
            "AiCustomFunctions {}: GuardPathChange with no waypoints; the route stays", entity().name()));
        co_return;
    }
    if (!g)
        co_return;
    g->ClearAllWaypoints();
    for (const glm::vec3& p : _wayPoints)
        g->AddWaypointPosition(p);
    g->SetDestinationPosition(_wayPoints.front());
    // Started at time 10, this switch is due at 12; the wait below also ends around 12 and then
    // asks for the switch again with no delay. The raw pointer g must not be used after the wait,
    // as the controller may be gone by then; ChangeWanderTypeToWaypoint fetches its own.
    ChangeWanderTypeToWaypoint(2);
    co_await engine::wait(2.0);
    ChangeWanderTypeToWaypoint(0);
}

// The emote numbers tie each start to its stop: 1 here and in StopDizzing, 2 for the agonizing
// pair, 3 for the itching pair. Change a number in both or the loop is not the one being stopped.
void AiCustomFunctions::StartDizzing() {
    engine::Log::info("Guard Feeling Dizzing");
    if (npc::GuardController* g = aiEventManager.get())
        g->LoopEmote(1);
}

void AiCustomFunctions::StartAgonizing() {
    engine::Log::info("Guard starts igonizing");
    if (npc::GuardController* g = aiEventManager.get())
        g->LoopEmote(2);
}

void AiCustomFunctions::StartItching() {
    engine::Log::info("Guard started itching");
    if (npc::GuardController* g = aiEventManager.get())
        g->LoopEmote(3);
}

void AiCustomFunctions::StopDizzing() {
    if (npc::GuardController* g = aiEventManager.get())
        g->StopLoopingEmote(1);
}

void AiCustomFunctions::StopAgonizing() {
    if (npc::GuardController* g = aiEventManager.get())
        g->StopLoopingEmote(2);
}

void AiCustomFunctions::StopItching() {
    if (npc::GuardController* g = aiEventManager.get())
        g->StopLoopingEmote(3);
}

void AiCustomFunctions::UpdateFaction(std::string _newFaction) {
    if (npc::GuardController* g = aiEventManager.get())
        g->ChangeFaction(std::move(_newFaction));
}

// Changes only the destination; the waypoint list and the wander type stay as they are.
void AiCustomFunctions::SetNewDestionation(engine::Entity* _newTarget) {
    if (npc::GuardController* g = aiEventManager.get())
        g->SetDestination(_newTarget);
}

void AiCustomFunctions::ChangeRelationToNeutralWithPlayer() {
    if (npc::GuardController* g = aiEventManager.get())
        g->SetPlayerRelation(npc::GuardController::Relation::Neutral);
}

void AiCustomFunctions::ChangeRelationToEnemyWithPlayer() {
    if (npc::GuardController* g = aiEventManager.get())
        g->SetPlayerRelation(npc::GuardController::Relation::Enemy);
}

void AiCustomFunctions::IgnoreTarget(engine::Entity* _target) {
    if (npc::GuardController* g = aiEventManager.get())
        g->SetIgnoredTarget(_target);
}

void AiCustomFunctions::ClearIgnorelist() {
    if (npc::GuardController* g = aiEventManager.get())
        g->ClearAllIgnoredTargets();
}

void AiCustomFunctions::StartingWalkToRun() {
    if (npc::GuardController* g = aiEventManager.get())
        g->WalkToRun();
}

void AiCustomFunctions::StartingRunToWalk() {
    if (npc::GuardController* g = aiEventManager.get())
        g->RunToWalk();
}

// Raises a game-wide event rather than an order to this guard, so every PlayerHideState subscriber
// hears it.
void AiCustomFunctions::IgnorePlayer(bool _state) {
    EventsManager::PlayerHideState.raise(_state);
}

void AiCustomFunctions::registerType() {
    // The static initializer runs once, so repeated calls do not register the type twice. Content
    // refers to these strings, so renaming one breaks what is bound to it. The cast picks the
    // SetNewPath overload without arguments; the one taking an entity is open to code only.
    static const bool done = [] {
        engine::Registry::add<AiCustomFunctions>("AiCustomFunctions")
            .field("catchPrefab", &AiCustomFunctions::catchPrefab)
            .field("Stored_Waypoint", &AiCustomFunctions::Stored_Waypoint)
            .field("newPath", &AiCustomFunctions::newPath)
            .field("alertedSound", &AiCustomFunctions::alertedSound)
            .field("coolDownRate", &AiCustomFunctions::coolDownRate)
            .operation("OnAttackEvent", &AiCustomFunctions::OnAttackEvent)
            .operation("OnPlayerDetection", &AiCustomFunctions::OnPlayerDetection)
            .operation("OnDefaultStateEvent", &AiCustomFunctions::OnDefaultStateEvent)
            .operation("RotateTowardsTarget", &AiCustomFunctions::RotateTowardsTarget)
            .operation("ChangeWanderTypeToWaypoint", &AiCustomFunctions::ChangeWanderTypeToWaypoint)
            .operation("ChangeWanderTypeToStationary", &AiCustomFunctions::ChangeWanderTypeToStationary)
            .operation("OnPauseAiMovement", &AiCustomFunctions::OnPauseAiMovement)
            .operation("UpdateNewPath", &AiCustomFunctions::UpdateNewPath)
            .operation("SetNewPath",
                       static_cast<void (AiCustomFunctions::*)()>(&AiCustomFunctions::SetNewPath))
            .operation("ChangePath", &AiCustomFunctions::ChangePath)
            .operation("ForcePathchange", &AiCustomFunctions::ForcePathchange)
            .operation("StartDizzing", &AiCustomFunctions::StartDizzing)
            .operation("StartAgonizing", &AiCustomFunctions::StartAgonizing)
            .operation("StartItching", &AiCustomFunctions::StartItching)
            .operation("StopDizzing", &AiCustomFunctions::StopDizzing)
            .operation("StopAgonizing", &AiCustomFunctions::StopAgonizing)
            .operation("StopItching", &AiCustomFunctions::StopItching)
            .operation("UpdateFaction", &AiCustomFunctions::UpdateFaction)
            .operation("SetNewDestionation", &AiCustomFunctions::SetNewDestionation)
            .operation("ChangeRelationToNeutralWithPlayer",
                       &AiCustomFunctions::ChangeRelationToNeutralWithPlayer)
            .operation("ChangeRelationToEnemyWithPlayer", &AiCustomFunctions::ChangeRelationToEnemyWithPlayer)
            .operation("IgnoreTarget", &AiCustomFunctions::IgnoreTarget)
            .operation("ClearIgnorelist", &AiCustomFunctions::ClearIgnorelist)
            .operation("StartingWalkToRun", &AiCustomFunctions::StartingWalkToRun)
            .operation("StartingRunToWalk", &AiCustomFunctions::StartingRunToWalk)
            .operation("IgnorePlayer", &AiCustomFunctions::IgnorePlayer)
            .check([](const AiCustomFunctions& a, std::vector<engine::ContentCheck>& faults) {
                // Reports the missing controller as a content fault, because at run time the
                // commands that need it would just do nothing.
                if (!a.entity().getComponent<npc::GuardController>())
                    faults.push_back({"", "needs a GuardController on the same object"});
            });
        return true;
    }();
    (void)done;
}
