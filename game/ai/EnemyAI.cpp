/*
 * Runs a guard as a state machine: setState stores a state and enterState performs its one-time
 * actions, while onUpdate raises currentBehaviour each frame to run the continuing step of that
 * state. Wander steps may move the guard and then call FindEnemy, which can switch to Chase;
 * chaseUpdate falls back to Wander or goes on to Attack, and a scheduled call ends the attack.
 * Overlap queries share the buffer found_, so a result must be used or copied before the next
 * query. onCreate resolves the agent and animator before entering the start state, whose actions
 * use both.
 */
#include "game/ai/EnemyAI.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/SceneNavigation.h"
#include "engine/physics/Physics.h"
#include "game/ai/GizmoRecorder.h"
#include "game/flow/AiEventSystem.h"
#include "game/flow/Tags.h"

#include <algorithm>
#include <fmt/format.h>

engine::Ref<EnemyAI> EnemyAI::instance;

namespace {

// The comma expression runs Reset::add during static initialisation and leaves true behind. A
// reset empties instance, so the next guard created can claim it.
const bool enemyAIRegistered = (engine::Reset::add([] { EnemyAI::instance.reset(); }), true);

constexpr float waypointMargin = 1.0f; // a waypoint counts as reached this far beyond the stopping distance

// Gives the name of an enumeration value, or its number when it has none: State(3) gives "Chase",
// State(9) gives "9". Bad values can therefore still be printed in error lines.
template <class E>
std::string valueText(E value) {
    const auto& names = engine::EnumNames<E>::list();
    const int i = int(value);
    if (i >= 0 && std::size_t(i) < names.size())
        return names[std::size_t(i)];
    return std::to_string(i);
}

} // namespace

EnemyAI::EnemyAI() {
    wantHooks(engine::HookUpdate);
}

// The body sits in the initialiser of a function-local static, so it runs on the first call only.
void EnemyAI::registerType() {
    static const bool done = [] {
        engine::Animator::registerType();
        // Names stand in the order of the numeric values, because valueText uses the value as an
        // index: Chase is 3 and "Chase" is at index 3.
        engine::Registry::enumeration<State>({"None", "Wander", "Flee", "Chase", "Attack", "Die"});
        engine::Registry::enumeration<WanderType>({"Stationary", "MoveOnPath", "Dynamic"});
        engine::Registry::enumeration<Confidence>({"Coward", "Brave"});
        engine::Registry::add<EnemyAI>("EnemyAI")
            .field("DetectionRadius", &EnemyAI::DetectionRadius)
            .field("AttackRadius", &EnemyAI::AttackRadius)
            .field("PlayerLostRadius", &EnemyAI::PlayerLostRadius)
            .field("fleeRadius", &EnemyAI::fleeRadius)
            .field("_enemy", &EnemyAI::_enemy)
            .field("targetLookPoint", &EnemyAI::targetLookPoint)
            .field("confidenceType", &EnemyAI::confidenceType)
            .field("aiWanderType", &EnemyAI::aiWanderType)
            .field("currentState", &EnemyAI::currentState)
            .field("detectionLayer", &EnemyAI::detectionLayer)
            .field("walkSpeed", &EnemyAI::walkSpeed)
            .field("chaseSpeed", &EnemyAI::chaseSpeed)
            .field("aiEvents", &EnemyAI::aiEvents)
            .field("wanderRadius", &EnemyAI::wanderRadius)
            .field("wanderTimer", &EnemyAI::wanderTimer)
            .field("waypointMinimumDistance", &EnemyAI::waypointMinimumDistance)
            .field("waypointPath", &EnemyAI::waypointPath)
            .field("waypoints", &EnemyAI::waypoints)
            .operation("FindEnemy", &EnemyAI::FindEnemy)
            .operation("IncreaseDetectionRadius", &EnemyAI::IncreaseDetectionRadius)
            .operation("UpdateAndMoveToWaypoints", &EnemyAI::UpdateAndMoveToWaypoints)
            .operation("UpdateState", engine::ArgumentKind::Int, [](EnemyAI& ai, const engine::Argument& a) {
                // The lambda picks the writing overload of UpdateState. The cast accepts whatever
                // integer comes in; UpdateState does the range check.
                ai.UpdateState(State(std::get<int>(a)));
            });
        return true;
    }();
    (void)done;
}

