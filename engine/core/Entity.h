#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

// An object of a scene: name, tag, layer, active flag, transform and the components it owns.
// Created and destroyed only through the World.
class Entity final : public Object {
public:
    const std::string& name() const { return name_; }
    // "Root/Child/This": the names from the root down, as paths in content and the trace read.
    std::string path() const;
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; } // [Limit: 0..31]
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Immediate: components below get onCreate/onEnable or onDisable inside this call; going inactive
    // ends their sequences.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Survives scene loads (only meaningful on a root entity; a child is moved to the root).
    void keepAcrossLoads();
    bool keptAcrossLoads() const { return persistent_; }
    // The scene this entity was loaded with (-1 for entities made by code outside a scene load).
    int sceneIndex() const { return sceneIndex_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    // Takes ownership; lifecycle as for addComponent.
    Component& attach(std::unique_ptr<Component> component);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying())
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying())
                found.push_back(t);
        return found;
    }
    // Depth first, this entity first. Inactive entities are skipped unless asked for.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (T* t = getComponent<T>())
            return t;
        for (Transform* child : transform_.children())
            if (T* t = child->entity().getComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (T* t : getComponents<T>())
            out.push_back(t);
        for (Transform* child : transform_.children())
            child->entity().getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Entity* e = this; e;
             e = e->transform_.parent() ? &e->transform_.parent()->entity() : nullptr)
            if (T* t = e->getComponent<T>())
                return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the trigger hook on every enabled component of this entity. Used by the physics module.
    void sendTrigger(TriggerPhase phase, Component& otherCollider);
    void sendTrigger2D(Component& otherCollider);

    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    ~Entity() override;

    // Entities live in BlockPool::entities(), in the order they are made.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

private:
    friend class World;
    friend class Transform;
    friend class Component;
    Entity(World& world, std::string name);

    void refreshActive(bool parentActive);
    void activateComponents();   // created/enabled pass for a newly active entity
    void deactivateComponents(); // disable pass for a newly inactive entity
    void enableComponent(Component& c);
    void disableComponent(Component& c);

    // What every-frame passes read comes first, with the id, in the first two cache lines: the flags and
    // tag in the first, the transform's pose, parent and children in the second.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    int layer_ = 0;
    std::string tag_ = "Untagged";
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    bool inBatch_ = false; // listed for the open batch's activation
    World& world_;
    std::size_t worldSlot_ = 0; // place in the world's entity list
    int sceneIndex_ = -1;
    std::string name_;
};

} // namespace engine
