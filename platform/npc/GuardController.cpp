/*
 * Drives a guard once per frame: it first re-checks its target or looks for one, then either
 * follows the patrol or pursues and attacks. Perception decides when a chase begins and when it
 * falls back to wandering, while the chase step switches between Chase and Attack. Commands write
 * the same fields between frames, so many of them show their effect at the next perception or
 * step. Movement goes through a few small helpers that do nothing to the agent when the entity has
 * none.
 */
#include "platform/npc/GuardController.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/flow/Tags.h"
#include "platform/npc/NpcPlayer.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace npc {

namespace {

// Uses the enum value as an index, so the enumerators must count up from 0 in the order of the
// registered names. A value past the end gives "?" instead of reading outside the list.
template <class E>
std::string_view nameOf(E value) {
    const auto& names = engine::EnumNames<E>::list();
    const auto i = std::size_t(value);
    return i < names.size() ? std::string_view(names[i]) : std::string_view("?");
}

// Height is dropped, so a target on a step or slope is not counted as farther away: from (0, 0, 0)
// to (3, 5, 4) the result is 5.
float flatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

constexpr float kRetarget = 0.25f;   // a chased target this far from the last destination gets a new path
constexpr float kAttackSlack = 1.2f; // leaves the attack beyond this multiple of the attack range

} // namespace

GuardController::GuardController() {
    wantHooks(engine::HookUpdate);
}

void GuardController::onCreate() {
    agent_ = engine::Ref<engine::NavAgent>(entity().getComponent<engine::NavAgent>());
    animator_ = engine::Ref<engine::Animator>(entity().getComponentInChildren<engine::Animator>());
    audio_ = engine::Ref<engine::AudioSource>(entity().getComponentInChildren<engine::AudioSource>());
    // Remembered so that perceive() can restore it when a chase ends.
    startingBehaviour_ = behaviour;
    // Positions are copied here, so moving a waypoint entity later does not move the route. Unset
    // references are skipped.
    for (const auto& w : waypoints)
        if (const engine::Entity* e = w.get())
            patrol_.push_back(e->transform().position());
    // running_ is already false, so this traces nothing; it is here to give the agent its walking
    // speed.
    setGait(false);
    engine::Trace::record("npc", fmt::format("{} state {}", entity().name(), nameOf(state_)));
    if (wanderType == WanderType::Waypoint && !patrol_.empty())
        goTo(patrol_[0]);
}

void GuardController::onUpdate() {
    // List edits only raise the flag, so a clear followed by three adds in one frame gives a
    // single line with the final count, 3.
    if (patrolChanged_) {
        patrolChanged_ = false;
        engine::Trace::record("npc", fmt::format("{} waypoints {}", entity().name(), patrol_.size()));
    }
    // Runs before the step, so a target noticed in this frame is already pursued in this frame.
    perceive();
    if (state_ == State::Wander)
        wanderStep();
    else
        chaseStep();
}

bool GuardController::isIgnored(const engine::Entity& e) const {
    return std::any_of(ignored_.begin(), ignored_.end(), [&](const auto& r) { return r.get() == &e; });
}

bool GuardController::isTarget(const engine::Entity& e) const {
    if (&e == &entity())
        return false;
    // The tag first: most colliders met are neither the player nor a guard of a hostile faction.
    if (e.compareTag(Tags::Player)) {
        // The NpcPlayer may sit on a parent, but the ignore list is compared with the tagged
        // entity itself. A tagged entity returns here and is not tested for factions.
        const NpcPlayer* p = e.getComponentInParent<NpcPlayer>();
        return p && playerRelation == Relation::Enemy && !p->IsDead && !isIgnored(e);
    }
    if (hostileFactions.empty())
        return false;
    const GuardController* g = e.getComponent<GuardController>();
    return g &&
           std::find(hostileFactions.begin(), hostileFactions.end(), g->faction) != hostileFactions.end() &&
           !isIgnored(e);
}