void EnemyAI::onCreate() {
    (void)enemyAIRegistered;
    if (!instance.isAlive())
        instance = engine::Ref<EnemyAI>(this);
    _agent = engine::Ref<engine::NavAgent>(entity().getComponent<engine::NavAgent>());
    _anim = engine::Ref<engine::Animator>(entity().getComponentInChildren<engine::Animator>());
    if (!_agent)
        engine::Log::error(
            fmt::format("EnemyAI {}: no NavAgent on its object; it will not move", entity().name()));
    if (!_anim)
        engine::Log::error(fmt::format("EnemyAI {}: no Animator on it or its children; it plays no animation",
                                       entity().name()));
    // Path patrol replaces this with waypointMinimumDistance and Chase sets it back; the other
    // wander types keep whichever value was set last.
    if (_agent)
        _agent->setStoppingDistance(AttackRadius);
    engine::Trace::record("ai", fmt::format("{} state {}", entity().name(), valueText(currentState)));
    // Calls enterState directly, as currentState already holds the start value from the content.
    enterState(currentState);
}

// The per-frame step reaches UpdateBehaviour only through this subscription, so onDisable must
// remove it again.
void EnemyAI::onEnable() {
    currentBehaviour.subscribe<&EnemyAI::UpdateBehaviour>(*this);
}

void EnemyAI::onDisable() {
    currentBehaviour.unsubscribe<&EnemyAI::UpdateBehaviour>(*this);
}

void EnemyAI::onUpdate() {
    // The flag covers just the raise below, so that reject can tell a repeated per-frame error
    // from a single bad call.
    inFrameStep_ = true;
    // The state is passed by value: when this step switches from Wander to Chase, the first
    // chaseUpdate comes with the next frame.
    currentBehaviour.raise(currentState);
    inFrameStep_ = false;
    const bool moving = _agent && glm::length(_agent->velocity()) > 0.0f;
    // The gait chosen on entering the state shows only while the agent really moves; a guard that
    // has arrived gets 0 although moveAnim still holds 0.5 or 1.
    setMove(moving ? moveAnim : 0.0f);
}

void EnemyAI::UpdateState(State newState) {
    // None is refused too, since 0 lies below Wander = 1. The check comes before setState so that
    // a bad value leaves currentState alone.
    if (int(newState) < int(State::Wander) || int(newState) > int(State::Die)) {
        reject("newState", valueText(newState));
        return;
    }
    setState(newState);
}

// Stores the state before running its entry actions, so event handlers called from enterState read
// the new state and may set another one.
void EnemyAI::setState(State state) {
    currentState = state;
    if (engine::Trace::keeps())
        engine::Trace::record("ai", fmt::format("{} state {}", entity().name(), valueText(state)));
    enterState(state);
}

