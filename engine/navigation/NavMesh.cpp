/*
 * Turns boxes and triangle meshes into a single-tile Detour navmesh with Recast, and answers
 * nearest-point, random-point and path queries on it. build() checks the input, gathers it in a
 * Soup, then goes from voxels through regions and outlines to polygons; a failure on the way
 * returns a null mesh and a message. The queries work on the finished mesh through one shared
 * Detour query object. Areas tie both halves together: area n is code n + 1 in Recast and Detour
 * and bit n in the polygon flags, which navAreaFilter() tests.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/core/Random.h"
#include "engine/navigation/NavMeshInternal.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace engine {

namespace {

constexpr int maxVertsPerPolygon = 6;
// Size of the node pool for searches. A path search that uses it up ends at the best polygon
// reached so far, which findPath() reports as partial.
constexpr int maxQueryNodes = 2048;
constexpr int maxPathPolygons = 256;
constexpr int maxPathCorners = 256;
constexpr int maxGridSide = 4096; // cells on a side of the single tile
constexpr int maxCircleDraws = 16;
constexpr float mergeRegionArea = 10.0f; // m²: smaller regions join a neighbour, for fewer polygons
constexpr float contourMaxError = 1.3f;  // m from the voxel outline
constexpr int maxAreaIndex = 15;         // Detour's polygon flags are 16 bits: one per area

// Keeps Recast's error lines so a failed step can say why.
class BuildContext : public rcContext {
public:
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category != RC_LOG_ERROR)
            return;
        if (!errors.empty())
            errors += "; ";
        errors.append(message, std::size_t(length));
    }
};

// Recast objects must go back through Recast's own free functions. With the function as a template
// argument the deleter holds no data, and early returns in build() release whatever exists so far.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Recast's input: one triangle soup with an area code per triangle (0 = solid, n + 1 = walkable area n).
class Soup {
public:
    // A triangle is walkable when its unit normal's y is at least this cosine: 45 degrees gives
    // 0.707, and a flat floor has 1. Faces that look down have a negative y and fail.
    explicit Soup(float maxSlopeDegrees) : cosSlope_(std::cos(glm::radians(maxSlopeDegrees))) {}

    void addBox(const NavBox& box) {
        std::array<int, 8> corner{};
        // The bits of i pick the sign on each axis: bit 0 is x, bit 1 is y, bit 2 is z, so corner
        // 5 is (+x, -y, +z).
        for (int i = 0; i < 8; ++i) {
            glm::vec3 local{(i & 1) ? box.halfExtents.x : -box.halfExtents.x,
                            (i & 2) ? box.halfExtents.y : -box.halfExtents.y,
                            (i & 4) ? box.halfExtents.z : -box.halfExtents.z};
            corner[std::size_t(i)] = addVertex(box.centre + box.rotation * local);
        }
        // u and v are the corner bits of the other two axes. For the top face (axis 1, side 1)
        // base is 2, u is 4 and v is 1, giving the ring of corners 2, 6, 7, 3.
        for (int axis = 0; axis < 3; ++axis) {
            const int u = 1 << ((axis + 1) % 3);
            const int v = 1 << ((axis + 2) % 3);
            for (int side = 0; side < 2; ++side) {
                const int base = side ? 1 << axis : 0;
                glm::vec3 outward{0.0f};
                outward[axis] = side ? 1.0f : -1.0f;
                outward = box.rotation * outward;
                const std::array<int, 4> quad{corner[std::size_t(base)], corner[std::size_t(base | u)],
                                              corner[std::size_t(base | u | v)],
                                              corner[std::size_t(base | v)]};
                // Both sides of an axis use the same corner order, so one of them winds inward;
                // addFacing() swaps two corners there. Without that a box's underside would have
                // an upward normal and count as floor.
                addFacing(quad[0], quad[1], quad[2], outward, box.kind, box.area);
                addFacing(quad[0], quad[2], quad[3], outward, box.kind, box.area);
            }
        }
    }

    void addMesh(const NavTriangleMesh& mesh) {
        // Indices count from the mesh's own first vertex, so they shift by what the soup already
        // holds. The winding is kept: a walkable floor must be wound so that its normal points up.
        const int first = vertexCount();
        for (glm::vec3 v : mesh.vertices)
            addVertex(v);
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
            addTriangle(first + int(mesh.indices[t]), first + int(mesh.indices[t + 1]),
                        first + int(mesh.indices[t + 2]), mesh.kind, mesh.area);
    }

    int vertexCount() const { return int(vertices_.size() / 3); }
    int triangleCount() const { return int(areas_.size()); }
    int walkableCount() const { return walkable_; }
    const float* vertices() const { return vertices_.data(); }
    const int* triangles() const { return triangles_.data(); }
    const unsigned char* areas() const { return areas_.data(); }

private:
    int addVertex(glm::vec3 p) {
        vertices_.insert(vertices_.end(), {p.x, p.y, p.z});
        return vertexCount() - 1;
    }
    glm::vec3 vertex(int i) const {
        return {vertices_[std::size_t(i) * 3], vertices_[std::size_t(i) * 3 + 1],
                vertices_[std::size_t(i) * 3 + 2]};
    }
    void addFacing(int a, int b, int c, glm::vec3 outward, NavSurfaceKind kind, int area) {
        if (glm::dot(glm::cross(vertex(b) - vertex(a), vertex(c) - vertex(a)), outward) < 0)
            std::swap(b, c);
        addTriangle(a, b, c, kind, area);
    }
    void addTriangle(int a, int b, int c, NavSurfaceKind kind, int area) {
        triangles_.insert(triangles_.end(), {a, b, c});
        // Solid and too steep triangles stay in the soup with the null area, so they still block
        // the agent as obstacles.
        unsigned char code = RC_NULL_AREA;
        if (kind == NavSurfaceKind::Walkable) {
            const glm::vec3 normal = glm::cross(vertex(b) - vertex(a), vertex(c) - vertex(a));
            const float length = glm::length(normal);
            if (length > 0 && normal.y / length >= cosSlope_) {
                code = static_cast<unsigned char>(area + 1);
                ++walkable_;
            }
        }
        areas_.push_back(code);
    }

    float cosSlope_;
    std::vector<float> vertices_;
    std::vector<int> triangles_;
    std::vector<unsigned char> areas_;
    int walkable_ = 0;
};

std::string checkSettings(const NavBuildSettings& s) {
    const float values[] = {s.cellSize, s.cellHeight, s.agentRadius,  s.agentHeight,
                            s.maxClimb, s.maxSlope,   s.minRegionArea};
    // Tested first, because comparisons with NaN are false and the range tests below would let it
    // through. The cell size must also be known positive before the radius is divided by it.
    if (!std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); }))
        return "a build setting is not a finite number";
    if (s.cellSize <= 0 || s.cellHeight <= 0)
        return fmt::format("cell size {} m and cell height {} m must be positive", s.cellSize, s.cellHeight);
    if (s.agentRadius < 0 || s.agentRadius / s.cellSize >= 254)
        return fmt::format("agent radius {} m must be at least 0 and under 254 cells of {} m", s.agentRadius,
                           s.cellSize);
    // Recast takes no walkable height under 3 cells, and build() rounds this ratio up: cells of
    // 0.25 m need an agent of at least 0.75 m.
    if (s.agentHeight < 3 * s.cellHeight)
        return fmt::format("agent height {} m must be at least three cell heights ({} m)", s.agentHeight,
                           3 * s.cellHeight);
    // At 90 degrees the cosine would be about 0 and vertical walls could count as walkable.
    if (s.maxClimb < 0 || s.maxSlope < 0 || s.maxSlope >= 90 || s.minRegionArea < 0)
        return fmt::format(
            "max climb {} m, max slope {} degrees (0 to under 90) or minimum region area {} m² "
            "is out of range",
            s.maxClimb, s.maxSlope, s.minRegionArea);
    return {};
}

std::string checkGeometry(const NavGeometry& g) {
    for (std::size_t i = 0; i < g.boxes.size(); ++i) {
        const NavBox& b = g.boxes[i];
        const glm::vec4 q{b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w};
        if (!finite(b.centre) || !finite(b.halfExtents) || !std::isfinite(glm::length(q)) ||
            glm::length(q) == 0.0f)
            return fmt::format("box {} has a position, size or rotation that is not a finite number", i);
        if (b.halfExtents.x < 0 || b.halfExtents.y < 0 || b.halfExtents.z < 0)
            return fmt::format("box {} has a negative size", i);
        if (b.area < 0 || b.area > maxAreaIndex)
            return fmt::format("box {} has area {}, outside 0..{}", i, b.area, maxAreaIndex);
    }
    for (std::size_t i = 0; i < g.meshes.size(); ++i) {
        const NavTriangleMesh& m = g.meshes[i];
        if (m.indices.size() % 3 != 0)
            return fmt::format("mesh {} has {} indices, not a multiple of three", i, m.indices.size());
        if (!std::all_of(m.vertices.begin(), m.vertices.end(), finite))
            return fmt::format("mesh {} has a vertex that is not a finite number", i);
        // Soup reads vertices by these indices without a check, so an index past the end has to be
        // caught here.
        for (std::uint32_t index : m.indices)
            if (index >= m.vertices.size())
                return fmt::format("mesh {} has index {} past its {} vertices", i, index, m.vertices.size());
        if (m.area < 0 || m.area > maxAreaIndex)
            return fmt::format("mesh {} has area {}, outside 0..{}", i, m.area, maxAreaIndex);
    }
    return {};
}

float distanceSquared(const float* a, glm::vec3 b) {
    const glm::vec3 d = toVec3(a) - b;
    return glm::dot(d, d);
}

// Keeps the polygon point nearest to a position among the polygons a box query touches.
class NearestPolygon : public dtPolyQuery {
public:
    NearestPolygon(const dtNavMeshQuery& query, glm::vec3 point) : query_(query), point_(point) {}

    // Detour may call this in several batches, so the best point carries over between calls.
    // bestDistance is squared, stays infinite when nothing is found, and a tie keeps the first
    // polygon.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], &point_.x, closest, nullptr)))
                continue;
            const float d = distanceSquared(closest, point_);
            if (d < bestDistance) {
                bestDistance = d;
                best = {refs[i], toVec3(closest)};
            }
        }
    }

    NavMeshPoint best;
    float bestDistance = std::numeric_limits<float>::infinity();

private:
    const dtNavMeshQuery& query_;
    glm::vec3 point_;
};

// Keeps the surface point straight above or below a position nearest to it in height.
class SurfaceBelow : public dtPolyQuery {
public:
    SurfaceBelow(const dtNavMeshQuery& query, glm::vec3 point) : query_(query), point_(point) {}

    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            bool over = false;
            // over is true only when the point lies within the polygon seen from above; closest
            // then keeps the point's x and z and takes the surface height, so the height gap alone
            // ranks the candidates.
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], &point_.x, closest, &over)) || !over)
                continue;
            const float d = std::abs(closest[1] - point_.y);
            if (d < bestHeightGap) {
                bestHeightGap = d;
                best = {refs[i], toVec3(closest)};
            }
        }
    }

    NavMeshPoint best;
    float bestHeightGap = std::numeric_limits<float>::infinity();

private:
    const dtNavMeshQuery& query_;
    glm::vec3 point_;
};

std::string failure(const NavGeometry& geometry, std::string_view reason) {
    return fmt::format("Navigation mesh for \"{}\" can't be built: {}", geometry.name, reason);
}

std::string recastFailure(const NavGeometry& geometry, std::string_view step, const BuildContext& context) {
    return failure(geometry, fmt::format("{} failed ({})", step,
                                         context.errors.empty() ? "out of memory" : context.errors));
}

} // namespace

// Bit n admits area n: mask 5 admits areas 0 and 2, -1 admits all sixteen, 0 admits none. Bits
// above 15 are dropped since Detour's flags have no room for them.
dtQueryFilter navAreaFilter(int areaMask) {
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    filter.setExcludeFlags(0);
    return filter;
}

NavMesh::Impl::~Impl() {
    // The query holds a pointer to the mesh, so it goes first. build() can also drop an Impl with
    // only some parts made; Detour's free functions accept null.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

std::optional<NavMeshPoint> NavMesh::Impl::nearest(glm::vec3 point, float maxDistance,
                                                   const dtQueryFilter& filter) const {
    if (!finite(point) || !(maxDistance >= 0) || !std::isfinite(maxDistance))
        return std::nullopt;
    NearestPolygon nearestPolygon(*query, point);
    const float halfExtents[3] = {maxDistance, maxDistance, maxDistance};
    query->queryPolygons(&point.x, halfExtents, &filter, &nearestPolygon);
    // The box reaches past the sphere at its corners: with maxDistance 1 a point at offset (1, 1,
    // 1) is 1.73 away and is turned down here, as is the infinite distance left by an empty
    // search.
    if (nearestPolygon.bestDistance > maxDistance * maxDistance)
        return std::nullopt;
    return nearestPolygon.best;
}

std::optional<NavMeshPoint> NavMesh::Impl::nearestAnywhere(glm::vec3 point,
                                                           const dtQueryFilter& filter) const {
    if (!finite(point))
        return std::nullopt;
    float farthest = 0;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{(i & 1) ? boundsMax.x : boundsMin.x, (i & 2) ? boundsMax.y : boundsMin.y,
                               (i & 4) ? boundsMax.z : boundsMin.z};
        farthest = std::max(farthest, glm::length(corner - point));
    }
    // A hit within the search radius is the nearest overall: the search box holds that whole sphere.
    for (float radius = std::max(1.0f, 4 * settings.cellSize);; radius *= 4) {
        radius = std::min(radius, farthest);
        if (auto hit = nearest(point, radius, filter))
            return hit;
        if (radius >= farthest)
            return std::nullopt;
    }
}

float NavPath::length() const {
    float total = 0;
    for (std::size_t i = 1; i < corners.size(); ++i)
        total += glm::length(corners[i] - corners[i - 1]);
    return total;
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

NavBuildResult NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& settings) {
    if (std::string fault = checkSettings(settings); !fault.empty())
        return {nullptr, failure(geometry, fault)};
    if (std::string fault = checkGeometry(geometry); !fault.empty())
        return {nullptr, failure(geometry, fault)};

    Soup soup(settings.maxSlope);
    for (const NavBox& box : geometry.boxes)
        soup.addBox(box);
    for (const NavTriangleMesh& mesh : geometry.meshes)
        soup.addMesh(mesh);
    if (soup.walkableCount() == 0)
        return {nullptr,
                failure(geometry, fmt::format("it has no walkable surface ({} triangles, none walkable "
                                              "at slopes up to {} degrees); mark a floor walkable",
                                              soup.triangleCount(), settings.maxSlope))};

    const float cs = settings.cellSize;
    const float ch = settings.cellHeight;
    float bmin[3];
    float bmax[3];
    rcCalcBounds(soup.vertices(), soup.vertexCount(), bmin, bmax);
    // A level made of one flat floor has no height at all; a cell of padding above and below gives
    // the field a vertical extent.
    bmin[1] -= ch;
    bmax[1] += ch;
    int width = 0;
    int height = 0;
    rcCalcGridSize(bmin, bmax, cs, &width, &height);
    // Checked before the field is allocated, because its memory grows with the square of the side.
    // With 0.25 m cells the limit is 1024 m.
    if (width > maxGridSide || height > maxGridSide)
        return {nullptr, failure(geometry, fmt::format("it spans {} x {} cells of {} m, more than {} a side; "
                                                       "raise the cell size",
                                                       width, height, cs, maxGridSide))};

    // Metres become cells with rounding that favours clearance: height and radius up, climb down.
    // With 0.25 m cells a height of 1.9 gives 8, a climb of 0.4 gives 1 and a radius of 0.6 gives
    // 3.
    const int walkableHeight = int(std::ceil(settings.agentHeight / ch));
    const int walkableClimb = int(std::floor(settings.maxClimb / ch));
    const int walkableRadius = int(std::ceil(settings.agentRadius / cs));
    const int minRegion = int(settings.minRegionArea / (cs * cs));
    const int mergeRegion = int(mergeRegionArea / (cs * cs));

    BuildContext context;
    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, width, height, bmin, bmax, cs, ch))
        return {nullptr, recastFailure(geometry, "creating the voxel field", context)};
    if (!rcRasterizeTriangles(&context, soup.vertices(), soup.vertexCount(), soup.triangles(), soup.areas(),
                              soup.triangleCount(), *solid, walkableClimb))
        return {nullptr, recastFailure(geometry, "voxelising the geometry", context)};
    // Must run before the ledge filter, whose marks it would otherwise undo. It makes low
    // obstacles within climbing height of walkable ground, such as kerbs, walkable too.
    rcFilterLowHangingWalkableObstacles(&context, walkableClimb, *solid);
    // Drops spans beside a fall deeper than the climb, so agents keep off edges.
    rcFilterLedgeSpans(&context, walkableHeight, walkableClimb, *solid);
    // Drops floor with less free height above it than the agent needs.
    rcFilterWalkableLowHeightSpans(&context, walkableHeight, *solid);

    CompactHeightfield open(rcAllocCompactHeightfield());
    if (!open || !rcBuildCompactHeightfield(&context, walkableHeight, walkableClimb, *solid, *open))
        return {nullptr, recastFailure(geometry, "compacting the voxel field", context)};
    solid.reset();
    // Shrinks the floor by the agent's radius, so later queries can treat the agent as a point: a
    // path hugging the mesh edge still leaves the body clear of the wall. A radius of 0 has
    // nothing to remove.
    if (walkableRadius > 0 && !rcErodeWalkableArea(&context, walkableRadius, *open))
        return {nullptr, recastFailure(geometry, "keeping the agent radius from walls", context)};
    // Regions grow from the distance field, so it has to exist first. The border of 0 suits a
    // single tile with no neighbours, and isolated regions under minRegion cells are dropped.
    if (!rcBuildDistanceField(&context, *open) || !rcBuildRegions(&context, *open, 0, minRegion, mergeRegion))
        return {nullptr, recastFailure(geometry, "partitioning the walkable area", context)};

    ContourSet contours(rcAllocContourSet());
    // Outline edges are split at 12 m, given in cells: 48 at 0.25 m. Longer edges would lead to
    // thin, stretched polygons.
    if (!contours || !rcBuildContours(&context, *open, contourMaxError, int(12.0f / cs), *contours))
        return {nullptr, recastFailure(geometry, "tracing outlines", context)};
    PolyMesh polygons(rcAllocPolyMesh());
    if (!polygons || !rcBuildPolyMesh(&context, *contours, maxVertsPerPolygon, *polygons))
        return {nullptr, recastFailure(geometry, "building polygons", context)};
    if (polygons->npolys == 0)
        return {
            nullptr,
            failure(geometry, fmt::format("its walkable surfaces leave no room for an agent of radius {} m "
                                          "and height {} m; widen the floors, clear the space above "
                                          "them or lower the agent radius",
                                          settings.agentRadius, settings.agentHeight))};
    // Vertex indices are 16 bits and 0xffff marks an unused one, so Detour refuses a tile this
    // large.
    if (polygons->nverts >= 0xffff)
        return {nullptr, failure(geometry, fmt::format("it needs {} vertices, more than one tile holds; "
                                                       "raise the cell size",
                                                       polygons->nverts))};
    PolyMeshDetail detail(rcAllocPolyMeshDetail());
    // Samples heights every 6 cells (1.5 m at 0.25 m cells) and adds vertices where the flat
    // polygon is off by more than one cell height, so positions follow slopes and steps.
    if (!detail || !rcBuildPolyMeshDetail(&context, *polygons, *open, cs * 6, ch, *detail))
        return {nullptr, recastFailure(geometry, "building the height detail", context)};

    // Recast leaves the flags at 0, which no filter would let through. Code 3 is area 2 and gets
    // flag 4; the mask keeps the shift within the 16 bits.
    for (int i = 0; i < polygons->npolys; ++i)
        polygons->flags[i] = static_cast<unsigned short>(1u << ((polygons->areas[i] - 1) & maxAreaIndex));

    dtNavMeshCreateParams params{};
    params.verts = polygons->verts;
    params.vertCount = polygons->nverts;
    params.polys = polygons->polys;
    params.polyAreas = polygons->areas;
    params.polyFlags = polygons->flags;
    params.polyCount = polygons->npolys;
    params.nvp = polygons->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.maxClimb;
    rcVcopy(params.bmin, polygons->bmin);
    rcVcopy(params.bmax, polygons->bmax);
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return {nullptr, failure(geometry, "packing the polygons for Detour failed")};

    auto impl = std::make_unique<Impl>();
    impl->mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the data, but only once init succeeds; on failure it
    // still belongs to this function.
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return {nullptr, failure(geometry, "loading the polygons into Detour failed")};
    }
    impl->query = dtAllocNavMeshQuery();
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, maxQueryNodes)))
        return {nullptr, failure(geometry, "setting up queries failed (out of memory)")};
    impl->name = geometry.name;
    impl->settings = settings;
    impl->boundsMin = toVec3(polygons->bmin);
    impl->boundsMax = toVec3(polygons->bmax);
    impl->polygons = polygons->npolys;
    return {std::shared_ptr<NavMesh>(new NavMesh(std::move(impl))), {}};
}

const std::string& NavMesh::name() const {
    return impl_->name;
}
const NavBuildSettings& NavMesh::settings() const {
    return impl_->settings;
}
int NavMesh::polygonCount() const {
    return impl_->polygons;
}
glm::vec3 NavMesh::boundsMin() const {
    return impl_->boundsMin;
}
glm::vec3 NavMesh::boundsMax() const {
    return impl_->boundsMax;
}

NavMeshTriangles NavMesh::triangles() const {
    NavMeshTriangles out;
    const dtNavMesh& mesh = *impl_->mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header)
            continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
                continue;
            const dtPolyDetail& detail = tile->detailMeshes[p];
            // Detail triangles index the polygon's own vertices first, then the detail vertices.
            const auto base = std::uint32_t(out.vertices.size());
            for (int v = 0; v < poly.vertCount; ++v)
                out.vertices.push_back(toVec3(&tile->verts[poly.verts[v] * 3]));
            for (unsigned v = 0; v < detail.vertCount; ++v)
                out.vertices.push_back(toVec3(&tile->detailVerts[(detail.vertBase + v) * 3]));
            for (unsigned i = 0; i < detail.triCount; ++i) {
                const unsigned char* tri = &tile->detailTris[(detail.triBase + i) * 4];
                // Each detail triangle takes four bytes: three indices and one of edge flags,
                // which is skipped. In a polygon with 5 vertices index 6 means its second detail
                // vertex, already stored at base + 6.
                for (int k = 0; k < 3; ++k)
                    out.indices.push_back(base + tri[k]);
                out.areas.push_back(int(poly.getArea()) - 1); // Recast codes walkable area n as n + 1
            }
        }
    }
    return out;
}

std::optional<glm::vec3> NavMesh::samplePosition(glm::vec3 point, float maxDistance, int areaMask) const {
    if (auto hit = impl_->nearest(point, maxDistance, navAreaFilter(areaMask)))
        return hit->position;
    return std::nullopt;
}

std::optional<glm::vec3> NavMesh::nearestPoint(glm::vec3 point, int areaMask) const {
    if (auto hit = impl_->nearestAnywhere(point, navAreaFilter(areaMask)))
        return hit->position;
    return std::nullopt;
}

std::optional<glm::vec3> NavMesh::randomPointInSphere(glm::vec3 centre, float radius, int areaMask) const {
    if (!finite(centre) || !(radius >= 0) || !std::isfinite(radius))
        return std::nullopt;
    glm::vec3 unit;
    // Redraws until the point falls in the unit ball, which keeps the spread even; about 52% of
    // draws from the cube do (pi/6).
    do
        unit = {Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f)};
    while (glm::dot(unit, unit) > 1.0f);
    return samplePosition(centre + unit * radius, radius, areaMask);
}

std::optional<glm::vec3> NavMesh::randomPointInCircle(glm::vec3 centre, float radius, int areaMask) const {
    if (!finite(centre) || !(radius >= 0) || !std::isfinite(radius))
        return std::nullopt;
    const dtQueryFilter filter = navAreaFilter(areaMask);
    // A drawn point may have no floor above or below it, so it tries again. Nothing after 16 draws
    // suggests that floor is rare in the circle, not that there is none.
    for (int draw = 0; draw < maxCircleDraws; ++draw) {
        glm::vec2 unit;
        do
            unit = {Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f)};
        while (glm::dot(unit, unit) > 1.0f);
        const glm::vec3 point = centre + glm::vec3(unit.x, 0.0f, unit.y) * radius;
        SurfaceBelow surface(*impl_->query, point);
        // A thin column through the point, reaching the circle's radius up and down; the test
        // below turns down a surface the box touched beyond that height, and the infinite gap of
        // an empty search.
        const float halfExtents[3] = {0.01f, radius, 0.01f};
        impl_->query->queryPolygons(&point.x, halfExtents, &filter, &surface);
        if (surface.bestHeightGap <= radius)
            return surface.best.position;
    }
    return std::nullopt;
}

std::optional<NavPath> NavMesh::findPath(glm::vec3 from, glm::vec3 to, int areaMask) const {
    const dtQueryFilter filter = navAreaFilter(areaMask);
    // The start must be near the mesh, within the agent's height, while the end may be anywhere
    // and is moved to the closest point the filter allows.
    const auto start = impl_->nearest(from, impl_->settings.agentHeight, filter);
    const auto end = impl_->nearestAnywhere(to, filter);
    if (!start || !end)
        return std::nullopt;
    std::array<dtPolyRef, maxPathPolygons> polygons{};
    int polygonCount = 0;
    if (dtStatusFailed(impl_->query->findPath(start->polygon, end->polygon, &start->position.x,
                                              &end->position.x, &filter, polygons.data(), &polygonCount,
                                              maxPathPolygons)) ||
        polygonCount == 0)
        return std::nullopt;
    NavPath path;
    glm::vec3 goal = end->position;
    // Detour also reports success when the end is out of reach or the corridor exceeds
    // maxPathPolygons; the last polygon then differs from the wanted one. The goal becomes the
    // point of that last polygon nearest to the end.
    if (polygons[std::size_t(polygonCount - 1)] != end->polygon) {
        path.partial = true;
        float closest[3];
        impl_->query->closestPointOnPoly(polygons[std::size_t(polygonCount - 1)], &end->position.x, closest,
                                         nullptr);
        goal = toVec3(closest);
    }
    std::array<float, maxPathCorners * 3> corners{};
    int cornerCount = 0;
    impl_->query->findStraightPath(&start->position.x, &goal.x, polygons.data(), polygonCount, corners.data(),
                                   nullptr, nullptr, &cornerCount, maxPathCorners);
    for (int i = 0; i < cornerCount; ++i)
        path.corners.push_back(toVec3(&corners[std::size_t(i) * 3]));
    return path;
}

} // namespace engine
