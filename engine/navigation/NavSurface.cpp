/*
 * Describes an entity to navigation as boxes, taken from the shared reader when it finds some and
 * otherwise from the component's own center and size. Setters, enabling and disabling mark the
 * navigation geometry changed.
 */
#include "engine/navigation/NavSurface.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/navigation/SceneNavigation.h"

namespace engine {

namespace {
// One reader shared by every surface, constructed on first use and so independent of static
// initialisation order.
NavSurface::ColliderReader& colliderReader() {
    static NavSurface::ColliderReader reader;
    return reader;
}
} // namespace

void NavSurface::setColliderReader(ColliderReader reader) {
    colliderReader() = std::move(reader);
}

void NavSurface::registerType() {
    Registry::enumeration<NavSurfaceKind>({"Walkable", "Obstacle"});
    Registry::add<NavSurface>("NavSurface")
        .field("kind", &NavSurface::kind_)
        .field("area", &NavSurface::area_)
        .field("center", &NavSurface::center_)
        .field("size", &NavSurface::size_);
}

void NavSurface::setKind(NavSurfaceKind kind) {
    kind_ = kind;
    SceneNavigation::markGeometryChanged();
}

void NavSurface::setArea(int area) {
    area_ = area;
    SceneNavigation::markGeometryChanged();
}

void NavSurface::setBox(glm::vec3 center, glm::vec3 size) {
    center_ = center;
    size_ = size;
    SceneNavigation::markGeometryChanged();
}

std::vector<NavBox> NavSurface::boxes() const {
    std::vector<NavBox> found;
    if (colliderReader())
        found = colliderReader()(entity());
    if (found.empty()) {
        const Transform& t = entity().transform();
        // Size is a full extent: 2 under scale -3 gives |2 * -3| * 0.5 = 3, and abs keeps mirrored
        // scales from yielding negative half extents.
        found.push_back(
            NavBox{t.transformPoint(center_), glm::abs(size_ * t.lossyScale()) * 0.5f, t.rotation()});
    }
    // Overwrites whatever kind and area the reader put in its boxes.
    for (NavBox& box : found) {
        box.kind = kind_;
        box.area = area_;
    }
    return found;
}

void NavSurface::onEnable() {
    SceneNavigation::markGeometryChanged();
}
void NavSurface::onDisable() {
    SceneNavigation::markGeometryChanged();
}

} // namespace engine