void EnemyAI::enterState(State state) {
    switch (state) {
    case State::Wander:
        switch (aiWanderType) {
        case WanderType::Stationary:
            aiEvents.OnStationaryEvent.invoke();
            moveAnim = 0.0f;
            setMove(0.0f);
            return;
        case WanderType::MoveOnPath:
            if (_agent)
                _agent->setStoppingDistance(waypointMinimumDistance);
            // A list that is already filled is kept; waypointPath is looked up only when there are
            // no waypoints.
            if (waypoints.empty())
                rebuildWaypoints(waypointPath);
            moveAnim = 0.5f;
            setMove(0.5f);
            if (_agent)
                _agent->setSpeed(walkSpeed);
            // The patrol starts over at the first waypoint whenever Wander is entered, also after
            // a lost chase or an attack.
            currentWaypointIndex = 0;
            moveToWaypoint(0);
            aiEvents.OnWanderEvent.invoke();
            return;
        case WanderType::Dynamic:
            moveAnim = 0.5f;
            setMove(0.5f);
            if (_agent)
                _agent->setSpeed(walkSpeed);
            // Heads for the last point used, which after a chase is normally where the player was
            // seen, until roamStep picks a new one.
            setDestination(currentPoint);
            aiEvents.OnWanderEvent.invoke();
            return;
        }
        reject("aiWanderType", valueText(aiWanderType));
        return;
    case State::Flee:
        return;
    case State::Chase:
        // Undoes the stopping distance that path patrol may have set.
        if (_agent)
            _agent->setStoppingDistance(AttackRadius);
        aiEvents.OnTargetDetectedEvent.invoke();
        moveAnim = 1.0f;
        setMove(1.0f);
        if (_agent)
            _agent->setSpeed(chaseSpeed);
        return;
    case State::Attack: {
        aiEvents.OnAttackEvent.invoke();
        if (_anim)
            _anim->setTrigger("attack");
        AiEventSystem::DisablePlayerControl.raise(true);
        AiEventSystem::RotateTowardsTarget.raise(targetLookPoint.get());
        // Calling an empty std::function throws, hence the test.
        if (AttackHitAction)
            AttackHitAction();
        // FindEnemy and the attack check in chaseUpdate both go by the "Player" tag, so removing
        // it keeps the guard from chasing the same target again once it is back in Wander.
        if (engine::Entity* target = _enemy.get()) {
            target->setTag("Untagged");
            engine::Trace::record("ai", fmt::format("{} tag {} Untagged", entity().name(), target->name()));
        }
        // The state playing now, before the animator's step takes up the trigger.
        const float delay = _anim ? _anim->currentStateInfo(0).length : 0.0f;
        // UpdateBehaviour does nothing during Attack, so this call is what brings the guard back
        // to Wander. Without an animator the delay is 0.
        invoke("ReturnToWander", delay, [this] { returnToWander(); });
        return;
    }
    case State::Die:
        aiEvents.OnDieEvent.invoke();
        if (_agent)
            _agent->setStopped(true);
        engine::Log::info("Ai Died");
        return;
    case State::None:
        break;
    }
    // UpdateState filters its argument and the internal setState calls use valid states, so only a
    // bad start value handed over by onCreate ends here.
    reject("newState", valueText(state));
}

void EnemyAI::reject(std::string_view parameter, const std::string& value) {
    // The every-frame step meets the same bad value each frame: one line says it.
    if (inFrameStep_) {
        // Parameter and value together form the key, so a different bad value of the same field is
        // still written once.
        std::string key = fmt::format("{}={}", parameter, value);
        if (std::find(reported_.begin(), reported_.end(), key) != reported_.end())
            return;
        reported_.push_back(std::move(key));
    }
    engine::Log::error(fmt::format("ArgumentOutOfRangeException: {} = {}", parameter, value));
}

// Flee, Attack and Die have no per-frame work, so the guard stays in them until something else
// sets a state.
void EnemyAI::UpdateBehaviour(State state) {
    switch (state) {
    case State::Wander:
        wanderUpdate();
        return;
    case State::Chase:
        chaseUpdate();
        return;
    case State::Flee:
    case State::Attack:
    case State::Die:
        return;
    case State::None:
        break;
    }
    reject("currentState", valueText(state));
}

void EnemyAI::wanderUpdate() {
    switch (aiWanderType) {
    case WanderType::Stationary:
        break;
    case WanderType::MoveOnPath:
        pathStep();
        break;
    case WanderType::Dynamic:
        roamStep();
        break;
    default:
        reject("aiWanderType", valueText(aiWanderType));
        return;
    }
    // Looking for the player comes after the movement step, so the destination set on a sighting
    // replaces the one just given for patrol or roaming.
    FindEnemy();
}

