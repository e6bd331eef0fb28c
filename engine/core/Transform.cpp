/*
 * Stores only local position, rotation and scale, and computes world values by walking up the
 * parent chain. The world setters convert through the parent and then call changed(), which tells
 * the one listener. setParent() relinks the child lists and passes the parent's active state on to
 * the owner. Child order is kept throughout, since siblingIndex() and find() depend on it.
 */
#include "engine/core/Transform.h"

#include "engine/core/Assert.h"
#include "engine/core/Entity.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
    // Scales multiply axis by axis and rotations between the levels are ignored: a parent of (2,
    // 1, 1) and a child of (3, 1, 1) give (6, 1, 1) however the child is turned.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(glm::vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    changed();
}

void Transform::setRotation(glm::quat world) {
    // World is parent times local, so local is the parent's inverse times world. Normalizing keeps
    // rounding errors from building up.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
    changed();
}

glm::vec3 Transform::eulerAngles() const {
    return glm::degrees(glm::eulerAngles(rotation()));
}

void Transform::setEulerAngles(glm::vec3 degrees) {
    setRotation(glm::quat(glm::radians(degrees)));
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

glm::mat4 Transform::localToWorld() const {
    // Applied right to left: scale, rotate, move. With scale 2, no rotation and position (5, 0,
    // 0), the point (1, 0, 0) lands on (7, 0, 0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    // Needs a matrix that can be inverted, so no scale up the chain may be zero on an axis.
    return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.0f));
}

void Transform::lookAt(glm::vec3 worldTarget) {
    glm::vec3 dir = worldTarget - position();
    // A target within 1e-6 gives no usable direction, and normalizing a zero vector would yield
    // NaN. The rotation stays as it was.
    if (glm::dot(dir, dir) < 1e-12f)
        return;
    dir = glm::normalize(dir);
    glm::vec3 up(0, 1, 0);
    // Looking almost straight up or down runs parallel to +Y and leaves the sideways axis
    // undefined, so +Z serves as the up hint.
    if (std::abs(glm::dot(dir, up)) > 0.9999f)
        up = glm::vec3(0, 0, 1);
    setRotation(glm::quatLookAtLH(dir, up));
}

bool Transform::isChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as its own child. setParent() relies on that to
    // refuse itself as parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor)
            return true;
    return false;
}

void Transform::detachFromParent() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    // From the back: teardowns take the last child first, so that a wide parent empties in linear time.
    auto at = std::find(siblings.rbegin(), siblings.rend(), this);
    // base() points one past the element of a reverse iterator, hence the step forward first. For
    // the last child this gives exactly the last element.
    siblings.erase(std::next(at).base());
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_)
        return;
    ENGINE_ASSERT(!parent || !parent->isChildOf(*this), "an entity cannot become its own ancestor");
    // The world pose must be read before unlinking, while the old parent still counts.
    glm::vec3 pos = position();
    glm::quat rot = rotation();
    glm::vec3 scale = lossyScale();
    detachFromParent();
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    if (keepWorldPose) {
        setPosition(pos);
        setRotation(rot);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent of 2 gives 3. A parent scale of 0 is raised to 1e-6 to
        // avoid dividing by zero.
        localScale_ = scale / glm::max(ps, glm::vec3(1e-6f));
    }
    changed();
    owner_.refreshActive(parent_ ? parent_->entity().activeInHierarchy() : true);
}

std::size_t Transform::siblingIndex() const {
    if (!parent_)
        return 0;
    auto& siblings = parent_->children_;
    return std::size_t(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

namespace {
// "Name[i]": the i-th child named Name, from 0 in child order (siblings made from one template).
const Transform* nthNamed(const std::vector<Transform*>& children, std::string_view step) {
    const auto open = step.rfind('[');
    // The brackets need at least one digit: "A[0]" has open 1 and size 4 and passes, "A[]" does
    // not.
    if (open == std::string_view::npos || step.size() < open + 3 || step.back() != ']')
        return nullptr;
    const std::string_view base = step.substr(0, open);
    const std::string_view digits = step.substr(open + 1, step.size() - open - 2);
    std::size_t index = 0;
    for (char c : digits) {
        // The bound is tested before the multiplication, so index can't exceed 1000009 and can't
        // overflow.
        if (c < '0' || c > '9' || index > 100000)
            return nullptr;
        index = index * 10 + std::size_t(c - '0');
    }
    // index counts down on each match: for "A[1]" the first A lowers it to 0 and the second is
    // returned.
    for (Transform* child : children)
        if (child->entity().name() == base && index-- == 0)
            return child;
    return nullptr;
}
} // namespace

Transform* Transform::find(std::string_view path) const {
    // An empty path returns this transform itself, which World::findByPath() uses for a path of
    // one name.
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* child : at->children_)
            if (child->entity().name() == name) {
                next = child;
                break;
            }
        if (!next)
            next = nthNamed(at->children_, name);
        if (!next)
            return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

} // namespace engine
