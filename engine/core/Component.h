#pragma once

#include "engine/core/Hooks.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>

namespace engine {

class Entity;
class Transform;

// A behaviour attached to an entity. Lifecycle, in order:
//   onCreate   once, when the entity is first active (at once when added to an active entity; for a
//              loaded scene or template, after the whole hierarchy exists)
//   onEnable   each time it becomes enabled and its entity active in the hierarchy
//   onStart    once, before its first every-frame hook, at the "pending starts" point of a frame
//   onUpdate / onFixedUpdate / onLateUpdate, when asked for with wantHooks()
//   onDisable  each time it stops being enabled-and-active, and before onDestroy
//   onDestroy  once, when the deferred destruction is carried out (only if onCreate ran)
// Trigger hooks are called on every enabled component of the entity whose collider took part.
class Component : public Object {
public:
    Entity& entity() const { return *entity_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    // Immediate: onEnable/onDisable run inside this call when the entity is active.
    void setEnabled(bool enabled);
    // Enabled and the entity active in the hierarchy: what "enabled" means for hooks and listeners.
    bool isActiveAndEnabled() const;
    bool created() const { return created_; }
    bool started() const { return started_; }

    // Named scheduled calls in scaled game time. They run until cancelled or until the component is
    // destroyed, whether or not it is enabled. Safe to call from inside any hook or scheduled call.
    void invoke(std::string_view name, double delay, std::function<void()> call);
    void invokeRepeating(std::string_view name, double delay, double rate, std::function<void()> call);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;

    // Timed sequences. They run to their first wait inside this call, and end when they finish, when
    // stopped, when the component is destroyed, or when its entity goes inactive.
    std::uint64_t startSequence(Task task);
    void stopSequence(std::uint64_t sequence);
    void stopAllSequences();
    bool isSequenceRunning(std::uint64_t sequence) const;

    std::uint32_t hooks() const { return hooks_; }

    // Marks one of the component's hooks (or scheduled calls, or sequence steps) as on the call stack for
    // as long as it lives. The world and the scheduler open one around every call they make into a
    // component, and never tear down a component that has one open.
    class HookScope {
    public:
        explicit HookScope(Component& c) : c_(c) { ++c_.running_; }
        ~HookScope() { --c_.running_; }
        HookScope(const HookScope&) = delete;
        HookScope& operator=(const HookScope&) = delete;

    private:
        Component& c_;
    };
    bool hookRunning() const { return running_ > 0; }

    ~Component() override;

    // Components live in BlockPool::components(): those made one after another, of one size, sit together.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    // Over-aligned kinds come from the heap.
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept;

protected:
    Component() = default;
    // The hooks it takes part in, a set of Hook bits. Usually set in the constructor; may change at any
    // time, from inside any hook too: a hook asked for during a walk over its kind runs from the next one,
    // a hook dropped is not called again, even later in the same walk.
    void wantHooks(std::uint32_t hooks);

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onFixedUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTrigger(TriggerPhase, Component& /*otherCollider*/) {}
    virtual void onTrigger2D(Component& /*otherCollider*/) {}

private:
    friend class Entity;
    friend class World;

    // Places in the world's hook lists (every frame, physics step, late frame) and start queue.
    static constexpr std::uint32_t kNoSlot = ~0u;
    std::uint32_t listSlots_[3] = {kNoSlot, kNoSlot, kNoSlot};
    std::uint32_t startSlot_ = kNoSlot;

    Entity* entity_ = nullptr;
    std::uint32_t hooks_ = 0;
    std::uint32_t running_ = 0; // open HookScopes
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool listening_ = false; // onEnable ran without a matching onDisable
    bool startQueued_ = false;
    bool registered_ = false; // in the world's hook lists: from attachment until torn down
};

} // namespace engine