bool GuardController::perceives(const engine::Entity& e) const {
    const glm::vec3 origin = transform().position();
    const glm::vec3 to = e.transform().position() - origin;
    // Measured in three dimensions to the entity's position, unlike the flat distances used for
    // patrol and attack. This also applies to colliders the sphere query has already returned.
    if (glm::length(to) > float(detectionRadius))
        return false;
    if (detectionType == DetectionType::TriggerBased)
        return true;
    const float lengths = glm::length(to) * glm::length(transform().forward());
    // Angle from the dot product, turned from radians into degrees. The clamp keeps rounding from
    // pushing the cosine past 1, where acos gives NaN. A target at the guard's own position counts
    // as straight ahead.
    const float angle =
        lengths < 1e-15f
            ? 0.0f
            : std::acos(std::clamp(glm::dot(to, transform().forward()) / lengths, -1.0f, 1.0f)) * 57.29578f;
    // The halving is in whole numbers: 120 and 121 both give 60. The comparison is strict, so a
    // field of view of 0 sees nothing, and its negated form also rejects a NaN angle.
    if (!(angle < float(fieldOfView / 2)))
        return false;
    const glm::vec3 eye = origin + glm::vec3(0.0f, eyeHeight, 0.0f);
    const glm::vec3 ray = e.transform().position() - eye;
    const float distance = glm::length(ray);
    // With the target at the eye there is no direction to cast, and the division below would be by
    // almost zero.
    if (distance < 1e-6f)
        return true;
    engine::QueryFilter filter;
    filter.mask = blockingMask;
    filter.hitTriggers = false;
    filter.ignoreOwner = engine::Physics::ownerOf(entity());
    const auto hit = engine::Physics::raycast(eye, ray / distance, distance, filter);
    // The first thing hit may be the target itself or a collider on one of its children; anything
    // else blocks the view.
    return !hit || &hit->collider->entity() == &e ||
           hit->collider->entity().transform().isChildOf(e.transform());
}

// Has two halves: with a target it decides whether to keep it, and without one it searches. Either
// way a change of state is complete before the handlers are invoked, so they see the new state.
void GuardController::perceive() {
    if (state_ != State::Wander) {
        engine::Entity* t = target_.get();
        if (t && isTarget(*t) && perceives(*t)) {
            lastSeen_ = engine::Time::time();
            return;
        }
        // An unseen target is kept for a while: last seen at 10 s with a searchTime of 3, it is
        // dropped once the time reaches 13. One that is gone, dead or newly ignored fails
        // isTarget() and is lost at once.
        if (t && isTarget(*t) && engine::Time::time() - lastSeen_ < double(searchTime))
            return;
        engine::Trace::record("npc", fmt::format("{} lost {}", entity().name(), t ? t->name() : "null"));
        target_.reset();
        setGait(false);
        if (behaviour != startingBehaviour_) {
            behaviour = startingBehaviour_;
            engine::Trace::record("npc", fmt::format("{} behaviour {}", entity().name(), nameOf(behaviour)));
        }
        setState(State::Wander);
        onDefaultState.invoke();
        // The patrol resumes at the waypoint the index points to, not at the start of the route. A
        // guard taken off its route stays where it is.
        if (wanderType == WanderType::Waypoint && onPatrol_ && !patrol_.empty())
            goTo(patrol_[std::size_t(patrolIndex_) % patrol_.size()]);
        else
            rest();
        return;
    }
    engine::Physics::overlapSphere(transform().position(), float(detectionRadius), found_, targetMask);
    // The first match in the order of the query wins, not the nearest one.
    for (engine::Collider* c : found_) {
        engine::Entity& e = c->entity();
        if (!isTarget(e) || !perceives(e))
            continue;
        target_ = engine::Ref<engine::Entity>(e);
        lastSeen_ = engine::Time::time();
        engine::Trace::record("npc", fmt::format("{} sees {}", entity().name(), e.name()));
        setState(State::Chase);
        setGait(true);
        onDetected.invoke();
        // Returning straight after the handlers means found_ is not read again once they have run.
        return;
    }
}

