/*
 * Owns the entities and drives the frame. step() moves the clock, runs the fixed steps that are
 * due, then starts, updates, scheduled work and late updates, and last removes what was queued for
 * destruction. Hook lists hold plain component pointers, and each component remembers its slots;
 * removal only blanks a slot, so that a list can change while it is walked, and the gaps close at
 * the end of the frame. The entity table uses worldSlot_ and holes_ in the same way. destroy()
 * marks and queues, while teardown() does the removing.
 */
#include "engine/core/World.h"

#include "engine/core/Assert.h"
#include "engine/core/Reset.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

namespace {
const bool worldRegistered = (Reset::add([] { World::get().clear(); }, -100), true);
} // namespace

// The object table and the scheduler must outlive the world, whose entities leave both when the program
// ends: statics die in the reverse order of their construction, so they are made first.
World::World() {
    (void)Object::liveCount();
    (void)Scheduler::runningCount();
}

World::~World() {
    clear();
}

World& World::get() {
    (void)worldRegistered;
    static World world;
    return world;
}

Entity& World::createEntity(std::string name, Entity* parent) {
    entities_.push_back(std::unique_ptr<Entity>(new Entity(*this, std::move(name))));
    Entity& e = *entities_.back();
    // Lets teardown() take the entity out of the table without a search; compactEntities() renews
    // it when positions shift.
    e.worldSlot_ = entities_.size() - 1;
    e.sceneIndex_ = currentScene_;
    if (batching())
        joinBatch(e);
    // The world pose is not kept, so the new entity's local pose counts relative to the parent.
    if (parent)
        e.transform().setParent(&parent->transform(), false);
    return e;
}

// An entity made before the batch that gets components inside it is activated with the batch too.
void World::joinBatch(Entity& e) {
    // The flag keeps an entity from being listed twice when several components join it to the
    // batch.
    if (e.inBatch_)
        return;
    e.inBatch_ = true;
    batchEntities_.push_back(e.id());
}

namespace {
// The position here is the list number that hookList(), listSlots_ and compact() share: 0 update,
// 1 fixed update, 2 late update.
constexpr std::uint32_t kHookKinds[3] = {HookUpdate, HookFixedUpdate, HookLateUpdate};
} // namespace

void World::registerComponent(Component& c) {
    c.registered_ = true;
    for (int k = 0; k < 3; ++k)
        if (c.hooks_ & kHookKinds[k])
            link(c, k);
}

// Only differences are applied. A hook that stays keeps its place in the call order; one dropped
// and added again goes to the end.
void World::changeHooks(Component& c, std::uint32_t hooks) {
    for (int k = 0; k < 3; ++k) {
        const bool had = (c.hooks_ & kHookKinds[k]) != 0;
        const bool wants = (hooks & kHookKinds[k]) != 0;
        if (wants && !had)
            link(c, k);
        else if (had && !wants)
            unlink(c, k);
    }
    c.hooks_ = hooks;
}

std::vector<Component*>& World::hookList(int which) {
    std::vector<Component*>* lists[3] = {&updates_, &fixedUpdates_, &lateUpdates_};
    return *lists[which];
}

void World::link(Component& c, int which) {
    std::vector<Component*>& list = hookList(which);
    c.listSlots_[which] = std::uint32_t(list.size());
    list.push_back(&c);
}

void World::unlink(Component& c, int which) {
    std::vector<Component*>& list = hookList(which);
    std::uint32_t& slot = c.listSlots_[which];
    // A component without this hook has kNoSlot here, and the slot is blanked only if it really
    // holds this component.
    if (slot != Component::kNoSlot && slot < list.size() && list[slot] == &c) {
        // Blanked, not erased: an erase during walk() would shift the later entries and make it
        // miss one.
        list[slot] = nullptr;
        listsDirty_ = true;
    }
    slot = Component::kNoSlot;
}

void World::unregisterComponent(Component& c) {
    c.registered_ = false;
    for (int k = 0; k < 3; ++k)
        unlink(c, k);
    if (c.startSlot_ < pendingStarts_.size() && pendingStarts_[c.startSlot_] == &c)
        pendingStarts_[c.startSlot_] = nullptr;
    c.startSlot_ = Component::kNoSlot;
}

