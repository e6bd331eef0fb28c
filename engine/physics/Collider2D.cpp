/*
 * Finds which 2D colliders on canvas elements have begun to touch and tells both sides. Enabled
 * colliders keep themselves in one shared list; each contact pass turns them into screen shapes,
 * sorts these along x and tests the pairs whose spans meet. The touching pairs are kept until the
 * next pass, and a pair missing from that set is reported as new. Contacts that end are dropped
 * without a callback.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <utility>

namespace engine {

namespace {
// A function-local static is built on first use, so no start-up order between source files
// matters.
std::vector<Collider2D*>& live() {
    static std::vector<Collider2D*> list;
    return list;
}
using Pair = std::pair<std::uint64_t, std::uint64_t>;
// The pairs found by the last pass, each with its smaller key first.
std::set<Pair>& touching() {
    static std::set<Pair> pairs;
    return pairs;
}
const bool registered = (Reset::add([] { touching().clear(); }), true);

// Slot index in the high half, generation in the low: index 3, generation 2 gives 0x300000002. A
// reused slot with a new generation is therefore a different key.
std::uint64_t key(const Object& o) {
    return (std::uint64_t(o.id().index) << 32) | o.id().generation;
}

// Counter-clockwise with y up: (1, 0) turned by 90 degrees becomes (0, 1).
glm::vec2 turn(glm::vec2 v, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Projection half-length of a shape on a unit axis.
float extent(const Collider2D::Shape& s, glm::vec2 axis) {
    if (s.circle)
        return s.radius;
    // Half extents (2, 1) seen along a 45 degree diagonal give 2 * 0.707 + 1 * 0.707, about 2.12.
    return s.half.x * std::abs(glm::dot(s.axisX, axis)) + s.half.y * std::abs(glm::dot(s.axisY, axis));
}

// `axis` must be a unit vector, or a circle's radius would not match the projected distance.
// Shapes that just touch are not separated.
bool separated(const Collider2D::Shape& a, const Collider2D::Shape& b, glm::vec2 axis) {
    return std::abs(glm::dot(b.centre - a.centre, axis)) > extent(a, axis) + extent(b, axis);
}

// Works in the box's own frame, where the nearest point is a clamp. With half (2, 1) and the
// circle at (3, 1), the nearest point is (2, 1), so a radius of 1 or more touches. A centre inside
// the box has no gap and always overlaps.
bool circleBox(const Collider2D::Shape& c, const Collider2D::Shape& box) {
    const glm::vec2 d = c.centre - box.centre;
    const glm::vec2 local{glm::dot(d, box.axisX), glm::dot(d, box.axisY)};
    const glm::vec2 nearest = glm::clamp(local, -box.half, box.half);
    const glm::vec2 gap = local - nearest;
    return glm::dot(gap, gap) <= c.radius * c.radius;
}

// One collider's state for the length of a pass: its shape is laid out once, however many pairs
// test it.
struct Entry {
    Collider2D* collider;
    Collider2D::Shape shape;
    float minX, maxX, minY, maxY;
    bool body;
};
} // namespace

const std::vector<Collider2D*>& Collider2D::all() {
    return live();
}

void Collider2D::onEnable() {
    (void)registered;
    // A body enabled earlier has already run mark() and will not do so again for this collider, so
    // it is looked up here.
    const Rigidbody2D* body = entity().getComponent<Rigidbody2D>();
    onBody_ = body && body->isActiveAndEnabled();
    live().push_back(this);
}

void Rigidbody2D::onEnable() {
    mark(true);
}

void Rigidbody2D::onDisable() {
    mark(false);
}

// Keeps the flag cached on the colliders, so the contact pass needs no component lookup for each
// of them.
void Rigidbody2D::mark(bool on) const {
    for (Collider2D* c : entity().getComponents<Collider2D>())
        c->onBody_ = on;
}

void Collider2D::onDisable() {
    auto& list = live();
    // Erasing this way keeps the others in the order they were enabled.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::optional<Collider2D::Shape> Collider2D::screenShape() const {
    const UiRect* rect = entity().getComponent<UiRect>();
    const auto frame = rect ? UiRect::frameOf(entity()) : std::nullopt;
    if (!frame)
        return std::nullopt;
    // The frame's own scale: under a layout group the box is the group's cell, not the element's size.
    const float scale = rect->size().x > 0 ? std::abs(frame->scale.x) : 1.0f;
    const UiBox& box = frame->box;
    // The box is already in screen pixels while `offset` is in canvas pixels: at scale 2 an offset
    // of (10, 0) moves the centre by 20.
    Shape s = localShape(box.centre() + offset * scale, box.size(), scale);
    // Each element turns its subtree about its own pivot; layout positions are unturned.
    for (const Entity* e = &entity(); e;
         e = e->transform().parent() ? &e->transform().parent()->entity() : nullptr) {
        // The walk must go from the element outwards. Pivots are unturned positions, so a child's
        // turn has to be applied before its parent's carries the result round.
        const float z = glm::degrees(glm::eulerAngles(e->transform().localRotation()).z);
        const UiRect* r = e->getComponent<UiRect>();
        if (z == 0 || !r)
            continue;
        const glm::vec2 pivot = r->screenPosition();
        // With the pivot at (100, 100) and z at 90, a centre at (110, 100) moves to (100, 110).
        // The axes turn too but have no position to move.
        s.centre = pivot + turn(s.centre - pivot, z);
        s.axisX = turn(s.axisX, z);
        s.axisY = turn(s.axisY, z);
    }
    return s;
}

bool Collider2D::overlap(const Shape& a, const Shape& b) {
    if (a.circle && b.circle) {
        const glm::vec2 d = a.centre - b.centre;
        return glm::dot(d, d) <= (a.radius + b.radius) * (a.radius + b.radius);
    }
    if (a.circle)
        return circleBox(a, b);
    if (b.circle)
        return circleBox(b, a);
    // Two rectangles are apart only if a side direction of one of them separates them, so these
    // four axes are enough.
    return !separated(a, b, a.axisX) && !separated(a, b, a.axisY) && !separated(a, b, b.axisX) &&
           !separated(a, b, b.axisY);
}

Collider2D::Shape BoxCollider2D::localShape(glm::vec2 centre, glm::vec2 boxSize, float scale) const {
    Shape s;
    s.centre = centre;
    // Both sides must be positive for `size` to count: (40, 0) falls back to the whole element
    // box. A size of (40, 20) at scale 2 gives half extents (40, 20).
    s.half = (size.x > 0 && size.y > 0 ? size * scale : boxSize) * 0.5f;
    return s;
}

Collider2D::Shape CircleCollider2D::localShape(glm::vec2 centre, glm::vec2 boxSize, float scale) const {
    Shape s;
    s.circle = true;
    s.centre = centre;
    // The fallback is already in screen pixels and is not scaled: a 60 by 40 box gives radius 20.
    s.radius = radius > 0 ? radius * scale : std::min(boxSize.x, boxSize.y) * 0.5f;
    return s;
}

void Physics2D::contactPass() {
    std::vector<Entry> entries;
    entries.reserve(live().size());
    // A collider that is neither a trigger nor on a body can only pair with one that is both: without
    // such a one, plain colliders are not even laid out.
    bool anyBoth = false;
    for (const Collider2D* c : live())
        anyBoth = anyBoth || (c->isTrigger && c->onBody());
    for (Collider2D* c : live()) {
        const bool body = c->onBody();
        if (!anyBoth && !c->isTrigger && !body)
            continue;
        const auto shape = c->screenShape();
        if (!shape)
            continue;
        // Half sizes of the upright bounding box, used to discard pairs before the exact test.
        float ex = shape->circle ? shape->radius : extent(*shape, {1, 0});
        float ey = shape->circle ? shape->radius : extent(*shape, {0, 1});
        entries.push_back({c, *shape, shape->centre.x - ex, shape->centre.x + ex, shape->centre.y - ey,
                           shape->centre.y + ey, body});
    }
    // Sweep along x: only boxes whose x spans meet are tested.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.minX < b.minX; });
    std::set<Pair> now;
    std::vector<std::pair<Collider2D*, Collider2D*>> entered; // (trigger side, other)
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& a = entries[i];
        // Entries are sorted by minX, so the first one starting beyond a.maxX ends the search:
        // with a.maxX at 10, a start of 10 is still tested and 11 stops it.
        for (std::size_t j = i + 1; j < entries.size() && entries[j].minX <= a.maxX; ++j) {
            const Entry& b = entries[j];
            // Cheap conditions come first and the exact shape test last. Colliders on the same
            // entity never pair.
            if (!(a.collider->isTrigger || b.collider->isTrigger) || !(a.body || b.body) || b.minY > a.maxY ||
                a.minY > b.maxY || &a.collider->entity() == &b.collider->entity() ||
                !Collider2D::overlap(a.shape, b.shape))
                continue;
            // Ordering the keys gives the same pair whichever collider sorted first. Spell out the
            // type: minmax returns references to the two temporary keys, which `auto` would keep
            // after they are gone.
            const Pair p = std::minmax(key(*a.collider), key(*b.collider));
            now.insert(p);
            // touching() still holds the previous pass here, so a lasting contact is not reported
            // again. If both are triggers, the one that sorted first takes the trigger side.
            if (!touching().contains(p))
                entered.emplace_back(a.collider->isTrigger ? a.collider : b.collider,
                                     a.collider->isTrigger ? b.collider : a.collider);
        }
    }
    // Replaced after the comparison above, yet before the callbacks, so a handler asking for
    // contactCount() gets this pass's number.
    touching() = std::move(now);
    // Callbacks may disable or destroy colliders: each side is looked up again before it is called.
    for (auto [trigger, other] : entered) {
        Ref<Collider2D> t(trigger), o(other);
        Trace::record("physics", "contact2d " + trigger->entity().path() + " " + other->entity().path());
        if (t.get() && o.get())
            t->entity().sendTrigger2D(*o);
        if (t.get() && o.get())
            o->entity().sendTrigger2D(*t);
    }
}

std::size_t Physics2D::contactCount() {
    return touching().size();
}

void BoxCollider2D::registerType() {
    // A pointer to an inherited member has the base class's type, so the shared fields are cast to
    // the registered class.
    Registry::add<BoxCollider2D>("BoxCollider2D")
        .field("isTrigger", static_cast<bool BoxCollider2D::*>(&Collider2D::isTrigger))
        .field("offset", static_cast<glm::vec2 BoxCollider2D::*>(&Collider2D::offset))
        .field("size", &BoxCollider2D::size);
}

void CircleCollider2D::registerType() {
    Registry::add<CircleCollider2D>("CircleCollider2D")
        .field("isTrigger", static_cast<bool CircleCollider2D::*>(&Collider2D::isTrigger))
        .field("offset", static_cast<glm::vec2 CircleCollider2D::*>(&Collider2D::offset))
        .field("radius", &CircleCollider2D::radius);
}

void Rigidbody2D::registerType() {
    Registry::add<Rigidbody2D>("Rigidbody2D");
}

void registerPhysics2D() {
    // The static initialiser runs once, so repeated calls cannot install a second contact pass in
    // the same step.
    static const bool done = [] {
        BoxCollider2D::registerType();
        CircleCollider2D::registerType();
        Rigidbody2D::registerType();
        World::get().addSystem(FramePhase::PhysicsStep, [] { Physics2D::contactPass(); });
        return true;
    }();
    (void)done;
}

} // namespace engine