void EnemyAI::pathStep() {
    if (waypoints.empty())
        return;
    // waypoints is a public field and may have become shorter since the index was set.
    if (currentWaypointIndex < 0 || std::size_t(currentWaypointIndex) >= waypoints.size())
        currentWaypointIndex = 0;
    const engine::Entity* target = waypoints[std::size_t(currentWaypointIndex)].get();
    // A destroyed waypoint counts as reached.
    if (target) {
        const glm::vec3 at = target->transform().position();
        // With waypointMinimumDistance 2 the waypoint counts as reached at 3 or less. The margin
        // lets the patrol go on although the agent stops near its stopping distance and not
        // exactly on the point.
        if (glm::distance(transform().position(), at) > waypointMinimumDistance + waypointMargin) {
            currentPoint = at;
            setDestination(at);
            return;
        }
    }
    // Wraps round to the first waypoint: with four of them, index 3 gives (3 + 1) % 4 = 0. The
    // modulo is valid because the empty list has already returned.
    currentWaypointIndex = (currentWaypointIndex + 1) % int(waypoints.size());
    moveToWaypoint(currentWaypointIndex);
}

void EnemyAI::roamStep() {
    // Time adds up only in frames that roam, and entering Wander does not clear it, so a chase
    // merely pauses the wait.
    timer += engine::Time::deltaTime();
    if (timer < wanderTimer)
        return;
    currentPoint = RandomNavSphere(transform().position(), wanderRadius, -1);
    setDestination(currentPoint);
    timer = 0.0f;
}

void EnemyAI::FindEnemy() {
    // Searches all layers and filters by tag, unlike the chase, which filters by detectionLayer.
    overlap(transform().position(), DetectionRadius, engine::kAllLayers);
    // Handlers of the entry actions may query again: act on a copy of what this query found.
    std::vector<engine::Ref<engine::Entity>> players;
    for (const auto& c : found_)
        if (c && c->entity().compareTag(Tags::Player))
            players.emplace_back(&c->entity());
    for (const auto& player : players) {
        switch (confidenceType) {
        // A player destroyed by a handler during an earlier pass is skipped. With several matches
        // the last one ends up in _enemy and sets the destination.
        case Confidence::Brave:
            if (!player)
                continue;
            _enemy = player;
            currentPoint = player->transform().position();
            setDestination(currentPoint);
            setState(State::Chase);
            continue;
        case Confidence::Coward:
            setState(State::Flee);
            continue;
        }
        reject("confidenceType", valueText(confidenceType));
        return;
    }
}

void EnemyAI::chaseUpdate() {
    overlap(transform().position(), PlayerLostRadius, detectionLayer);
    // Copied because the attack query further down overwrites found_.
    playerChaseColliders.assign(found_.begin(), found_.end());
    _enemy =
        found_.empty() ? engine::Ref<engine::Entity>() : engine::Ref<engine::Entity>(&found_[0]->entity());
    // _enemy was emptied just above in this case, so returning here also protects the dereference
    // that follows.
    if (found_.empty()) {
        engine::Log::info("Enemy is out of range ");
        setState(State::Wander);
        return;
    }
    const glm::vec3 at = _enemy->transform().position();
    engine::Log::info(fmt::format("Enemy is in range ({:.2f}, {:.2f}, {:.2f})", at.x, at.y, at.z));
    overlap(transform().position(), AttackRadius, engine::kAllLayers);
    // Counted before any attack starts, because the entry actions run handlers that may query
    // again and change found_ during the loop.
    std::size_t players = 0;
    for (const auto& c : found_)
        if (c && c->entity().compareTag(Tags::Player))
            ++players;
    for (std::size_t i = 0; i < players; ++i)
        if (_enemy)
            setState(State::Attack);
}

void EnemyAI::returnToWander() {
    setState(State::Wander);
}