void World::queueStart(Component& c) {
    if (c.started_ || c.startQueued_)
        return;
    c.startQueued_ = true;
    c.startSlot_ = std::uint32_t(pendingStarts_.size());
    pendingStarts_.push_back(&c);
}

void World::runStarts() {
    // Starts queued by a start run in the same pass.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        // Read by index on each round, as onStart() may queue more and make the vector reallocate.
        Component* c = pendingStarts_[i];
        if (!c || c->started_ || c->isDestroying())
            continue;
        if (!c->isActiveAndEnabled()) {
            c->startQueued_ = false; // queued again when next enabled
            continue;
        }
        // Set before the call, so that a queueStart() for this component from inside its onStart()
        // does nothing.
        c->started_ = true;
        Component::HookScope running(*c);
        c->onStart();
    }
    for (Component* c : pendingStarts_)
        if (c)
            c->startSlot_ = Component::kNoSlot;
    pendingStarts_.clear();
}

void World::walk(std::vector<Component*>& list, void (*call)(Component&), bool needStarted) {
    // The count is taken once, so components that a hook links during the walk wait for the next
    // walk of this list.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // Tested right before the call, so a component that an earlier hook in this walk destroyed
        // is skipped.
        if (c && c->listening_ && (!needStarted || c->started_) && !c->isDestroying()) {
            Component::HookScope running(*c);
            call(*c);
        }
    }
}

void World::compact(std::vector<Component*>& list, int which) {
    std::erase(list, nullptr);
    // Slots must follow the new positions: [A, null, B] becomes [A, B], and B's slot goes from 2
    // to 1.
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->listSlots_[which] = std::uint32_t(i);
}

void World::compactEntities() const {
    if (holes_ == 0)
        return;
    std::erase(entities_, nullptr);
    for (std::size_t i = 0; i < entities_.size(); ++i)
        entities_[i]->worldSlot_ = i;
    holes_ = 0;
}

void World::step(float frameTime) {
    ENGINE_ASSERT(frameTime >= 0, "frame time must not be negative");
    Time::beginFrame(frameTime);
    runSystems(FramePhase::Input);
    runSystems(FramePhase::BeginFrame);

    // The scale is read after the input systems, so a change made there already counts for this
    // frame's fixed steps, while the frame's delta was set in beginFrame().
    accumulator_ += double(frameTime) * Time::timeScale();
    const double fixed = Time::fixedDeltaTime();
    // Left-over time carries over: with a step of 0.02, a frame of 0.05 from an empty accumulator
    // runs two steps and leaves 0.01. The 1e-9 still runs a step that rounding left just short.
    while (accumulator_ + 1e-9 >= fixed) {
        accumulator_ -= fixed;
        inFixedStep_ = true;
        Time::beginFixedStep();
        // Moved before the hooks, so that they read the time at the end of their step.
        Time::advanceFixedTime();
        walk(
            fixedUpdates_, [](Component& c) { c.onFixedUpdate(); }, true);
        runSystems(FramePhase::PhysicsStep);
        Time::endFixedStep();
        inFixedStep_ = false;
    }

    // Placed before the updates so that onStart() precedes the first onUpdate(). As walk() asks
    // for started_, a component started here gets its first onFixedUpdate() in a later frame.
    runStarts();
    walk(
        updates_, [](Component& c) { c.onUpdate(); }, true);
    Scheduler::runDue();
    runSystems(FramePhase::AfterSequences);
    walk(
        lateUpdates_, [](Component& c) { c.onLateUpdate(); }, true);
    flushDestroyed();
    // Done after the last walk, because moving entries would upset a running one, and after
    // flushDestroyed(), which blanks more slots.
    if (listsDirty_) {
        compact(updates_, 0);
        compact(fixedUpdates_, 1);
        compact(lateUpdates_, 2);
        listsDirty_ = false;
    }
    runSystems(FramePhase::EndOfFrame);
}

void World::advance(double seconds, float frameTime) {
    // Counts unscaled time, so a time scale of 0 does not stall the loop; frameTime must be above
    // 0 for it to end. The 1e-9 avoids an extra step from rounding: 1 s in frames of 0.25 takes
    // four.
    const double end = Time::unscaledTime() + seconds - 1e-9;
    while (Time::unscaledTime() < end)
        step(frameTime);
}

void World::beginBatch() {
    ++batch_;
}

