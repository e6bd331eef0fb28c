#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/ai/AiSceneEvents.h"

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game's own guard brain: a five-state machine (Wander, Flee, Chase, Attack, Die) over the guard's
// navigation agent and animator. A wandering guard stands, patrols the descendants of a named object or
// roams at random, and looks for a "Player"-tagged collider within DetectionRadius; a Brave one then runs
// once to where it saw it and chases while any detectionLayer collider stays within PlayerLostRadius,
// attacking when a "Player" collider comes within AttackRadius. The attack takes the controls away from
// the player (AiEventSystem), untags it so that it is not detected again, and returns to Wander after the
// length of the animation state playing then.
//
// Bad input never throws: an enumeration value outside its members writes
// "ArgumentOutOfRangeException: <name> = <value>" to the error log and ends that step (the every-frame
// step writes each such line once, not every frame); a written UpdateState outside Wander..Die leaves the
// state as it was; a waypointPath that names no active object, or one without active descendants, is one
// error line naming the guard and the path, and the guard stays where it is. A guard without a NavAgent
// or an Animator reports it once and goes on without it.
//
// Traced: "ai <guard> state <State>" when the state is set (and the start state), "ai <guard> tag
// <entity> Untagged" for the attack's untagging, "nav <guard> destination x y z" when the guard gives its
// agent a new destination. Distances in metres, times in seconds of scaled game time. Every operation is
// safe from inside any hook, event handler or scheduled call.
class EnemyAI : public engine::Component {
public:
    enum class State { None = 0, Wander = 1, Flee = 2, Chase = 3, Attack = 4, Die = 5 };
    enum class WanderType { Stationary = 0, MoveOnPath = 1, Dynamic = 2 };
    enum class Confidence { Coward = 0, Brave = 1 };

    // The first guard created; later guards do not replace it. Empty once that guard is destroyed.
    static engine::Ref<EnemyAI> instance;

    EnemyAI();
    // Registers "EnemyAI" with its content fields, its bindable operations and its enumerations.
    // Idempotent.
    static void registerType();

    // The fields every frame reads come first, next to the state below, so that a guard's update touches
    // few cache lines; the rest follow the private state.
    float DetectionRadius = 0;
    float AttackRadius = 0; // also the agent's stopping distance outside path patrol
    float PlayerLostRadius = 0;
    Confidence confidenceType = Confidence::Brave;
    WanderType aiWanderType = WanderType::Stationary;
    State currentState = State::None; // its content value is the start state
    std::uint32_t detectionLayer = 0; // layer mask: bit n for layer n
    float wanderTimer = 0;
    float waypointMinimumDistance = 0;
    std::vector<engine::Ref<engine::Entity>> waypoints;

    // Reading gives currentState; writing stores the value and runs that state's entry action.
    State UpdateState() const { return currentState; }
    void UpdateState(State newState);

    // Rebuilds the waypoints from the object named `parentName` and sends the agent to the first one. A bad
    // name keeps the old waypoints (with the error line).
    void UpdateAndMoveToWaypoints(std::string parentName);
    // The detection step of Wander.
    void FindEnemy();
    void IncreaseDetectionRadius(float newdetectionradius);

    // A uniformly random point of the sphere of radius `dist` around `origin`, moved to the nearest point
    // of the scene's navmesh within `dist` on the areas of `layermask` (-1: all). `origin` itself when
    // there is no such point.
    static glm::vec3 RandomNavSphere(glm::vec3 origin, float dist, int layermask);

    // Selected-object drawing: wire spheres of DetectionRadius (green), AttackRadius (red), fleeRadius
    // (yellow) and PlayerLostRadius (blue) around the guard, recorded in GizmoRecorder.
    void OnDrawGizmosSelected() const;

    int waypointIndex() const { return currentWaypointIndex; }
    glm::vec3 lastPoint() const { return currentPoint; }
    float moveAnimation() const { return moveAnim; }
    float roamTimer() const { return timer; }

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    void UpdateBehaviour(State state);
    void enterState(State state);
    void setState(State state);
    void wanderUpdate();
    void pathStep();
    void roamStep();
    void chaseUpdate();
    void returnToWander();
    bool rebuildWaypoints(const std::string& name);
    void moveToWaypoint(int index);
    void setDestination(glm::vec3 point);
    void setMove(float value);
    void overlap(glm::vec3 centre, float radius, std::uint32_t mask);
    // Writes the argument-out-of-range error line for the step that met `value`.
    void reject(std::string_view parameter, const std::string& value);

    // Each frame's state, in the cache line after the fields above.
    engine::Ref<engine::Animator> _anim;
    engine::Ref<engine::NavAgent> _agent;
    glm::vec3 currentPoint{0.0f};
    int currentWaypointIndex = 0;
    float moveAnim = 0;
    std::optional<glm::vec3> traced_; // the destination last traced
    bool inFrameStep_ = false;
    std::vector<engine::Collider*> found_; // the last overlap query, valid inside the call that made it
    engine::Event<State> currentBehaviour; // holds UpdateBehaviour while the guard is enabled
    float timer = 0;

public:
    float fleeRadius = 0; // drawn only
    engine::Ref<engine::Entity> _enemy;
    engine::Ref<engine::Entity> targetLookPoint;
    float walkSpeed = 2;
    float chaseSpeed = 8;
    float wanderRadius = 0;
    std::function<void()> AttackHitAction; // called on attack when set
    AiSceneEvents aiEvents;
    std::string waypointPath;
    std::vector<engine::Ref<engine::Collider>> playerChaseColliders; // result of the last chase check

private:
    std::vector<std::string> reported_; // "parameter=value" errors the every-frame step has written
};