// Gathers into a local list and replaces waypoints only on success, so both failures leave the old
// route in place.
bool EnemyAI::rebuildWaypoints(const std::string& name) {
    engine::Entity* root = engine::World::get().find(name);
    if (!root) {
        engine::Log::error(
            fmt::format("EnemyAI {}: waypoint path \"{}\" names no active object; the guard stays "
                        "where it is",
                        entity().name(), name));
        return false;
    }
    std::vector<engine::Ref<engine::Entity>> found;
    // A lambda cannot name itself, so it receives itself as the first argument. It visits parents
    // before their children, and an inactive object hides its whole subtree.
    auto collect = [&](auto& self, engine::Entity& e) -> void {
        if (!e.activeInHierarchy())
            return;
        // Leaves out the root, and with it any descendant that has the same name.
        if (e.name() != name)
            found.emplace_back(&e);
        for (engine::Transform* child : e.transform().children())
            self(self, child->entity());
    };
    collect(collect, *root);
    if (found.empty()) {
        engine::Log::error(
            fmt::format("EnemyAI {}: waypoint path \"{}\" has no active children; the guard stays "
                        "where it is",
                        entity().name(), name));
        return false;
    }
    waypoints = std::move(found);
    return true;
}

void EnemyAI::UpdateAndMoveToWaypoints(std::string parentName) {
    if (!rebuildWaypoints(parentName))
        return;
    engine::Log::info("ENEMY GOT NEW WAYPOINT");
    currentWaypointIndex = 0;
    moveToWaypoint(0);
}

// An index outside the list or a destroyed waypoint leaves the destination unchanged; pathStep
// then moves past the destroyed one on a later frame.
void EnemyAI::moveToWaypoint(int index) {
    if (index < 0 || std::size_t(index) >= waypoints.size())
        return;
    if (const engine::Entity* target = waypoints[std::size_t(index)].get()) {
        currentPoint = target->transform().position();
        setDestination(currentPoint);
    }
}

void EnemyAI::setDestination(glm::vec3 point) {
    if (_agent)
        _agent->setDestination(point);
    // The agent gets each request, but only a changed point is traced, as pathStep repeats its
    // target every frame. The empty optional differs from any point, so the first destination is
    // traced.
    if (traced_ != point) {
        traced_ = point;
        if (engine::Trace::keeps())
            engine::Trace::record(
                "nav", fmt::format("{} destination {} {} {}", entity().name(), point.x, point.y, point.z));
    }
}

void EnemyAI::setMove(float value) {
    if (_anim)
        _anim->setFloat("move", value);
}

// Replaces the radius and does not add to it: passing 5 to a guard with radius 8 gives 5.
void EnemyAI::IncreaseDetectionRadius(float newdetectionradius) {
    DetectionRadius = newdetectionradius;
}

glm::vec3 EnemyAI::RandomNavSphere(glm::vec3 origin, float dist, int layermask) {
    return engine::SceneNavigation::randomPointInSphere(origin, dist, layermask).value_or(origin);
}

void EnemyAI::OnDrawGizmosSelected() const {
    const glm::vec3 at = transform().position();
    GizmoRecorder::wireSphere(entity().name(), at, DetectionRadius, {0.0f, 1.0f, 0.0f, 1.0f});
    GizmoRecorder::wireSphere(entity().name(), at, AttackRadius, {1.0f, 0.0f, 0.0f, 1.0f});
    GizmoRecorder::wireSphere(entity().name(), at, fleeRadius, {1.0f, 0.92156863f, 0.015686275f, 1.0f});
    GizmoRecorder::wireSphere(entity().name(), at, PlayerLostRadius, {0.0f, 0.0f, 1.0f, 1.0f});
}

void EnemyAI::overlap(glm::vec3 centre, float radius, std::uint32_t mask) {
    engine::Physics::overlapSphere(centre, radius, found_, mask);
}
