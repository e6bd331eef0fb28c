#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What a piece of navigation input is to agents: ground they may walk on (its faces no steeper than the
// maximum slope), or a solid they walk around and never stand on.
enum class NavSurfaceKind { Walkable, Obstacle };

// A box of navigation input. [Units: metres]
struct NavBox {
    glm::vec3 centre{0.0f};
    glm::vec3 halfExtents{0.5f};                // [Limit: >= 0 on each axis]
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // world rotation about the centre
    NavSurfaceKind kind = NavSurfaceKind::Walkable;
    int area = 0; // navigation area of its walkable faces, bit `area` of an area mask [Limit: 0..15]
};

// A triangle soup of navigation input. A face is walkable when cross(b - a, c - a) points upward within
// the maximum slope. [Units: metres]
struct NavTriangleMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices; // three per triangle, each < vertices.size()
    NavSurfaceKind kind = NavSurfaceKind::Walkable;
    int area = 0; // [Limit: 0..15]
};

// Everything a navmesh is built from. `name` (a scene's name) is what build errors name.
struct NavGeometry {
    std::string name;
    std::vector<NavBox> boxes;
    std::vector<NavTriangleMesh> meshes;
};

// How the navmesh is voxelised and for which agent. [Units: metres, degrees]
struct NavBuildSettings {
    float cellSize = 0.2f;      // horizontal voxel size [Limit: > 0]
    float cellHeight = 0.1f;    // vertical voxel size [Limit: > 0]
    float agentRadius = 0.5f;   // walkable area keeps this far from walls and edges [Limit: >= 0]
    float agentHeight = 2.0f;   // clearance needed above the ground [Limit: >= 3 * cellHeight]
    float maxClimb = 0.4f;      // highest step an agent walks up [Limit: >= 0]
    float maxSlope = 45.0f;     // steepest walkable face [Limit: 0..90)
    float minRegionArea = 2.0f; // isolated walkable patches smaller than this are dropped [Units: m²]
};

// A path over the navmesh: the corners to walk through, start and end included.
struct NavPath {
    std::vector<glm::vec3> corners;
    bool partial = false; // the end could not be reached; the path ends at the nearest reachable point
    float length() const;
};

// The walkable surface of a built navmesh as plain triangles (its detail mesh, the heights agents stand at),
// for drawing and checks. [Units: metres]
struct NavMeshTriangles {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices; // three per triangle, each < vertices.size()
    std::vector<int> areas;             // the navigation area of each triangle
    std::size_t triangleCount() const { return indices.size() / 3; }
};

struct NavBuildResult;

// A navigation mesh, built once from geometry and then only queried. Queries run on the main thread
// and may be called from inside any hook or callback.
class NavMesh {
public:
    static constexpr int allAreas = -1; // area mask: bit n admits area n

    // Builds a single-tile navmesh. Never throws for bad input: a failure is an error text naming the
    // geometry and what to change.
    static NavBuildResult build(const NavGeometry& geometry, const NavBuildSettings& settings = {});

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const std::string& name() const;
    const NavBuildSettings& settings() const;
    int polygonCount() const;
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;
    // Every polygon's triangles; built on each call, so callers that draw it each frame keep a copy.
    NavMeshTriangles triangles() const;

    // The nearest navmesh point within `maxDistance` (a sphere) of `point`, on an area of `areaMask`.
    std::optional<glm::vec3> samplePosition(glm::vec3 point, float maxDistance,
                                            int areaMask = allAreas) const;
    // The nearest navmesh point at any distance, or nothing when no polygon passes the mask.
    std::optional<glm::vec3> nearestPoint(glm::vec3 point, int areaMask = allAreas) const;

    // A uniformly random point of the sphere around `centre`, moved to the nearest navmesh point within
    // `radius` of it (so up to 2 * radius from `centre`). Draws from the engine's random source.
    std::optional<glm::vec3> randomPointInSphere(glm::vec3 centre, float radius,
                                                 int areaMask = allAreas) const;
    // A random navmesh point whose horizontal distance from `centre` is at most `radius` and whose height
    // differs from it by at most `radius`, uniform over the navmesh inside that cylinder. Draws from the
    // engine's random source until one lands on the mesh, at most 16 times.
    std::optional<glm::vec3> randomPointInCircle(glm::vec3 centre, float radius,
                                                 int areaMask = allAreas) const;

    // The shortest path from `from` (which must be within the agent height of the mesh) toward `to`; an
    // unreachable or off-mesh `to` gives a partial path to the nearest reachable point.
    std::optional<NavPath> findPath(glm::vec3 from, glm::vec3 to, int areaMask = allAreas) const;

    struct Impl;

private:
    friend class NavCrowd;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Either a mesh or the reason there is none.
struct NavBuildResult {
    std::shared_ptr<NavMesh> mesh;
    std::string error;
    explicit operator bool() const { return mesh != nullptr; }
};

} // namespace engine
