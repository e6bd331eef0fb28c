#include "engine/core/World.h"

#include "engine/core/Assert.h"
#include "engine/core/Reset.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

namespace {
const bool registered = (Reset::add([] { World::get().clear(); }, -100), true);
} // namespace

// The object table and the scheduler must outlive the world, whose entities leave both when the program
// ends: statics die in the reverse order of their construction, so they are made first.
World::World() {
    (void)Object::liveCount();
    (void)Scheduler::runningCount();
}

World::~World() { clear(); }

World& World::get() {
    (void)registered;
    static World world;
    return world;
}

Entity& World::createEntity(std::string name, Entity* parent) {
    entities_.push_back(std::unique_ptr<Entity>(new Entity(*this, std::move(name))));
    Entity& e = *entities_.back();
    e.sceneIndex_ = currentScene_;
    if (batching())
        batchEntities_.push_back(e.id());
    if (parent)
        e.transform().setParent(&parent->transform(), false);
    return e;
}

// An entity made before the batch that gets components inside it is activated with the batch too.
void World::joinBatch(Entity& e) {
    if (std::find(batchEntities_.begin(), batchEntities_.end(), e.id()) == batchEntities_.end())
        batchEntities_.push_back(e.id());
}

void World::registerComponent(Component& c) {
    if (c.hooks_ & HookUpdate)
        updates_.push_back(&c);
    if (c.hooks_ & HookFixedUpdate)
        fixedUpdates_.push_back(&c);
    if (c.hooks_ & HookLateUpdate)
        lateUpdates_.push_back(&c);
}

void World::unregisterComponent(Component& c) {
    auto drop = [&](std::vector<Component*>& list) {
        for (auto& entry : list)
            if (entry == &c) {
                entry = nullptr;
                listsDirty_ = true;
            }
    };
    if (c.hooks_ & HookUpdate)
        drop(updates_);
    if (c.hooks_ & HookFixedUpdate)
        drop(fixedUpdates_);
    if (c.hooks_ & HookLateUpdate)
        drop(lateUpdates_);
    for (auto& entry : pendingStarts_)
        if (entry == &c)
            entry = nullptr;
}

void World::queueStart(Component& c) {
    if (c.started_ || c.startQueued_)
        return;
    c.startQueued_ = true;
    pendingStarts_.push_back(&c);
}

void World::runStarts() {
    // Starts queued by a start run in the same pass.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        if (!c || c->started_ || c->isDestroying())
            continue;
        if (!c->isActiveAndEnabled()) {
            c->startQueued_ = false; // queued again when next enabled
            continue;
        }
        c->started_ = true;
        c->onStart();
    }
    pendingStarts_.clear();
}

void World::walk(std::vector<Component*>& list, void (*call)(Component&), bool needStarted) {
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c && c->listening_ && (!needStarted || c->started_) && !c->isDestroying())
            call(*c);
    }
}

void World::compact(std::vector<Component*>& list) {
    std::erase(list, nullptr);
}

void World::step(float frameTime) {
    ENGINE_ASSERT(frameTime >= 0, "frame time must not be negative");
    Time::beginFrame(frameTime);
    runSystems(FramePhase::Input);
    runSystems(FramePhase::BeginFrame);

    accumulator_ += double(frameTime) * Time::timeScale();
    const double fixed = Time::fixedDeltaTime();
    while (accumulator_ + 1e-9 >= fixed) {
        accumulator_ -= fixed;
        inFixedStep_ = true;
        Time::beginFixedStep();
        Time::advanceFixedTime();
        walk(
            fixedUpdates_, [](Component& c) { c.onFixedUpdate(); }, true);
        runSystems(FramePhase::PhysicsStep);
        Time::endFixedStep();
        inFixedStep_ = false;
    }

    runStarts();
    walk(
        updates_, [](Component& c) { c.onUpdate(); }, true);
    Scheduler::runDue();
    runSystems(FramePhase::AfterSequences);
    walk(
        lateUpdates_, [](Component& c) { c.onLateUpdate(); }, true);
    flushDestroyed();
    if (listsDirty_) {
        compact(updates_);
        compact(fixedUpdates_);
        compact(lateUpdates_);
        listsDirty_ = false;
    }
    runSystems(FramePhase::EndOfFrame);
}