// A stopped guard does not advance its index, so after resuming it still heads for the same
// waypoint.
void GuardController::wanderStep() {
    if (wanderType != WanderType::Waypoint || !onPatrol_ || patrol_.empty() || stopped_)
        return;
    const std::size_t i = std::size_t(patrolIndex_) % patrol_.size();
    // The agent may halt short by its stopping distance, so that is added to the reach: 0.5 with a
    // stopping distance of 0.2 accepts a waypoint at 0.7. Without it the guard could stand still
    // just outside the reach.
    const float reach = waypointReach + (agent_ ? agent_->stoppingDistance() : 0.0f);
    if (flatDistance(transform().position(), patrol_[i]) > reach)
        return;
    // Wraps to the start after the last waypoint: with three, index 2 is followed by 0.
    patrolIndex_ = int((i + 1) % patrol_.size());
    goTo(patrol_[std::size_t(patrolIndex_)]);
}

// Settles Chase or Attack first, then acts on the result, so a guard that comes into range can
// strike in the same call.
void GuardController::chaseStep() {
    engine::Entity* t = target_.get();
    if (!t)
        return;
    const glm::vec3 at = t->transform().position();
    const float distance = flatDistance(transform().position(), at);
    // Entering and leaving use different distances so the state does not flicker at the edge: with
    // a range of 1.5, attack starts at 1.5 and ends beyond 1.8. Turning Passive ends it at any
    // distance.
    if (state_ == State::Chase && behaviour == Behaviour::Aggressive && distance <= attackRange) {
        setState(State::Attack);
        rest();
    } else if (state_ == State::Attack &&
               (distance > attackRange * kAttackSlack || behaviour != Behaviour::Aggressive)) {
        setState(State::Chase);
    }
    if (state_ == State::Attack) {
        // nextAttack_ starts at 0, so the first strike comes without delay. It is kept when the
        // state changes, so stepping out of range and back does not shorten the interval. Counting
        // from the current time means a long frame brings one strike, not several.
        if (engine::Time::time() >= nextAttack_) {
            nextAttack_ = engine::Time::time() + double(attackInterval);
            onAttack.invoke();
        }
        return;
    }
    // A new path is requested only after the target has moved more than kRetarget from the current
    // destination, which spares a request per frame for small movements.
    if (agent_ && flatDistance(agent_->destination(), at) > kRetarget)
        goTo(at);
}

void GuardController::setState(State s) {
    if (state_ == s)
        return;
    state_ = s;
    engine::Trace::record("npc", fmt::format("{} state {}", entity().name(), nameOf(s)));
}

void GuardController::goTo(glm::vec3 point) {
    if (agent_)
        agent_->setDestination(point);
}

void GuardController::rest() {
    if (agent_)
        agent_->resetPath();
}

// Traces only a change, but passes the speed on at each call, so an edited walkSpeed or runSpeed
// reaches the agent the next time a gait is set.
void GuardController::setGait(bool run) {
    if (run != running_)
        engine::Trace::record("npc", fmt::format("{} gait {}", entity().name(), run ? "run" : "walk"));
    running_ = run;
    if (agent_)
        agent_->setSpeed(run ? runSpeed : walkSpeed);
}

void GuardController::stopped(bool on) {
    stopped_ = on;
    if (agent_)
        agent_->setStopped(on);
    engine::Trace::record("npc", fmt::format("{} stopped {}", entity().name(), on));
}

// Choosing Waypoint also puts a guard back on its route after a destination command, starting from
// the first waypoint. During a chase the movement is left alone, and the new type matters once the
// target is lost.
void GuardController::ChangeWanderType(WanderType type) {
    wanderType = type;
    engine::Trace::record("npc", fmt::format("{} wander {}", entity().name(), nameOf(type)));
    if (type == WanderType::Waypoint) {
        onPatrol_ = true;
        patrolIndex_ = 0;
        if (state_ == State::Wander && !patrol_.empty())
            goTo(patrol_[0]);
    } else if (state_ == State::Wander) {
        rest();
    }
}

