/*
 * Runs walking agents on a shared navmesh through DetourCrowd and adds ids that go stale, braking
 * to rest at a stopping distance, and an instant stop. Each id names a Slot, which holds the
 * Detour index and the agent's own parameters; callers are not given the Detour index, so warp()
 * may change it. A destination is only a request: update() advances the path search and the
 * movement, after it has set each live agent's top speed for braking.
 */
#include "engine/navigation/NavCrowd.h"

#include "engine/core/Assert.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshInternal.h"

#include <DetourCrowd.h>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr int maxCrowdPathCorners = 256;
constexpr float collisionRangeInRadii = 12.0f;
constexpr float optimisationRangeInRadii = 30.0f;
constexpr float separationWeight = 2.0f;

bool validParams(const NavAgentParams& p) {
    const float values[] = {p.radius, p.height, p.speed, p.acceleration, p.stoppingDistance};
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return p.radius > 0 && p.height > 0 && p.speed >= 0 && p.acceleration > 0 && p.stoppingDistance >= 0;
}

// maxSpeed is separate from p.speed because the crowd lowers it while an agent brakes or is
// stopped. The ranges grow with the agent: a radius of 0.5 m looks 6 m around for neighbours and
// 15 m ahead for path shortcuts.
dtCrowdAgentParams toDetour(const NavAgentParams& p, float maxSpeed) {
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.acceleration;
    d.maxSpeed = maxSpeed;
    d.collisionQueryRange = p.radius * collisionRangeInRadii;
    d.pathOptimizationRange = p.radius * optimisationRangeInRadii;
    d.separationWeight = p.avoidance ? separationWeight : 0.0f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (p.avoidance)
        d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

// The three states in which Detour has a target but not yet its path. During a replan this and
// walking() are both true, so callers that must tell a usable path from none ask walking() first.
bool pending(const dtCrowdAgent& a) {
    return a.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Following a path: a found one, or the old one while a new one is searched for the same target.
bool walking(const dtCrowdAgent& a) {
    return a.targetState == DT_CROWDAGENT_TARGET_VALID || (pending(a) && a.targetReplan);
}

// Corners are packed x, y, z. From the origin over (3, 0, 0) and (3, 0, 4) the result is 3 + 4 =
// 7; with no corners it is 0.
float polylineFrom(glm::vec3 start, const float* corners, int count) {
    float total = 0;
    glm::vec3 at = start;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 next = toVec3(corners + std::size_t(i) * 3);
        total += glm::length(next - at);
        at = next;
    }
    return total;
}

} // namespace

struct NavCrowd::Impl {
    struct Slot {
        std::uint32_t generation = 1;
        int agent = -1; // index in the Detour crowd; -1 when the slot is free
        NavAgentParams params;
        bool stopped = false;
        float appliedSpeed = 0; // the top speed Detour currently has, after braking and stopping
    };

    std::shared_ptr<const NavMesh> mesh;
    const NavMesh::Impl* navMesh = nullptr;
    dtCrowd* crowd = nullptr;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    // Runs before the members are destroyed, so the crowd is gone before mesh releases the navmesh
    // it walks on.
    ~Impl() { dtFreeCrowd(crowd); }

    // Both tests are needed: a free slot already holds the generation it will hand out next, and a
    // reused slot has a newer one than an old id.
    Slot* find(NavAgentId id) {
        if (id.index >= slots.size())
            return nullptr;
        Slot& s = slots[id.index];
        return s.agent >= 0 && s.generation == id.generation ? &s : nullptr;
    }
    const dtCrowdAgent* agent(NavAgentId id) const {
        if (id.index >= slots.size())
            return nullptr;
        const Slot& s = slots[id.index];
        return s.agent >= 0 && s.generation == id.generation ? crowd->getAgent(s.agent) : nullptr;
    }

    std::optional<NavMeshPoint> placement(glm::vec3 position, const NavAgentParams& params) const {
        return navMesh->nearest(position, params.height, *crowd->getFilter(0));
    }

    // Exact length of the rest of the path, from the agent along its corridor to the corridor's end.
    float pathDistance(const dtCrowdAgent& a) const {
        std::array<float, maxCrowdPathCorners * 3> corners{};
        int count = 0;
        const float* target = a.corridor.getTarget();
        crowd->getNavMeshQuery()->findStraightPath(a.npos, target, a.corridor.getPath(),
                                                   a.corridor.getPathCount(), corners.data(), nullptr,
                                                   nullptr, &count, maxCrowdPathCorners);
        return polylineFrom(toVec3(a.npos), corners.data(), count);
    }

