/*
 * Ties an entity to an agent in the scene's NavCrowd, copying the crowd's position out to the
 * transform and noticing when other code has moved the transform. A destination or stop asked for
 * outside the crowd is kept here, and place() hands it over on joining. placed_ tells whether id_
 * may be used, so the public calls check it and the crowd pointer before they go to the crowd.
 * written_ links writeTransform() and followTransform(): a transform that differs from it was
 * moved by someone else.
 */
#include "engine/navigation/NavAgent.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/navigation/SceneNavigation.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace engine {

namespace {

constexpr float smallest = 0.01f;    // floor for sizes and acceleration from bad values
constexpr float movedByCode = 1e-3f; // m: a transform further than this from where the agent put it moved
constexpr float turningSpeed = 0.1f; // m/s: slower than this the agent keeps its heading

// NaN and both infinities also fall to the minimum, so no such value is passed on: atLeast(NaN,
// 0.01) is 0.01 and atLeast(-3, 0) is 0.
float atLeast(float value, float minimum) {
    return std::isfinite(value) ? std::max(value, minimum) : minimum;
}

// Brings a difference of headings into -pi..pi so the agent turns the short way round: from 170 to
// -170 degrees the raw difference is -340, which becomes 20.
float wrapAngle(float radians) {
    return std::remainder(radians, 2.0f * glm::pi<float>());
}

} // namespace

void NavAgent::registerType() {
    Registry::add<NavAgent>("NavAgent")
        .field("speed", &NavAgent::speed_)
        .field("angularSpeed", &NavAgent::angularSpeed_)
        .field("acceleration", &NavAgent::acceleration_)
        .field("stoppingDistance", &NavAgent::stoppingDistance_)
        .field("radius", &NavAgent::radius_)
        .field("height", &NavAgent::height_)
        .field("baseOffset", &NavAgent::baseOffset_)
        .field("avoidance", &NavAgent::avoidance_)
        .field("updateRotation", &NavAgent::updateRotation_);
}

NavAgentParams NavAgent::params() const {
    NavAgentParams p;
    p.radius = atLeast(radius_, smallest);
    p.height = atLeast(height_, smallest);
    p.speed = atLeast(speed_, 0.0f);
    p.acceleration = atLeast(acceleration_, smallest);
    p.stoppingDistance = atLeast(stoppingDistance_, 0.0f);
    p.avoidance = avoidance_;
    return p;
}

void NavAgent::pushParams() {
    if (NavCrowd* crowd = SceneNavigation::crowd(); crowd && placed_)
        crowd->setParams(id_, params());
}

void NavAgent::setSpeed(float speed) {
    speed_ = speed;
    pushParams();
}
// The crowd is given no turning speed, so there is nothing to push; writeTransform() reads the
// value on its next run.
void NavAgent::setAngularSpeed(float degreesPerSecond) {
    angularSpeed_ = degreesPerSecond;
}
void NavAgent::setAcceleration(float acceleration) {
    acceleration_ = acceleration;
    pushParams();
}
void NavAgent::setStoppingDistance(float distance) {
    stoppingDistance_ = distance;
    pushParams();
}
void NavAgent::setRadius(float radius) {
    radius_ = radius;
    pushParams();
}
void NavAgent::setHeight(float height) {
    height_ = height;
    pushParams();
}

// Joins the crowd at the transform's position, then replays the stop state and the waiting target.
// On failure the agent is left unplaced with its target kept, so a later call can try again.
bool NavAgent::place(NavCrowd& crowd, bool reportFailure) {
    const NavAgentParams p = params();
    // A NaN member differs from everything, so this comparison catches it as well as values that
    // params() raised to a minimum.
    if (reportFailure && (p.radius != radius_ || p.height != height_ || p.speed != speed_ ||
                          p.acceleration != acceleration_ || p.stoppingDistance != stoppingDistance_))
        Log::error(
            fmt::format("NavAgent on \"{}\": radius {}, height {}, speed {}, acceleration {} or stopping "
                        "distance {} is out of range; moving with radius {}, height {}, speed {}, "
                        "acceleration {}, stopping distance {}",
                        entity().name(), radius_, height_, speed_, acceleration_, stoppingDistance_, p.radius,
                        p.height, p.speed, p.acceleration, p.stoppingDistance));
    const glm::vec3 feet = transform().position() - glm::vec3(0, baseOffset_, 0);
    const auto id = crowd.addAgent(feet, p);
    if (!id) {
        if (reportFailure)
            reportUnplaced();
        return false;
    }
    id_ = *id;
    placed_ = true;
    reportedUnplaced_ = false;
    crowd.setStopped(id_, stopped_);
    if (target_)
        crowd.setDestination(id_, *target_);
    // The transform's own position, not the snapped one in the crowd: otherwise a snap of more
    // than movedByCode would look like a move by other code in followTransform().
    written_ = transform().position();
    return true;
}