void World::advance(double seconds, float frameTime) {
    const double end = Time::unscaledTime() + seconds - 1e-9;
    while (Time::unscaledTime() < end)
        step(frameTime);
}

void World::beginBatch() {
    ++batch_;
}

void World::endBatch() {
    ENGINE_ASSERT(batch_ > 0, "endBatch without beginBatch");
    if (--batch_ > 0)
        return;
    std::vector<ObjectId> created;
    created.swap(batchEntities_);
    for (ObjectId id : created)
        if (auto* e = static_cast<Entity*>(Object::resolve(id)); e && e->activeInHierarchy())
            e->activateComponents();
}

void World::destroy(Entity& entity) {
    if (entity.isDestroying())
        return;
    entity.markDestroying();
    for (auto& c : entity.components_)
        c->markDestroying();
    for (Transform* child : entity.transform().children())
        destroy(child->entity());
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
        queue.swap(destroyQueue_);
        for (ObjectId id : queue) {
            Object* o = Object::resolve(id);
            if (!o)
                continue;
            if (auto* e = dynamic_cast<Entity*>(o)) {
                // Only roots of destroyed subtrees tear down; children go with them.
                Transform* parent = e->transform().parent();
                if (!parent || !parent->entity().isDestroying())
                    teardown(*e);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                Entity& owner = c->entity();
                if (owner.isDestroying())
                    continue;
                owner.disableComponent(*c);
                if (c->created_)
                    c->onDestroy();
                unregisterComponent(*c);
                auto& list = owner.components_;
                list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }));
            }
        }
    }
}

void World::teardown(Entity& entity) {
    // Children first, last child first, as their hooks may still reach the parent.
    while (!entity.transform().children().empty())
        teardown(entity.transform().children().back()->entity());
    for (auto& c : entity.components_) {
        Scheduler::stopAll(c->id());
        entity.disableComponent(*c);
    }
    for (auto& c : entity.components_)
        if (c->created_)
            c->onDestroy();
    for (auto& c : entity.components_)
        unregisterComponent(*c);
    entity.transform().detachFromParent();
    auto it = std::find_if(entities_.begin(), entities_.end(), [&](auto& p) { return p.get() == &entity; });
    std::unique_ptr<Entity> owned = std::move(*it);
    entities_.erase(it);
    owned->components_.clear();
}

void World::destroyImmediate(Entity& entity) {
    destroy(entity);
    flushDestroyed();
}

Entity* World::find(std::string_view name) const {
    for (const auto& e : entities_)
        if (e->activeInHierarchy() && !e->isDestroying() && e->name() == name)
            return e.get();
    return nullptr;
}

Entity* World::findWithTag(std::string_view tag) const {
    for (const auto& e : entities_)
        if (e->activeInHierarchy() && !e->isDestroying() && e->tag() == tag)
            return e.get();
    return nullptr;
}

std::vector<Entity*> World::findAllWithTag(std::string_view tag) const {
    std::vector<Entity*> found;
    for (const auto& e : entities_)
        if (e->activeInHierarchy() && !e->isDestroying() && e->tag() == tag)
            found.push_back(e.get());
    return found;
}

std::vector<Entity*> World::roots() const {
    std::vector<Entity*> found;
    for (const auto& e : entities_)
        if (!e->transform().parent() && !e->isDestroying())
            found.push_back(e.get());
    return found;
}

Entity* World::findByPath(std::string_view path) const {
    if (path.starts_with('/'))
        path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& e : entities_)
        if (!e->transform().parent() && !e->isDestroying() && e->name() == rootName)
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
            auto run = systems_[i].run;
            run();
        }
}

void World::unloadSceneEntities() {
    for (const auto& e : entities_)
        if (!e->transform().parent() && !e->keptAcrossLoads())
            destroy(*e);
    flushDestroyed();
}

void World::clear() {
    for (const auto& e : entities_)
        if (!e->transform().parent())
            destroy(*e);
    flushDestroyed();
    entities_.clear();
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