    // The top speed from which the agent can still brake to rest at its stopping distance.
    float brakingSpeed(const Slot& s) const {
        const dtCrowdAgent& a = *crowd->getAgent(s.agent);
        const NavAgentParams& p = s.params;
        if (!walking(a))
            return p.speed;
        // The next few corners bound the rest of the path from below; only a short one needs the full walk.
        const bool seesEnd = a.ncorners > 0 && (a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END);
        const float nearBound = polylineFrom(toVec3(a.npos), a.cornerVerts, a.ncorners);
        // v²/2a: 3.5 m/s at 8 m/s² needs about 0.77 m. If the visible corners already stretch past
        // that plus the stopping distance, the rest of the path can't change the answer and the
        // costlier full walk is skipped.
        const float brakingDistance = p.speed * p.speed / (2 * p.acceleration);
        if (!seesEnd && nearBound >= p.stoppingDistance + brakingDistance)
            return p.speed;
        const float remaining = seesEnd ? nearBound : pathDistance(a);
        const float room = std::max(0.0f, remaining - p.stoppingDistance);
        // The same formula turned round: with 0.25 m of room at 8 m/s² the cap is sqrt(4) = 2 m/s,
        // and it reaches 0 at the stopping distance.
        return std::min(p.speed, std::sqrt(2 * p.acceleration * room));
    }

    void applySpeed(Slot& s, float speed) {
        if (speed == s.appliedSpeed)
            return;
        const dtCrowdAgentParams d = toDetour(s.params, speed);
        crowd->updateAgentParameters(s.agent, &d);
        s.appliedSpeed = speed;
    }

    // Zeroes the actual, desired and avoidance-adjusted velocities; a top speed of 0 alone would
    // let the agent slide on while it decelerates.
    void halt(const Slot& s) {
        dtCrowdAgent* a = crowd->getEditableAgent(s.agent);
        for (float* v : {a->vel, a->dvel, a->nvel})
            v[0] = v[1] = v[2] = 0;
    }
};

NavCrowd::NavCrowd(std::shared_ptr<const NavMesh> mesh, int maxAgents) : impl_(std::make_unique<Impl>()) {
    ENGINE_ASSERT(mesh != nullptr, "a crowd needs a navmesh");
    ENGINE_ASSERT(maxAgents >= 1, "a crowd holds at least one agent");
    // Taken before the move below empties mesh.
    impl_->navMesh = mesh->impl_.get();
    impl_->mesh = std::move(mesh);
    impl_->crowd = dtAllocCrowd();
    // The navmesh may be built for a radius of 0, and Detour sizes its neighbour grid from this
    // value, so it needs a positive floor.
    const float maxRadius = std::max(impl_->navMesh->settings.agentRadius, 0.1f);
    const bool ready = impl_->crowd && impl_->crowd->init(maxAgents, maxRadius, impl_->navMesh->mesh);
    ENGINE_ASSERT(ready, "out of memory for the crowd");
    dtObstacleAvoidanceParams avoidance{};
    avoidance.velBias = 0.4f;
    avoidance.weightDesVel = 2.0f;
    avoidance.weightCurVel = 0.75f;
    avoidance.weightSide = 0.75f;
    avoidance.weightToi = 2.5f;
    avoidance.horizTime = 2.5f;
    avoidance.gridSize = 33;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    impl_->crowd->setObstacleAvoidanceParams(0, &avoidance);
}

NavCrowd::~NavCrowd() = default;

const NavMesh& NavCrowd::mesh() const {
    return *impl_->mesh;
}

std::optional<NavAgentId> NavCrowd::addAgent(glm::vec3 position, const NavAgentParams& params) {
    if (!validParams(params))
        return std::nullopt;
    const auto at = impl_->placement(position, params);
    if (!at)
        return std::nullopt;
    const dtCrowdAgentParams d = toDetour(params, params.speed);
    // Detour is asked before a slot is taken, so a full crowd leaves the slots as they were.
    const int index = impl_->crowd->addAgent(&at->position.x, &d);
    if (index < 0)
        return std::nullopt;
    std::uint32_t slotIndex = 0;
    if (impl_->freeSlots.empty()) {
        slotIndex = std::uint32_t(impl_->slots.size());
        impl_->slots.emplace_back();
    } else {
        slotIndex = impl_->freeSlots.back();
        impl_->freeSlots.pop_back();
    }
    Impl::Slot& s = impl_->slots[slotIndex];
    s.agent = index;
    s.params = params;
    s.stopped = false;
    s.appliedSpeed = params.speed;
    ++impl_->live;
    return NavAgentId{slotIndex, s.generation};
}

void NavCrowd::removeAgent(NavAgentId agent) {
    Impl::Slot* s = impl_->find(agent);
    if (!s)
        return;
    impl_->crowd->removeAgent(s->agent);
    s->agent = -1;
    // Makes ids to this agent stale. Generation 0 marks a null id, so the wrap from 4294967295
    // goes to 1.
    if (++s->generation == 0)
        s->generation = 1;
    impl_->freeSlots.push_back(agent.index);
    --impl_->live;
}

bool NavCrowd::contains(NavAgentId agent) const {
    return impl_->agent(agent) != nullptr;
}
std::size_t NavCrowd::agentCount() const {
    return impl_->live;
}

