#pragma once

#include "engine/core/Entity.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Points of a frame where engine modules (physics, input, scene loading, SDK callbacks) plug in.
enum class FramePhase {
    Input,          // first thing in a frame
    BeginFrame,     // after input: scene loads complete here
    PhysicsStep,    // inside each fixed step, after the every-physics-step hooks: collision and triggers
    AfterSequences, // after scheduled calls and sequences: main-thread callbacks of outside services
    EndOfFrame,     // after deferred destruction
};

// All entities of the running program and the frame loop. One frame:
//   input; fixed steps while the accumulator allows (every-physics-step hooks, then PhysicsStep systems);
//   pending starts; every-frame hooks; scheduled calls and sequences whose time has come;
//   AfterSequences systems; late-frame hooks; deferred destruction; EndOfFrame systems.
// Walks over the component lists take a snapshot of their length: a component added during a walk takes
// part from the next frame, one removed is skipped at once.
class World {
public:
    static World& get();

    // A new root entity (or a child of `parent`), active, with no components.
    Entity& createEntity(std::string name, Entity* parent = nullptr);
    // Deferred to the end of the frame; the entity and everything below it. Safe from inside any hook.
    void destroy(Entity& entity);
    void destroy(Component& component);
    // Tears down the entity and everything below it now (onDisable, onDestroy), and nothing else: what
    // destroy() queued for other objects still waits for the end of the frame. Refused (an assertion
    // naming destroy()) while a hook, scheduled call or sequence step of a component in that subtree is
    // on the call stack. Safe from a hook of any other object. For tests, loader rollbacks, scene unloads.
    void destroyImmediate(Entity& entity);
    // The same for each entity still alive of `entities`, in order, with the world's list closed up once at
    // the end: a loader's rollback or a scene change tears down a whole scene in time linear in its size.
    void destroyImmediate(const std::vector<ObjectId>& entities);

    // Active entities only, in creation order.
    Entity* find(std::string_view name) const;
    Entity* findWithTag(std::string_view tag) const;
    std::vector<Entity*> findAllWithTag(std::string_view tag) const;
    // A root-anchored path of names, "Root/Child/Grandchild"; inactive entities included.
    Entity* findByPath(std::string_view path) const;
    std::vector<Entity*> roots() const;
    // Every entity, in creation order.
    const std::vector<std::unique_ptr<Entity>>& entities() const {
        compactEntities();
        return entities_;
    }

    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (const auto& e : entities_)
            if (e && (includeInactive || e->activeInHierarchy()) && !e->isDestroying())
                if (T* t = e->getComponent<T>())
                    return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const auto& e : entities_)
            if (e && (includeInactive || e->activeInHierarchy()) && !e->isDestroying())
                for (T* t : e->getComponents<T>())
                    found.push_back(t);
        return found;
    }

    // Runs one frame of `frameTime` unscaled seconds. [Limit: >= 0]
    void step(float frameTime);
    // Runs frames of `frameTime` until `seconds` of unscaled time have passed.
    void advance(double seconds, float frameTime = 1.0f / 60.0f);

    // Components attached while a batch is open get onCreate/onEnable when the outermost batch closes,
    // entity by entity in creation order: a loaded scene or template exists whole before any hook runs.
    void beginBatch();
    void endBatch();

    // A module's per-frame work. Not reset between tests: systems are wiring, not state.
    // Returns an id for removeSystem.
    std::uint64_t addSystem(FramePhase phase, std::function<void()> system);
    void removeSystem(std::uint64_t id);

    // Drops every non-persistent entity now (onDisable, onDestroy), as a scene unload does.
    void unloadSceneEntities();
    // Entities created from now on belong to scene `index` (set by the scene loader).
    void setCurrentSceneIndex(int index) { currentScene_ = index; }
    int currentSceneIndex() const { return currentScene_; }

    void clear(); // destroys everything immediately (program reset)

    bool inFixedStep() const { return inFixedStep_; }

private:
    friend class Entity;
    friend class Component;
    World();
    ~World();

    void registerComponent(Component& c);
    void joinBatch(Entity& e);
    void unregisterComponent(Component& c);
    // A registered component's new hook set: lists it joins take it from the next walk over them, lists
    // it leaves skip it at once. Safe during a walk.
    void changeHooks(Component& c, std::uint32_t hooks);
    std::vector<Component*>& hookList(int which);
    void link(Component& c, int which);
    void unlink(Component& c, int which);
    void queueStart(Component& c);
    bool batching() const { return batch_ > 0; }
    void runStarts();
    void walk(std::vector<Component*>& list, void (*call)(Component&), bool needStarted);
    void flushDestroyed();
    void checkNoHookRunning(Entity& root) const;
    void teardown(Entity& entity);
    void destroyNow(Entity& entity); // destroyImmediate without closing up the list
    void runSystems(FramePhase phase);
    void compact(std::vector<Component*>& list, int which);
    void compactEntities() const;

    // Torn-down entities leave an empty place here, which compactEntities() closes up once per teardown
    // pass: one entity at a time, a flat scene of n entities would cost n squared. Walks skip the empty
    // places; entities() never shows them.
    mutable std::vector<std::unique_ptr<Entity>> entities_;
    mutable std::size_t holes_ = 0;
    // Hook lists by kind, indexed as Component::listSlots_.
    std::vector<Component*> updates_, fixedUpdates_, lateUpdates_;
    std::vector<Component*> pendingStarts_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<ObjectId> batchEntities_;
    struct System {
        std::uint64_t id;
        FramePhase phase;
        std::function<void()> run;
    };
    std::vector<System> systems_;
    std::uint64_t nextSystemId_ = 1;
    double accumulator_ = 0;
    int batch_ = 0;
    int currentScene_ = -1;
    bool inFixedStep_ = false;
    bool listsDirty_ = false;
};

} // namespace engine
