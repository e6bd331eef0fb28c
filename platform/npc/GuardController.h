#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "platform/npc/WaypointSet.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {
class Animator;
class AudioSource;
class Collider;
class Entity;
class NavAgent;
} // namespace engine

namespace npc {

// The package's guard: perceives, patrols, chases and attacks on its entity's NavAgent, and obeys the
// commands below.
//
// Perception, every frame: one overlap sphere of `detectionRadius` around the guard on `targetMask`;
// a candidate is the "Player"-tagged object carrying an NpcPlayer (on it or a parent: the player rig) that
// is not IsDead while the player relation is Enemy, or a guard whose faction is in `hostileFactions`;
// ignored targets never count.
// TriggerBased notices a candidate anywhere in the radius; LineOfSight also needs it strictly within
// half of `fieldOfView` of the forward direction and a clear ray from the eye (`eyeHeight` above the
// pivot) on `blockingMask`.
//
// States: Wander (patrol the waypoints in order, looping, or stand still) -> sees a target: `onDetected`,
// Chase at run speed -> within `attackRange`: Attack, `onAttack` every `attackInterval` while Aggressive
// (a Passive guard only follows) -> target unseen for `searchTime`: Wander, `onDefaultState`, walking, the
// starting behaviour.
//
// Traced as "npc <guard> ...": "sees <entity>", "lost <entity>", "state <State>", "wander <WanderType>",
// "detection <DetectionType>", "behaviour <Behaviour>", "relation <Relation>", "faction <name>",
// "ignore <entity>|clear", "waypoints <n>" (once per frame the list changed), "gait walk|run",
// "emote <n> loop|stop", "stopped <bool>", "destination x y z". Every command is safe from inside any
// hook, event handler or scheduled call. [Units: metres, seconds, degrees]
class GuardController : public engine::Component {
public:
    enum class State { Wander = 0, Chase = 1, Attack = 2 };
    enum class WanderType { Waypoint = 0, Stationary = 1 };
    enum class DetectionType { TriggerBased = 0, LineOfSight = 1 };
    enum class Behaviour { Passive = 0, Aggressive = 1 };
    enum class Relation { Enemy = 0, Neutral = 1 };

    GuardController();
    static void registerType();

    // View settings, whole numbers as the package keeps them.
    int detectionRadius = 10; // [Limit: >= 0]
    int fieldOfView = 120;    // the full cone [Limit: 0..360]
    DetectionType detectionType = DetectionType::LineOfSight;
    WanderType wanderType = WanderType::Waypoint;
    Behaviour behaviour = Behaviour::Aggressive;
    Relation playerRelation = Relation::Enemy;
    std::string faction;
    std::vector<std::string> hostileFactions;
    std::uint32_t targetMask = 0xFFFFFFFFu;
    std::uint32_t blockingMask = 0;
    float eyeHeight = 1.6f;
    float attackRange = 1.5f;
    float attackInterval = 1.0f;
    float searchTime = 3.0f;
    float walkSpeed = 2.0f;
    float runSpeed = 4.5f;
    float waypointReach = 0.5f;
    std::vector<std::string> emotes; // animator states of emotes 1, 2, 3...
    engine::AudioClipPtr walkFootstep;
    engine::AudioClipPtr runFootstep;
    std::vector<engine::Ref<engine::Entity>> waypoints; // the starting patrol, read at creation
    WaypointSet currentWaypointSet;                     // the slot a caller may fill; not read here
    engine::EventList onDetected;
    engine::EventList onAttack;
    engine::EventList onDefaultState;

    State state() const { return state_; }
    engine::Entity* target() const { return target_.get(); }
    const std::vector<glm::vec3>& patrol() const { return patrol_; }
    int patrolIndex() const { return patrolIndex_; }
    bool running() const { return running_; }
    int loopingEmote() const { return emote_; }
    bool isIgnored(const engine::Entity& e) const;
    Behaviour startingBehaviour() const { return startingBehaviour_; }

    // Whether `e` counts as a target now (relation, IsDead, tag, faction, ignore list), ignoring range.
    bool isTarget(const engine::Entity& e) const;
    // Whether this guard perceives `e` now, by its detection type.
    bool perceives(const engine::Entity& e) const;

    // Commands.
    void ChangeWanderType(WanderType type);
    void ChangeDetectionType(DetectionType type);
    void ChangeBehaviour(Behaviour type, bool changeStartingBehaviour);
    void SetPlayerRelation(Relation relation);
    void ChangeFaction(std::string name);
    void SetIgnoredTarget(engine::Entity* target);
    void ClearAllIgnoredTargets();
    void ClearAllWaypoints();
    void AddWaypoint(engine::Entity* waypoint);
    void AddWaypointPosition(glm::vec3 position);
    void SetDestination(engine::Entity* target);
    void SetDestinationPosition(glm::vec3 position);
    void StopMovement();
    void ResumeMovement();
    void WalkToRun();
    void RunToWalk();
    // Emote numbers count from 1; one outside the list is an error line and nothing else. Looping the
    // emote already looping neither restarts nor traces.
    void LoopEmote(int number);
    void StopLoopingEmote(int number);
    void WalkFootstepSound();
    void RunFootstepSound();

protected:
    void onCreate() override;
    void onUpdate() override;

private:
    void setState(State s);
    void perceive();
    void wanderStep();
    void chaseStep();
    void goTo(glm::vec3 point);
    void setGait(bool run);
    void stopped(bool on);
    void rest();
    void playOneShot(const engine::AudioClipPtr& clip);

    engine::Ref<engine::NavAgent> agent_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::AudioSource> audio_;
    State state_ = State::Wander;
    Behaviour startingBehaviour_ = Behaviour::Aggressive;
    engine::Ref<engine::Entity> target_;
    std::vector<engine::Ref<engine::Entity>> ignored_;
    std::vector<glm::vec3> patrol_;
    int patrolIndex_ = 0;
    bool onPatrol_ = true; // false once a destination command took the guard off its route
    bool patrolChanged_ = false;
    bool running_ = false;
    bool stopped_ = false;
    int emote_ = 0;
    double lastSeen_ = 0;
    double nextAttack_ = 0;
    std::vector<engine::Collider*> found_; // reused by every perception pass
};

} // namespace npc
