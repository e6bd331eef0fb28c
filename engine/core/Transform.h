#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class Entity;

// Position, rotation and scale of an entity relative to its parent, with the ordered list of children.
// World-space values are computed from the parents on each read. [Units: metres, radians]
class Transform {
public:
    explicit Transform(Entity& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Entity& entity() const { return owner_; }

    // Called after every change of a transform's local pose or parent: it and everything below it moved.
    // One listener for the program (the collision world's transform sync). Program wiring; not reset.
    using ChangeListener = void (*)(Transform& changed);
    static void setChangeListener(ChangeListener listener) { changeListener_ = listener; }

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        changed();
    }
    void setLocalRotation(glm::quat r) {
        localRotation_ = glm::normalize(r);
        changed();
    }
    void setLocalScale(glm::vec3 s) {
        localScale_ = s;
        changed();
    }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(glm::vec3 world);
    void setRotation(glm::quat world);
    glm::vec3 eulerAngles() const; // degrees, as content writes them
    void setEulerAngles(glm::vec3 degrees);

    glm::vec3 forward() const; // +Z
    glm::vec3 right() const;   // +X
    glm::vec3 up() const;      // +Y
    glm::mat4 localToWorld() const;
    glm::vec3 transformPoint(glm::vec3 local) const;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;
    void translate(glm::vec3 worldDelta) { setPosition(position() + worldDelta); }
    void lookAt(glm::vec3 worldTarget); // turns +Z toward the target, keeping +Y up

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default. Refuses (with an assertion) to make an entity its own ancestor.
    void setParent(Transform* parent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    Transform& child(std::size_t index) const { return *children_[index]; }
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t siblingIndex() const;
    // A descendant by "A/B/C" path of names, or nullptr. A step "Name[i]" with no child of exactly that
    // name picks the i-th child named Name, from 0 in child order.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;

private:
    friend class Entity;
    friend class World;
    void detachFromParent();
    void changed() {
        if (changeListener_)
            changeListener_(*this);
    }

    static inline ChangeListener changeListener_ = nullptr;

    Entity& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

} // namespace engine
