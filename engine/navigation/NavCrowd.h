#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class NavMesh;

// An agent of a NavCrowd: a slot index plus the slot's generation, so an id kept after its agent was
// removed resolves to nothing.
struct NavAgentId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 is never a live generation

    bool isNull() const { return generation == 0; }
    friend bool operator==(NavAgentId, NavAgentId) = default;
};

// How an agent moves. [Units: metres, seconds]
struct NavAgentParams {
    float radius = 0.5f;           // [Limit: > 0]
    float height = 2.0f;           // [Limit: > 0]
    float speed = 3.5f;            // top speed, m/s [Limit: >= 0]
    float acceleration = 8.0f;     // speeding up and braking, m/s² [Limit: > 0]
    float stoppingDistance = 0.0f; // the agent comes to rest this far along the path before its end [>= 0]
    bool avoidance = true;         // steers around the crowd's other agents
};

// Agents walking on one navmesh (DetourCrowd). Everything runs on the main thread. Calls are safe from
// inside any hook or callback, except that update() must not be re-entered. An id that no longer names an
// agent makes setters return false and getters return the documented empty value.
class NavCrowd {
public:
    // Holds the mesh for the crowd's whole life. `maxAgents` is fixed. [Limit: maxAgents >= 1]
    explicit NavCrowd(std::shared_ptr<const NavMesh> mesh, int maxAgents = 128);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    const NavMesh& mesh() const;

    // Places an agent at the navmesh point nearest `position`, which must lie within the agent's height of
    // the mesh. Nothing when it does not, when the crowd is full or when the parameters are out of range.
    std::optional<NavAgentId> addAgent(glm::vec3 position, const NavAgentParams& params = {});
    void removeAgent(NavAgentId agent);
    bool contains(NavAgentId agent) const;
    std::size_t agentCount() const;

    // Out-of-range values are refused (false) and change nothing.
    bool setParams(NavAgentId agent, const NavAgentParams& params);
    NavAgentParams params(NavAgentId agent) const;

    // Heads for the navmesh point nearest `target`; when that point cannot be reached the agent goes to
    // the nearest point it can reach. The path is searched over the next updates (pathPending).
    bool setDestination(NavAgentId agent, glm::vec3 target);
    // Drops the path; the agent brakes to a halt.
    bool resetPath(NavAgentId agent);
    // Halts the agent in place at once, keeping its path; resuming carries on along it.
    bool setStopped(NavAgentId agent, bool stopped);
    bool isStopped(NavAgentId agent) const;
    // Moves the agent to the navmesh point nearest `position` (within its height of the mesh) and drops
    // its path. False, and nothing moves, when no mesh is near.
    bool warp(NavAgentId agent, glm::vec3 position);

    glm::vec3 position(NavAgentId agent) const; // origin for a stale id
    glm::vec3 velocity(NavAgentId agent) const; // m/s; zero for a stale id
    // The end of the current path (the reachable point nearest the requested target), or the agent's
    // position when it has no destination.
    glm::vec3 destination(NavAgentId agent) const;
    bool hasPath(NavAgentId agent) const;     // a path is found, even when walked to its end
    bool pathPending(NavAgentId agent) const; // a destination was set and its path is being searched
    // Metres along the path to its end; infinity while the path is pending, 0 without a path.
    float remainingDistance(NavAgentId agent) const;

    // Moves every agent by `dt` seconds of game time. [Limit: dt >= 0; 0 does nothing]
    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