void World::endBatch() {
    ENGINE_ASSERT(batch_ > 0, "endBatch without beginBatch");
    // Batches nest, and only the outermost end activates anything.
    if (--batch_ > 0)
        return;
    std::vector<ObjectId> created;
    // Taken out first, as activation may open another batch that fills batchEntities_ again.
    created.swap(batchEntities_);
    for (ObjectId id : created)
        if (auto* e = static_cast<Entity*>(Object::resolve(id)))
            e->inBatch_ = false;
    // A second pass, so that no entity of the batch is still marked when the first one activates.
    // The ids are resolved again because an activation may have removed a later entity.
    for (ObjectId id : created)
        if (auto* e = static_cast<Entity*>(Object::resolve(id)); e && e->activeInHierarchy())
            e->activateComponents();
}

void World::destroy(Entity& entity) {
    if (entity.isDestroying())
        return;
    // The whole subtree is marked at once, so hook walks and find() skip it from now on, though it
    // stays in memory until its teardown.
    entity.markDestroying();
    for (auto& c : entity.components_)
        c->markDestroying();
    for (Transform* child : entity.transform().children())
        destroy(child->entity());
    // An id is queued instead of a pointer, since the object may go with its parent before its
    // turn comes.
    destroyQueue_.push_back(entity.id());
}

void World::destroy(Component& component) {
    if (component.isDestroying())
        return;
    component.markDestroying();
    destroyQueue_.push_back(component.id());
}

void World::flushDestroyed() {
    // Destruction hooks may queue more: keep going until the queue stays empty.
    while (!destroyQueue_.empty()) {
        std::vector<ObjectId> queue;
        // Swapped out so that hooks can append to destroyQueue_ without disturbing the loop below.
        queue.swap(destroyQueue_);
        for (ObjectId id : queue) {
            Object* o = Object::resolve(id);
            if (!o)
                continue;
            if (auto* e = dynamic_cast<Entity*>(o)) {
                // Only roots of destroyed subtrees tear down; children go with them.
                Transform* parent = e->transform().parent();
                // For A with child B, destroy() queues B and then A: B is passed over here, and
                // A's teardown takes both.
                if (!parent || !parent->entity().isDestroying()) {
                    checkNoHookRunning(*e);
                    teardown(*e);
                }
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                Entity& owner = c->entity();
                // The component goes with its owner, whose teardown frees it.
                if (owner.isDestroying())
                    continue;
                ENGINE_ASSERT(!c->hookRunning(),
                              "a component can't be removed while one of its hooks runs; use destroy()");
                owner.disableComponent(*c);
                if (c->created_) {
                    Component::HookScope running(*c);
                    c->onDestroy();
                }
                // Must come before the erase, which frees the component while the hook lists hold
                // plain pointers to it.
                unregisterComponent(*c);
                auto& list = owner.components_;
                list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }));
            }
        }
    }
    compactEntities();
}

// Covers the whole subtree before teardown() starts, since freeing a component under its own
// running hook would leave that hook on a dead object.
void World::checkNoHookRunning(Entity& root) const {
    for (const auto& c : root.components_)
        ENGINE_ASSERT(!c->hookRunning(), "an entity can't be torn down while one of its components' hooks "
                                         "runs; use destroy(), which waits for the end of the frame");
    for (Transform* child : root.transform().children())
        checkNoHookRunning(child->entity());
}

void World::teardown(Entity& entity) {
    // Children first, last child first, as their hooks may still reach the parent.
    while (!entity.transform().children().empty())
        teardown(entity.transform().children().back()->entity());
    // Each loop covers all components before the next begins, so in onDestroy() the entity's other
    // components still exist and are already disabled.
    for (auto& c : entity.components_) {
        Scheduler::stopAll(c->id());
        entity.disableComponent(*c);
    }
    for (auto& c : entity.components_)
        if (c->created_) {
            Component::HookScope running(*c);
            c->onDestroy();
        }
    for (auto& c : entity.components_)
        unregisterComponent(*c);
    // Leaving the parent's child list is also what ends the loop over children in the parent's
    // teardown.
    entity.transform().detachFromParent();
    // Moving the pointer out leaves a null in the table, so other slots stay valid. The components
    // are freed first, then the entity as owned goes out of scope.
    std::unique_ptr<Entity> owned = std::move(entities_[entity.worldSlot_]);
    ++holes_;
    owned->components_.clear();
}

