/*
 * Carries the active state down the transform tree and turns each change into component hooks.
 * setActive() and attach() lead to enableComponent() and disableComponent(), where created_ limits
 * onCreate to one run and listening_ pairs onEnable with onDisable. While the world is batching,
 * activation goes through joinBatch() instead. Hooks may change the entity as they run, so the
 * walks go by index and state is read again after a hook.
 */
#include "engine/core/Entity.h"

#include "engine/core/Assert.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Scheduler.h"
#include "engine/core/World.h"

namespace engine {

Entity::Entity(World& world, std::string name) : world_(world), name_(std::move(name)) {}

Entity::~Entity() = default;

void* Entity::operator new(std::size_t size) {
    return BlockPool::entities().take(size);
}
void Entity::operator delete(void* block, std::size_t size) noexcept {
    BlockPool::entities().give(block, size);
}

std::string Entity::path() const {
    std::string path = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent())
        path = t->entity().name() + "/" + path;
    return path;
}

void Entity::setLayer(int layer) {
    ENGINE_ASSERT(layer >= 0 && layer < 32, "layers are 0 to 31");
    layer_ = layer;
}

void Entity::keepAcrossLoads() {
    if (transform_.parent())
        transform_.setParent(nullptr);
    persistent_ = true;
}

Component& Entity::attach(std::unique_ptr<Component> component) {
    ENGINE_ASSERT(component && !component->entity_, "a component belongs to one entity");
    // Stays valid after the move below, which hands over the pointer and leaves the component
    // where it is.
    Component& c = *component;
    c.entity_ = this;
    components_.push_back(std::move(component));
    world_.registerComponent(c);
    if (world_.batching())
        world_.joinBatch(*this);
    else if (activeInHierarchy_)
        enableComponent(c);
    return c;
}

void Entity::enableComponent(Component& c) {
    if (c.isDestroying())
        return;
    Component::HookScope running(c);
    if (!c.created_) {
        // Set before the call, because onCreate may come back here through setEnabled(). If it
        // switches itself off and on again, the inner call runs onEnable, and the outer one then
        // finds listening_ set and skips it. A disabled component still gets its onCreate.
        c.created_ = true;
        c.onCreate();
    }
    // onCreate may have disabled the component, deactivated the entity or destroyed either.
    if (c.enabled_ && activeInHierarchy_ && !c.listening_ && !c.isDestroying()) {
        c.listening_ = true;
        c.onEnable();
        world_.queueStart(c);
    }
}

void Entity::disableComponent(Component& c) {
    if (!c.listening_)
        return;
    Component::HookScope running(c);
    // Cleared first, so an onDisable that deactivates the entity does not run a second time.
    c.listening_ = false;
    c.onDisable();
}

void Entity::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    refreshActive(transform_.parent() ? transform_.parent()->entity().activeInHierarchy() : true);
}

void Entity::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An entity switched off by its own flag stays inactive when its parent comes on, so the walk
    // ends here and its children are left alone.
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    if (now) {
        if (world_.batching())
            world_.joinBatch(*this);
        else
            activateComponents();
    } else {
        deactivateComponents();
    }
    // Index walk: a hook may reparent or add children.
    for (std::size_t i = 0; i < transform_.children().size(); ++i)
        transform_.children()[i]->entity().refreshActive(activeInHierarchy_);
}

void Entity::activateComponents() {
    // Ends early when a hook deactivates the entity, so later components are not enabled on an
    // inactive one.
    for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i)
        enableComponent(*components_[i]);
}

void Entity::deactivateComponents() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        // Done for disabled components too, as sequences do not depend on the enabled flag, and
        // before onDisable runs.
        Scheduler::stopAll(c.id());
        disableComponent(c);
    }
}

void Entity::sendTrigger(TriggerPhase phase, Component& otherCollider) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        // listening_ is true only once onEnable has begun, so a component still in onCreate gets
        // no trigger.
        if (c.listening_ && !c.isDestroying()) {
            Component::HookScope running(c);
            c.onTrigger(phase, otherCollider);
        }
    }
}

void Entity::sendTrigger2D(Component& otherCollider) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.listening_ && !c.isDestroying()) {
            Component::HookScope running(c);
            c.onTrigger2D(otherCollider);
        }
    }
}

} // namespace engine
