#pragma once

#include "engine/core/Component.h"
#include "engine/navigation/NavCrowd.h"

#include <optional>

namespace engine {

// Walks its entity over the scene's navmesh: each navigation step moves it along its path and writes the
// entity's position (and, with updateRotation, turns it toward where it walks at angularSpeed). Moving the
// entity's transform from code warps the agent there, keeping its destination, when the navmesh is within
// the agent's height of that point. The agent joins the navmesh when it is enabled and there is one, or at
// the next navigation step; calls made before that are kept and applied then. Disabling it takes it off
// the navmesh. Every call is safe from inside any hook or callback.
// [Units: metres, seconds, degrees]
class NavAgent : public Component {
public:
    static void registerType();

    float speed() const { return speed_; }
    void setSpeed(float speed); // [Limit: >= 0]
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond);
    float acceleration() const { return acceleration_; }
    void setAcceleration(float acceleration); // [Limit: > 0]
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float distance); // [Limit: >= 0]
    float radius() const { return radius_; }
    void setRadius(float radius); // [Limit: > 0]
    float height() const { return height_; }
    void setHeight(float height);                    // [Limit: > 0]
    float baseOffset() const { return baseOffset_; } // height of the entity's pivot above the navmesh

    // Heads for the navmesh point nearest `target` (the nearest reachable point when it cannot be reached).
    // Before the agent is on the navmesh the request waits (pathPending) and true is returned.
    bool setDestination(glm::vec3 target);
    // The end of the current path; the waiting target before the agent is on the navmesh; else its position.
    glm::vec3 destination() const;
    void resetPath();
    // Halts in place at once, keeping the path; false carries on along it.
    void setStopped(bool stopped);
    bool isStopped() const { return stopped_; }
    // Moves the agent and its entity to the navmesh point nearest `position` and drops the path. False,
    // and nothing moves, when there is no navmesh or none within the agent's height.
    bool warp(glm::vec3 position);

    bool isOnNavMesh() const { return placed_; }
    glm::vec3 velocity() const; // m/s
    bool hasPath() const;
    bool pathPending() const;
    float remainingDistance() const; // along the path; infinity while pending; 0 without a path

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class SceneNavigation;

    NavAgentParams params() const;
    void pushParams();
    bool place(NavCrowd& crowd, bool reportFailure);
    void reportUnplaced();
    void leaveCrowd(NavCrowd* crowd);
    void followTransform(NavCrowd& crowd);
    void writeTransform(NavCrowd& crowd, float dt);

    // What each navigation step and destination reads, in the cache line after the component's own.
    NavAgentId id_;
    glm::vec3 written_{0.0f};         // the position this agent last gave its entity
    std::optional<glm::vec3> target_; // the destination asked for, kept for re-placing after a rebuild
    float angularSpeed_ = 120.0f;
    float baseOffset_ = 0.0f;
    bool placed_ = false;
    bool stopped_ = false;
    bool updateRotation_ = true;
    bool reportedUnplaced_ = false;

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool avoidance_ = true;
};

} // namespace engine