void World::destroyImmediate(Entity& entity) {
    destroyNow(entity);
    compactEntities();
}

void World::destroyImmediate(const std::vector<ObjectId>& entities) {
    // An entity already gone with an earlier one resolves to null and is skipped. The table is
    // compacted once for the whole list.
    for (ObjectId id : entities)
        if (auto* e = dynamic_cast<Entity*>(Object::resolve(id)))
            destroyNow(*e);
    compactEntities();
}

void World::destroyNow(Entity& entity) {
    checkNoHookRunning(entity);
    // Marked first, so that the subtree's own hooks see it going and finders skip it.
    std::vector<ObjectId> queued;
    // destroy() fills an empty queue that is swapped out again and dropped, as teardown() follows
    // at once. If the subtree was queued earlier, its ids sit in the old queue and are removed at
    // the end.
    queued.swap(destroyQueue_);
    destroy(entity);
    destroyQueue_.swap(queued);
    teardown(entity);
    // What destroy() queued of the subtree is gone now; what it queued of others stays for the frame end.
    std::erase_if(destroyQueue_, [](ObjectId id) { return Object::resolve(id) == nullptr; });
}

Entity* World::find(std::string_view name) const {
    // Null entries are holes from a teardown still in progress, which a destruction hook that
    // searches can meet. The earliest created match wins.
    for (const auto& e : entities_)
        if (e && e->activeInHierarchy() && !e->isDestroying() && e->name() == name)
            return e.get();
    return nullptr;
}

Entity* World::findWithTag(std::string_view tag) const {
    for (const auto& e : entities_)
        if (e && e->activeInHierarchy() && !e->isDestroying() && e->tag() == tag)
            return e.get();
    return nullptr;
}

std::vector<Entity*> World::findAllWithTag(std::string_view tag) const {
    std::vector<Entity*> found;
    for (const auto& e : entities_)
        if (e && e->activeInHierarchy() && !e->isDestroying() && e->tag() == tag)
            found.push_back(e.get());
    return found;
}

std::vector<Entity*> World::roots() const {
    std::vector<Entity*> found;
    for (const auto& e : entities_)
        if (e && !e->transform().parent() && !e->isDestroying())
            found.push_back(e.get());
    return found;
}

Entity* World::findByPath(std::string_view path) const {
    if (path.starts_with('/'))
        path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Roots may share a name: if the rest of the path fails under one, the next is tried. Inactive
    // entities are found too, unlike in find().
    for (const auto& e : entities_)
        if (e && !e->transform().parent() && !e->isDestroying() && e->name() == rootName)
            if (Transform* t = e->transform().find(rest))
                return &t->entity();
    return nullptr;
}

std::uint64_t World::addSystem(FramePhase phase, std::function<void()> system) {
    systems_.push_back({nextSystemId_, phase, std::move(system)});
    return nextSystemId_++;
}

void World::removeSystem(std::uint64_t id) {
    std::erase_if(systems_, [&](const System& s) { return s.id == id; });
}

void World::runSystems(FramePhase phase) {
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].phase == phase) {
            // Copied before the call, because a system that adds or removes systems could move or
            // free the function while it runs.
            auto run = systems_[i].run;
            run();
        }
}

void World::unloadSceneEntities() {
    // Closes the holes, so that the loop needs no null check. The root's flag decides for its
    // whole subtree.
    compactEntities();
    for (const auto& e : entities_)
        if (!e->transform().parent() && !e->keptAcrossLoads())
            destroy(*e);
    flushDestroyed();
}

// Destroys the roots through the normal path, so that their hooks run, and then resets the frame
// state. Systems stay registered.
void World::clear() {
    compactEntities();
    for (const auto& e : entities_)
        if (!e->transform().parent())
            destroy(*e);
    flushDestroyed();
    // Destruction hooks may have created entities during the flush, so the table can still hold
    // some.
    entities_.clear();
    holes_ = 0;
    updates_.clear();
    fixedUpdates_.clear();
    lateUpdates_.clear();
    pendingStarts_.clear();
    destroyQueue_.clear();
    batchEntities_.clear();
    accumulator_ = 0;
    batch_ = 0;
    currentScene_ = -1;
    inFixedStep_ = false;
    listsDirty_ = false;
}

} // namespace engine