void NavAgent::reportUnplaced() {
    if (reportedUnplaced_)
        return;
    reportedUnplaced_ = true;
    const glm::vec3 at = transform().position();
    Log::error(
        SceneNavigation::mesh()
            ? fmt::format("NavAgent on \"{}\" at ({}, {}, {}) is not within its height of the navmesh of "
                          "\"{}\" (or the crowd is full); move it onto walkable ground",
                          entity().name(), at.x, at.y, at.z, SceneNavigation::sceneName())
            : fmt::format("NavAgent on \"{}\" has no navmesh to walk on: \"{}\" has none", entity().name(),
                          SceneNavigation::sceneName()));
}

// Clears placed_ even without a crowd, so a stale id_ is not used against a later one. target_ and
// stopped_ stay for the next place().
void NavAgent::leaveCrowd(NavCrowd* crowd) {
    if (crowd && placed_)
        crowd->removeAgent(id_);
    placed_ = false;
}

bool NavAgent::setDestination(glm::vec3 target) {
    target_ = target;
    NavCrowd* crowd = SceneNavigation::crowd();
    if (!crowd || !placed_)
        return true;
    return crowd->setDestination(id_, target);
}

glm::vec3 NavAgent::destination() const {
    if (NavCrowd* crowd = SceneNavigation::crowd(); crowd && placed_)
        return crowd->destination(id_);
    return target_.value_or(transform().position());
}

void NavAgent::resetPath() {
    // Forgotten here too, or the next place() would send the agent off to it again.
    target_.reset();
    if (NavCrowd* crowd = SceneNavigation::crowd(); crowd && placed_)
        crowd->resetPath(id_);
}

void NavAgent::setStopped(bool stopped) {
    stopped_ = stopped;
    if (NavCrowd* crowd = SceneNavigation::crowd(); crowd && placed_)
        crowd->setStopped(id_, stopped);
}

bool NavAgent::warp(glm::vec3 position) {
    NavCrowd* crowd = SceneNavigation::crowd();
    if (!crowd || !isActiveAndEnabled())
        return false;
    const glm::vec3 feet = position - glm::vec3(0, baseOffset_, 0);
    if (placed_) {
        if (!crowd->warp(id_, feet))
            return false;
    } else {
        const NavAgentParams p = params();
        if (!crowd->mesh().samplePosition(feet, p.height))
            return false;
        // place() reads the transform and target_, so both must be set first; a target left here
        // would start a path that a warp is meant to drop.
        transform().setPosition(position);
        target_.reset();
        if (!place(*crowd, true))
            return false;
    }
    target_.reset();
    written_ = crowd->position(id_) + glm::vec3(0, baseOffset_, 0);
    transform().setPosition(written_);
    return true;
}

glm::vec3 NavAgent::velocity() const {
    NavCrowd* crowd = SceneNavigation::crowd();
    return crowd && placed_ ? crowd->velocity(id_) : glm::vec3(0.0f);
}

bool NavAgent::hasPath() const {
    NavCrowd* crowd = SceneNavigation::crowd();
    return crowd && placed_ && crowd->hasPath(id_);
}

bool NavAgent::pathPending() const {
    NavCrowd* crowd = SceneNavigation::crowd();
    if (crowd && placed_)
        return crowd->pathPending(id_);
    return target_.has_value();
}

float NavAgent::remainingDistance() const {
    NavCrowd* crowd = SceneNavigation::crowd();
    if (crowd && placed_)
        return crowd->remainingDistance(id_);
    return target_ ? std::numeric_limits<float>::infinity() : 0.0f;
}

void NavAgent::onEnable() {
    SceneNavigation::addAgent(*this);
}

void NavAgent::onDisable() {
    leaveCrowd(SceneNavigation::crowd());
    SceneNavigation::removeAgent(*this);
}

// Carries a move made by other code into the crowd. The warp drops the path there, so the target
// is requested again; when no mesh is near, the agent stays where it was in the crowd.
void NavAgent::followTransform(NavCrowd& crowd) {
    const glm::vec3 now = transform().position();
    if (glm::length(now - written_) <= movedByCode)
        return;
    const std::optional<glm::vec3> keep = target_;
    if (crowd.warp(id_, now - glm::vec3(0, baseOffset_, 0)) && keep) {
        target_ = keep;
        crowd.setDestination(id_, *keep);
    }
}

void NavAgent::writeTransform(NavCrowd& crowd, float dt) {
    written_ = crowd.position(id_) + glm::vec3(0, baseOffset_, 0);
    Transform& t = transform();
    t.setPosition(written_);
    const glm::vec3 v = crowd.velocity(id_);
    if (!updateRotation_ || glm::length(glm::vec2(v.x, v.z)) < turningSpeed)
        return;
    const glm::vec3 forward = t.forward();
    const float heading = std::atan2(forward.x, forward.z);
    const float turn = wrapAngle(std::atan2(v.x, v.z) - heading);
    // The most it may turn in this step: 120 degrees/s over 0.02 s gives 2.4 degrees. A negative
    // speed counts as 0, which also keeps the clamp's bounds in order.
    const float most = glm::radians(std::max(angularSpeed_, 0.0f)) * dt;
    // Rebuilt from yaw alone, so any pitch or roll on the entity is dropped.
    t.setRotation(glm::angleAxis(heading + std::clamp(turn, -most, most), glm::vec3(0, 1, 0)));
}

} // namespace engine