void GuardController::ChangeDetectionType(DetectionType type) {
    detectionType = type;
    engine::Trace::record("npc", fmt::format("{} detection {}", entity().name(), nameOf(type)));
}

// Without changeStartingBehaviour the change is temporary: losing a target restores the starting
// behaviour.
void GuardController::ChangeBehaviour(Behaviour type, bool changeStartingBehaviour) {
    behaviour = type;
    if (changeStartingBehaviour)
        startingBehaviour_ = type;
    engine::Trace::record("npc", fmt::format("{} behaviour {}", entity().name(), nameOf(type)));
}

void GuardController::SetPlayerRelation(Relation relation) {
    playerRelation = relation;
    engine::Trace::record("npc", fmt::format("{} relation {}", entity().name(), nameOf(relation)));
}

void GuardController::ChangeFaction(std::string name) {
    // Traced before the move, which may leave name empty.
    engine::Trace::record("npc", fmt::format("{} faction {}", entity().name(), name));
    faction = std::move(name);
}

// Null and repeated entries are dropped, so an entity is listed once. Ignoring the current target
// makes the next perception pass lose it.
void GuardController::SetIgnoredTarget(engine::Entity* target) {
    if (!target || isIgnored(*target))
        return;
    ignored_.emplace_back(*target);
    engine::Trace::record("npc", fmt::format("{} ignore {}", entity().name(), target->name()));
}

void GuardController::ClearAllIgnoredTargets() {
    ignored_.clear();
    engine::Trace::record("npc", fmt::format("{} ignore clear", entity().name()));
}

void GuardController::ClearAllWaypoints() {
    patrol_.clear();
    patrolIndex_ = 0;
    patrolChanged_ = true;
}

void GuardController::AddWaypoint(engine::Entity* waypoint) {
    if (waypoint)
        AddWaypointPosition(waypoint->transform().position());
}

void GuardController::AddWaypointPosition(glm::vec3 position) {
    patrol_.push_back(position);
    patrolChanged_ = true;
}

// Takes the position once; the guard does not follow a target that moves afterwards.
void GuardController::SetDestination(engine::Entity* target) {
    if (target)
        SetDestinationPosition(target->transform().position());
}

void GuardController::SetDestinationPosition(glm::vec3 position) {
    // Keeps wanderStep() from sending the guard back to its route. It stays off, even after a
    // later chase, until ChangeWanderType() selects Waypoint again.
    onPatrol_ = false;
    engine::Trace::record("npc", fmt::format("{} destination {:g} {:g} {:g}", entity().name(), position.x,
                                             position.y, position.z));
    goTo(position);
}

void GuardController::StopMovement() {
    stopped(true);
}

void GuardController::ResumeMovement() {
    stopped(false);
}

void GuardController::WalkToRun() {
    setGait(true);
}

void GuardController::RunToWalk() {
    setGait(false);
}

void GuardController::LoopEmote(int number) {
    // Numbers count from 1, so with three emotes 1 to 3 pass. 0 is refused because emote_ and the
    // animator's "emote" value use it for no emote.
    if (number < 1 || std::size_t(number) > emotes.size()) {
        engine::Log::error(fmt::format("GuardController {}: no emote {} (it has {})", entity().name(), number,
                                       emotes.size()));
        return;
    }
    if (emote_ == number)
        return;
    emote_ = number;
    if (animator_)
        animator_->setInteger("emote", number);
    engine::Trace::record("npc", fmt::format("{} emote {} loop", entity().name(), number));
}