bool NavCrowd::setParams(NavAgentId agent, const NavAgentParams& params) {
    Impl::Slot* s = impl_->find(agent);
    if (!s || !validParams(params))
        return false;
    s->params = params;
    // Starts again from the full speed; the next update() lowers it if the agent must brake. A
    // stopped agent stays at 0.
    s->appliedSpeed = s->stopped ? 0.0f : params.speed;
    const dtCrowdAgentParams d = toDetour(params, s->appliedSpeed);
    impl_->crowd->updateAgentParameters(s->agent, &d);
    return true;
}

NavAgentParams NavCrowd::params(NavAgentId agent) const {
    if (agent.index < impl_->slots.size() && impl_->agent(agent))
        return impl_->slots[agent.index].params;
    return {};
}

bool NavCrowd::setDestination(NavAgentId agent, glm::vec3 target) {
    Impl::Slot* s = impl_->find(agent);
    if (!s)
        return false;
    // Searches the whole mesh, unlike placement, so a far-off target still gives a goal; there is
    // none for a target that is not finite or when no polygon passes the filter.
    const auto goal = impl_->navMesh->nearestAnywhere(target, *impl_->crowd->getFilter(0));
    return goal && impl_->crowd->requestMoveTarget(s->agent, goal->polygon, &goal->position.x);
}

bool NavCrowd::resetPath(NavAgentId agent) {
    Impl::Slot* s = impl_->find(agent);
    return s && impl_->crowd->resetMoveTarget(s->agent);
}

bool NavCrowd::setStopped(NavAgentId agent, bool stopped) {
    Impl::Slot* s = impl_->find(agent);
    if (!s)
        return false;
    s->stopped = stopped;
    if (stopped)
        impl_->halt(*s);
    impl_->applySpeed(*s, stopped ? 0.0f : s->params.speed);
    return true;
}

bool NavCrowd::isStopped(NavAgentId agent) const {
    return impl_->agent(agent) && impl_->slots[agent.index].stopped;
}

bool NavCrowd::warp(NavAgentId agent, glm::vec3 position) {
    Impl::Slot* s = impl_->find(agent);
    if (!s)
        return false;
    const auto at = impl_->placement(position, s->params);
    if (!at)
        return false;
    // Detour places an agent only when it is added: re-add it, in the slot just freed.
    impl_->crowd->removeAgent(s->agent);
    // The stop carries over to the re-added agent. Its id is unchanged because it names the slot
    // here, not Detour's index.
    const float speed = s->stopped ? 0.0f : s->params.speed;
    const dtCrowdAgentParams d = toDetour(s->params, speed);
    s->agent = impl_->crowd->addAgent(&at->position.x, &d);
    ENGINE_ASSERT(s->agent >= 0, "a crowd slot freed for a warp was taken");
    s->appliedSpeed = speed;
    return true;
}

glm::vec3 NavCrowd::position(NavAgentId agent) const {
    const dtCrowdAgent* a = impl_->agent(agent);
    return a ? toVec3(a->npos) : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::velocity(NavAgentId agent) const {
    const dtCrowdAgent* a = impl_->agent(agent);
    return a ? toVec3(a->vel) : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::destination(NavAgentId agent) const {
    const dtCrowdAgent* a = impl_->agent(agent);
    if (!a)
        return glm::vec3(0.0f);
    // Asked before pending(): during a replan the agent still follows its old corridor, so that
    // corridor's end is reported rather than the requested position.
    if (walking(*a))
        return toVec3(a->corridor.getTarget());
    if (pending(*a))
        return toVec3(a->targetPos);
    return toVec3(a->npos);
}

bool NavCrowd::hasPath(NavAgentId agent) const {
    const dtCrowdAgent* a = impl_->agent(agent);
    return a && walking(*a);
}

bool NavCrowd::pathPending(NavAgentId agent) const {
    const dtCrowdAgent* a = impl_->agent(agent);
    return a && pending(*a);
}

float NavCrowd::remainingDistance(NavAgentId agent) const {
    const dtCrowdAgent* a = impl_->agent(agent);
    if (!a)
        return 0.0f;
    // Same order as in destination(): a replan reports the metres left, not infinity.
    if (walking(*a))
        return impl_->pathDistance(*a);
    return pending(*a) ? std::numeric_limits<float>::infinity() : 0.0f;
}

void NavCrowd::update(float dt) {
    // Written as a negation so that NaN is turned away along with 0 and negative steps.
    if (!(dt > 0) || !std::isfinite(dt))
        return;
    // Speeds must be set before the step, since braking depends on the distance left now. Free
    // slots have no Detour agent to look up.
    for (Impl::Slot& s : impl_->slots)
        if (s.agent >= 0)
            impl_->applySpeed(s, s.stopped ? 0.0f : impl_->brakingSpeed(s));
    impl_->crowd->update(dt, nullptr);
}

} // namespace engine