void GuardController::StopLoopingEmote(int number) {
    if (number < 1 || std::size_t(number) > emotes.size()) {
        engine::Log::error(fmt::format("GuardController {}: no emote {} (it has {})", entity().name(), number,
                                       emotes.size()));
        return;
    }
    // Stopping an emote other than the looping one changes nothing: with 3 looping, a stop for 2
    // is ignored.
    if (emote_ != number)
        return;
    emote_ = 0;
    if (animator_)
        animator_->setInteger("emote", 0);
    engine::Trace::record("npc", fmt::format("{} emote {} stop", entity().name(), number));
}

void GuardController::playOneShot(const engine::AudioClipPtr& clip) {
    // A missing audio source or an unset clip simply means no sound.
    if (engine::AudioSource* a = audio_.get(); a && clip)
        a->playOneShot(clip);
}

void GuardController::WalkFootstepSound() {
    playOneShot(walkFootstep);
}

void GuardController::RunFootstepSound() {
    playOneShot(runFootstep);
}

void GuardController::registerType() {
    // The initializer of a static local runs once, so repeated calls do not register the type
    // again. The name lists must follow the order of the enumerators, since nameOf() looks names
    // up by value.
    static const bool done = [] {
        engine::Registry::enumeration<State>({"Wander", "Chase", "Attack"});
        engine::Registry::enumeration<WanderType>({"Waypoint", "Stationary"});
        engine::Registry::enumeration<DetectionType>({"TriggerBased", "LineOfSight"});
        engine::Registry::enumeration<Behaviour>({"Passive", "Aggressive"});
        engine::Registry::enumeration<Relation>({"Enemy", "Neutral"});
        engine::Registry::add<GuardController>("GuardController")
            .field("detectionRadius", &GuardController::detectionRadius)
            .field("fieldOfView", &GuardController::fieldOfView)
            .field("detectionType", &GuardController::detectionType)
            .field("wanderType", &GuardController::wanderType)
            .field("behaviour", &GuardController::behaviour)
            .field("playerRelation", &GuardController::playerRelation)
            .field("faction", &GuardController::faction)
            .field("hostileFactions", &GuardController::hostileFactions)
            .field("targetMask", &GuardController::targetMask)
            .field("blockingMask", &GuardController::blockingMask)
            .field("eyeHeight", &GuardController::eyeHeight)
            .field("attackRange", &GuardController::attackRange)
            .field("attackInterval", &GuardController::attackInterval)
            .field("searchTime", &GuardController::searchTime)
            .field("walkSpeed", &GuardController::walkSpeed)
            .field("runSpeed", &GuardController::runSpeed)
            .field("waypointReach", &GuardController::waypointReach)
            .field("emotes", &GuardController::emotes)
            .field("walkFootstep", &GuardController::walkFootstep)
            .field("runFootstep", &GuardController::runFootstep)
            .field("waypoints", &GuardController::waypoints)
            .field("onDetected", &GuardController::onDetected)
            .field("onAttack", &GuardController::onAttack)
            .field("onDefaultState", &GuardController::onDefaultState)
            .operation("StopMovement", &GuardController::StopMovement)
            .operation("ResumeMovement", &GuardController::ResumeMovement)
            .operation("WalkToRun", &GuardController::WalkToRun)
            .operation("RunToWalk", &GuardController::RunToWalk)
            .operation("LoopEmote", &GuardController::LoopEmote)
            .operation("StopLoopingEmote", &GuardController::StopLoopingEmote)
            .operation("ClearAllIgnoredTargets", &GuardController::ClearAllIgnoredTargets)
            .operation("SetDestination", &GuardController::SetDestination)
            .check([](const GuardController& g, std::vector<engine::ContentCheck>& faults) {
                // Reports bad content without correcting it. The limits themselves are allowed: a
                // radius of 0 and a field of view of 0 or 360 pass, while -1 or 361 is reported.
                if (g.detectionRadius < 0)
                    faults.push_back({"detectionRadius", "must be 0 or more"});
                if (g.fieldOfView < 0 || g.fieldOfView > 360)
                    faults.push_back({"fieldOfView", "must be 0 to 360"});
            });
        return true;
    }();
    (void)done;
}

} // namespace npc
