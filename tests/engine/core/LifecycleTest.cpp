/*
 * Checks the order in which the world calls component hooks, and when entities and components come
 * into being and go away. Probe components append each hook to one shared log; a test changes the
 * world, steps frames and compares the log with the exact sequence expected. Callbacks on the
 * probes make changes from inside a running hook, which is where ordering and lifetime are hardest
 * to keep. The last tests turn to lookups, unloading and transforms, mostly without the log.
 */
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

// Shared by every Probe, so the order between components shows as well as the order within one.
// Entries read label:hook, such as "p:create".
std::vector<std::string> lifecycleCalls;

// Logs each hook before running the callback set for it, so whatever the callback causes appears
// after the hook's own entry.
class Probe : public Component {
public:
    static constexpr std::uint32_t kAllHooks = HookUpdate | HookFixedUpdate | HookLateUpdate;
    // The mask chooses only the hooks that run every frame or physics step. Create, enable, start,
    // disable and destroy are logged even with a mask of 0.
    explicit Probe(std::string label = "p", std::uint32_t hooks = kAllHooks) : label_(std::move(label)) {
        wantHooks(hooks);
    }
    void want(std::uint32_t hooks) { wantHooks(hooks); }
    std::function<void(Probe&)> onUpdateDo, onLateDo, onDisableDo;

protected:
    void onCreate() override { log("create"); }
    void onEnable() override { log("enable"); }
    void onStart() override { log("start"); }
    void onUpdate() override {
        log("update");
        if (onUpdateDo)
            onUpdateDo(*this);
    }
    void onFixedUpdate() override { log("fixed"); }
    void onLateUpdate() override {
        log("late");
        if (onLateDo)
            onLateDo(*this);
    }
    void onDisable() override {
        log("disable");
        if (onDisableDo)
            onDisableDo(*this);
    }
    void onDestroy() override { log("destroy"); }

private:
    void log(const char* what) { lifecycleCalls.push_back(label_ + ":" + what); }
    std::string label_;
};

class LifecycleTest : public testing::Test {
protected:
    // Empties the log before each test, so a test that has not cleared it itself also sees the
    // create and enable entries of its own setup.
    void SetUp() override { lifecycleCalls.clear(); }
    World& world = World::get();
};

TEST_F(LifecycleTest, FrameOrderFromCreationToDestruction) {
    Entity& e = world.createEntity("E");
    e.addComponent<Probe>();
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"p:create", "p:enable"}));
    lifecycleCalls.clear();
    world.step(0.02f);
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"p:start", "p:update", "p:late"}))
        << "the first physics step comes before its start, so it is skipped";
    lifecycleCalls.clear();
    world.step(0.02f);
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"p:fixed", "p:update", "p:late"}));
    lifecycleCalls.clear();
    world.destroy(e);
    EXPECT_TRUE(lifecycleCalls.empty()) << "destruction is deferred to the end of the frame";
    // A frame of zero length still carries out queued destruction. The queued component gets no
    // update or late hook on the way, only disable and destroy.
    world.step(0.0f);
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"p:disable", "p:destroy"}));
}

TEST_F(LifecycleTest, BatchCreatesAndEnablesEverythingBeforeAnyStart) {
    world.beginBatch();
    Entity& a = world.createEntity("A");
    a.addComponent<Probe>("a");
    Entity& b = world.createEntity("B", &a);
    b.addComponent<Probe>("b");
    Entity& hidden = world.createEntity("Hidden");
    // Switched off before the component is added, so the end of the batch must leave this one
    // uncreated.
    hidden.setActive(false);
    hidden.addComponent<Probe>("h");
    EXPECT_TRUE(lifecycleCalls.empty());
    world.endBatch();
    // Each component is created and enabled before the next one is created, and the parent's comes
    // before the child's. No start appears, as that waits for a frame.
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"a:create", "a:enable", "b:create", "b:enable"}));
    lifecycleCalls.clear();
    hidden.setActive(true);
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"h:create", "h:enable"}))
        << "created on first activation";
}

TEST_F(LifecycleTest, AComponentAddedInABatchToAnOlderEntityIsEnabledWithTheBatch) {
    Entity& old = world.createEntity("Old");
    world.beginBatch();
    // The entity was already live before the batch, but its new component must still wait for
    // endBatch() like the others.
    old.addComponent<Probe>("late");
    world.createEntity("New").addComponent<Probe>("new");
    EXPECT_TRUE(lifecycleCalls.empty());
    world.endBatch();
    EXPECT_EQ(lifecycleCalls,
              (std::vector<std::string>{"late:create", "late:enable", "new:create", "new:enable"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndReactivatingEnablesThem) {
    Entity& parent = world.createEntity("P");
    Entity& child = world.createEntity("C", &parent);
    child.addComponent<Probe>("c");
    world.step(0.01f);
    lifecycleCalls.clear();
    // Only the parent's own flag changes. The child keeps its own flag set and is inactive through
    // its parent, which is why reactivating the parent is enough to bring it back.
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"c:disable"}));
    world.step(0.01f);
    // The one entry is the earlier disable: the step added nothing.
    EXPECT_EQ(lifecycleCalls.size(), 1u) << "no hooks while inactive";
    parent.setActive(true);
    EXPECT_EQ(lifecycleCalls.back(), "c:enable");
    EXPECT_EQ(world.find("C"), &child);
    child.setActive(false);
    EXPECT_EQ(world.find("C"), nullptr) << "find sees active entities only";
    EXPECT_EQ(world.findByPath("P/C"), &child) << "paths see inactive ones";
}

TEST_F(LifecycleTest, HandlesReadEmptyAfterDestruction) {
    Entity& e = world.createEntity("E");
    Probe& p = e.addComponent<Probe>();
    Ref<Entity> entity(e);
    Ref<Probe> probe(p);
    // Queues the component only. Until the frame ends the handle still resolves, while isAlive()
    // already answers false, so code that must ignore doomed objects has to ask isAlive().
    world.destroy(p);
    EXPECT_TRUE(probe) << "still there until the end of the frame";
    EXPECT_FALSE(probe.isAlive()) << "but no longer counts as present";
    world.step(0.0f);
    EXPECT_FALSE(probe);
    EXPECT_TRUE(entity);
    // Losing its component leaves the entity in place; it needs a destroy of its own.
    EXPECT_EQ(e.getComponent<Probe>(), nullptr);
    world.destroy(e);
    world.step(0.0f);
    EXPECT_FALSE(entity);
    EXPECT_EQ(entity.get(), nullptr);
}

TEST_F(LifecycleTest, WalksTakeASnapshotAndSkipRemovedComponents) {
    // With a physics step of 10 seconds, frames of 0.01 never reach one, which keeps fixed hooks
    // out of the expected logs.
    Time::setFixedDeltaTime(10.0f);
    Entity& e = world.createEntity("E");
    Probe& first = e.addComponent<Probe>("first");
    Probe& second = e.addComponent<Probe>("second");
    world.step(0.01f);
    lifecycleCalls.clear();
    // Both changes happen while the update walk is on its first component. The second is disabled
    // before its turn and is skipped; the late-comer is created and enabled at once but has not
    // started, so it gets neither update nor late in this frame.
    first.onUpdateDo = [&](Probe&) {
        second.setEnabled(false);
        e.addComponent<Probe>("late-comer");
    };
    world.step(0.01f);
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"first:update", "second:disable", "late-comer:create",
                                                        "late-comer:enable", "first:late"}));
    lifecycleCalls.clear();
    first.onUpdateDo = nullptr;
    world.step(0.01f);
    // The late-comer's start comes before the whole update walk, not just before its own update.
    EXPECT_EQ(lifecycleCalls,
              (std::vector<std::string>{"late-comer:start", "first:update", "late-comer:update", "first:late",
                                        "late-comer:late"}));
}

// A hook dropped during a walk is skipped at once; one asked for joins the next walk over its kind, which
// in the same frame is the late walk for a change made in the every-frame walk.
TEST_F(LifecycleTest, HooksChangedDuringAWalkTakeEffectAtTheNextWalk) {
    Time::setFixedDeltaTime(10.0f);
    Entity& e = world.createEntity("E");
    Probe& a = e.addComponent<Probe>("a");
    Probe& b = e.addComponent<Probe>("b");
    Probe& c = e.addComponent<Probe>("c");
    // A mask of 0 still lets the component start in the first frame, so the hooks it asks for
    // later are not held back by a pending start.
    Probe& d = e.addComponent<Probe>("d", 0);
    world.step(0.01f);
    lifecycleCalls.clear();
    a.onUpdateDo = [&](Probe&) {
        // b gives up its update before the walk reaches it but keeps its late hook, while d goes
        // from no hooks to two.
        b.want(HookLateUpdate);
        d.want(HookUpdate | HookLateUpdate);
    };
    c.onLateDo = [](Probe& self) {
        // Drops the late hook and asks for it again while that very hook runs. This moves c to the
        // end of the late list, and the running walk must not call it a second time there.
        self.want(HookUpdate);
        self.want(Probe::kAllHooks);
    };
    world.step(0.01f);
    EXPECT_EQ(lifecycleCalls,
              (std::vector<std::string>{"a:update", "c:update", "a:late", "b:late", "c:late", "d:late"}))
        << "b is skipped at once, d's update waits for the next frame, c's late hook runs once";
    a.onUpdateDo = nullptr;
    c.onLateDo = nullptr;
    lifecycleCalls.clear();
    world.step(0.01f);
    // The update list reads a, c, d, because c never gave up its update. The late list reads a, b,
    // d, c, because c left it and joined again after d.
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"a:update", "c:update", "d:update", "a:late",
                                                        "b:late", "d:late", "c:late"}));
    // The lists closed up after the changes: removals must still find each component's place.
    world.destroy(a);
    // Takes d out of the update list in the same frame in which a leaves its lists, so later
    // places shift more than once.
    d.want(HookLateUpdate);
    world.step(0.01f);
    lifecycleCalls.clear();
    world.step(0.01f);
    // Only c still wants updates, and the late order b, d, c is what remained once a was taken
    // out.
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"c:update", "b:late", "d:late", "c:late"}));
}

TEST_F(LifecycleTest, ADisabledComponentKeepsItsNewHooksForWhenItIsEnabledAgain) {
    Time::setFixedDeltaTime(10.0f);
    Entity& e = world.createEntity("E");
    Probe& p = e.addComponent<Probe>("p", HookUpdate);
    world.step(0.01f);
    p.setEnabled(false);
    // The new mask is stored while the component is off and used when it is enabled. No second
    // start follows, since it already started in the first frame.
    p.want(HookLateUpdate);
    lifecycleCalls.clear();
    world.step(0.01f);
    EXPECT_TRUE(lifecycleCalls.empty()) << "a disabled component takes no hook";
    p.setEnabled(true);
    world.step(0.01f);
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"p:enable", "p:late"}));
    EXPECT_EQ(p.hooks(), std::uint32_t(HookLateUpdate));
    // The same rule when the component is off because its entity is inactive rather than by its
    // own switch.
    e.setActive(false);
    p.want(HookUpdate | HookLateUpdate);
    e.setActive(true);
    lifecycleCalls.clear();
    world.step(0.01f);
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"p:update", "p:late"}));
}

// Hooks asked for while a component is torn down must not leave it in a list after it is freed: the
// frames after would call into freed memory.
TEST_F(LifecycleTest, HooksAskedForDuringTeardownLeaveNoTrace) {
    Time::setFixedDeltaTime(10.0f);
    Entity& keep = world.createEntity("Keep");
    keep.addComponent<Probe>("k", HookLateUpdate);
    Entity& gone = world.createEntity("Gone");
    Probe& p = gone.addComponent<Probe>("p", 0);
    // Asks for every hook from inside onDisable, when the component is already on its way out.
    p.onDisableDo = [](Probe& self) { self.want(Probe::kAllHooks); };
    Entity& other = world.createEntity("Other");
    Probe& q = other.addComponent<Probe>("q", HookUpdate);
    world.step(0.01f);
    world.destroy(gone);
    world.destroy(q);
    // Here the request comes between being queued and being torn down, before any teardown hook
    // has run.
    q.want(Probe::kAllHooks);
    // This frame carries out both destructions. The two frames stepped after it would show any
    // entry left behind in a hook list.
    world.step(0.01f);
    lifecycleCalls.clear();
    world.step(0.01f);
    world.step(0.01f);
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"k:late", "k:late"}));
    EXPECT_EQ(world.find("Gone"), nullptr);
    EXPECT_TRUE(other.getComponents<Probe>().empty());
}

TEST_F(LifecycleTest, DestroyingFromInsideOwnHookIsSafe) {
    Entity& e = world.createEntity("E");
    Probe& p = e.addComponent<Probe>();
    Ref<Entity> ref(e);
    // Only queues the entity, so the hook returns to a live component; the teardown follows at the
    // end of the same step.
    p.onUpdateDo = [&](Probe& self) { World::get().destroy(self.entity()); };
    world.step(0.01f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(lifecycleCalls.back(), "p:destroy");
}

// A hook that queues its own entity's destruction and then tears another entity down at once: only the
// other entity goes now; its own stays, with its memory, until the end of the frame.
TEST_F(LifecycleTest, DestroyImmediateTearsDownOnlyItsTargetAndLeavesTheQueueForTheFrameEnd) {
    Entity& self = world.createEntity("Self");
    Probe& p = self.addComponent<Probe>("self");
    Entity& other = world.createEntity("Other");
    other.addComponent<Probe>("other");
    // A child of the target must go with it, and its hooks are expected before its parent's.
    world.createEntity("OtherChild", &other).addComponent<Probe>("other-child");
    Entity& queued = world.createEntity("Queued");
    queued.addComponent<Probe>("queued");
    // Handles rather than the plain references, since the entities are gone by the time they are
    // checked.
    Ref<Entity> selfRef(self), otherRef(other), queuedRef(queued);
    world.step(0.01f);
    lifecycleCalls.clear();
    p.onUpdateDo = [&](Probe& me) {
        world.destroy(queued);
        world.destroy(me.entity());
        world.destroyImmediate(other);
        // Reads the name through its own queued entity, which works only if that entity still has
        // its memory. The entry also marks that the other teardown was complete before the call
        // returned.
        lifecycleCalls.push_back(me.entity().name() + " still here");
    };
    world.step(0.0f);
    // self logs no late hook: once queued, it is passed over by the rest of the frame. The queued
    // entity has no update entry either, as it was queued before its turn came.
    EXPECT_EQ(lifecycleCalls,
              (std::vector<std::string>{"self:update", "other-child:disable", "other-child:destroy",
                                        "other:disable", "other:destroy", "Self still here", "queued:disable",
                                        "queued:destroy", "self:disable", "self:destroy"}))
        << "what destroy() queued waits for the frame end, in the order it was queued";
    EXPECT_FALSE(selfRef);
    EXPECT_FALSE(otherRef);
    EXPECT_FALSE(queuedRef);
    EXPECT_TRUE(world.entities().empty());
}

TEST_F(LifecycleTest, DestroyImmediateDropsTheSubtreesQueuedDestroysAndKeepsTheOthers) {
    Entity& parent = world.createEntity("Parent");
    Entity& child = world.createEntity("Child", &parent);
    Probe& childProbe = child.addComponent<Probe>("child");
    Entity& bystander = world.createEntity("Bystander");
    Probe& bystanderProbe = bystander.addComponent<Probe>("bystander");
    // Queues the child and its component before the parent is torn down at once. Both requests
    // point into memory that goes with the parent, so they must leave the queue, while the
    // bystander's stays.
    world.destroy(child);
    world.destroy(childProbe);
    world.destroy(bystanderProbe);
    world.destroyImmediate(parent);
    // The child's disable and destroy appear once each, although it was reached through its parent
    // and had two requests queued as well.
    EXPECT_EQ(lifecycleCalls,
              (std::vector<std::string>{"child:create", "child:enable", "bystander:create",
                                        "bystander:enable", "child:disable", "child:destroy"}));
    EXPECT_EQ(world.entities().size(), 1u);
    EXPECT_EQ(bystander.getComponent<Probe>(), nullptr) << "queued: no longer counts as present";
    EXPECT_EQ(bystander.components().size(), 1u) << "but still there until the frame ends";
    lifecycleCalls.clear();
    world.step(0.0f);
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"bystander:disable", "bystander:destroy"}));
    EXPECT_TRUE(bystander.components().empty());
}

// The place a hook runs from must outlive the hook: tearing it down at once is refused, naming the
// deferred form to use.
TEST_F(LifecycleTest, DestroyImmediateRefusesAnEntityWhoseHookIsRunning) {
    // Builds a parent and child and runs the given act from the child's update hook. EXPECT_DEATH
    // runs this in a child process, so the entities made here do not reach the tests that follow.
    auto refused = [](std::function<void(World&, Probe&)> act) {
        World& w = World::get();
        Entity& parent = w.createEntity("Parent");
        Probe& p = w.createEntity("Child", &parent).addComponent<Probe>("child");
        p.onUpdateDo = [act](Probe& self) { act(World::get(), self); };
        // The update hook needs one frame, but the call scheduled in the third case may come due
        // only after it, so a few frames are stepped.
        for (int frame = 0; frame < 3; ++frame)
            w.step(0.01f);
    };
    EXPECT_DEATH(refused([](World& w, Probe& self) { w.destroyImmediate(self.entity()); }),
                 "use destroy\\(\\)");
    EXPECT_DEATH(refused([](World& w, Probe& self) {
                     w.destroyImmediate(self.entity().transform().parent()->entity());
                 }),
                 "use destroy\\(\\)")
        << "nor an ancestor of it";
    EXPECT_DEATH(refused([](World& w, Probe& self) {
                     // Clearing the callback means the call is scheduled once. The refusal must
                     // then come from the scheduled call, not from the update hook that set it up.
                     self.onUpdateDo = nullptr;
                     self.invoke("later", 0.0, [&w, &self] { w.destroyImmediate(self.entity()); });
                 }),
                 "use destroy\\(\\)")
        << "nor from its scheduled calls";
    EXPECT_DEATH(refused([](World& w, Probe& self) {
                     // The component is already queued when the unload is asked for, and that must
                     // not get its entity past the check.
                     w.destroy(self);
                     w.unloadSceneEntities();
                 }),
                 "use destroy\\(\\)")
        << "nor by an unload from inside the hook";
}

// Removals in any order, several per frame, keep every hook list and the entity list in order.
TEST_F(LifecycleTest, RemovalsKeepTheRemainingHooksAndEntitiesInCreationOrder) {
    // Index and name match throughout: 0 is a, 1 is b, up to 5 for f. The pointers to removed
    // entities are not used again.
    std::vector<Entity*> e;
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
        e.push_back(&world.createEntity(name));
        e.back()->addComponent<Probe>(name);
    }
    // b goes at once and d at the end of the next step, so the lists close up by both routes.
    world.destroyImmediate(*e[1]);
    world.destroy(*e[3]);
    world.step(0.02f);
    lifecycleCalls.clear();
    world.step(0.02f);
    EXPECT_EQ(lifecycleCalls,
              (std::vector<std::string>{"a:fixed", "c:fixed", "e:fixed", "f:fixed", "a:update", "c:update",
                                        "e:update", "f:update", "a:late", "c:late", "e:late", "f:late"}));
    // Their places moved up when the lists closed up: removing them now must still find them.
    world.destroy(*e[4]->getComponent<Probe>());
    world.destroyImmediate(*e[2]);
    // Created after the removals, so it must join at the end of the lists rather than fill a gap.
    Entity& g = world.createEntity("g");
    g.addComponent<Probe>("g");
    world.step(0.02f);
    lifecycleCalls.clear();
    world.step(0.02f);
    EXPECT_EQ(lifecycleCalls,
              (std::vector<std::string>{"a:fixed", "f:fixed", "g:fixed", "a:update", "f:update", "g:update",
                                        "a:late", "f:late", "g:late"}));
    std::vector<std::string> names;
    for (const auto& entity : world.entities())
        names.push_back(entity->name());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "e", "f", "g"}));
    EXPECT_EQ(world.find("e"), e[4]);
    // Three probes on four entities: a, f and g, since e lost its own.
    EXPECT_EQ(world.findObjectsOfType<Probe>().size(), 3u);
}

TEST_F(LifecycleTest, UnloadKeepsEntitiesMarkedToSurvive) {
    Entity& keep = world.createEntity("Keep");
    keep.keepAcrossLoads();
    world.createEntity("Scene");
    // Works at once, with no frame stepped before the lookups below.
    world.unloadSceneEntities();
    EXPECT_EQ(world.find("Keep"), &keep);
    EXPECT_EQ(world.find("Scene"), nullptr);
}

TEST_F(LifecycleTest, FindByTagAndType) {
    Entity& a = world.createEntity("A");
    a.setTag("Player");
    Entity& b = world.createEntity("B");
    b.addComponent<Probe>();
    // An inactive entity's component is left out of a search by type unless the argument asks for
    // inactive ones too.
    b.setActive(false);
    EXPECT_EQ(world.findWithTag("Player"), &a);
    EXPECT_EQ(world.findObjectOfType<Probe>(), nullptr);
    EXPECT_NE(world.findObjectOfType<Probe>(true), nullptr);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPose) {
    Entity& a = world.createEntity("A");
    a.transform().setPosition({10, 0, 0});
    Entity& b = world.createEntity("B");
    b.transform().setPosition({12, 1, 0});
    b.transform().setParent(&a.transform());
    // The local position is worked out from the kept world position: 12 - 10 = 2 and 1 - 0 = 1.
    EXPECT_EQ(b.transform().localPosition(), glm::vec3(2, 1, 0));
    EXPECT_EQ(b.transform().position(), glm::vec3(12, 1, 0));
    EXPECT_EQ(a.transform().find("B"), &b.transform());
    // Turning the parent 90 degrees about y carries the child's offset of 2 along x round to -2
    // along z, so the child ends at (10, 1, -2).
    a.transform().setEulerAngles({0, 90, 0});
    glm::vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, -2, 1e-4);
}

TEST_F(LifecycleTest, LookAtTurnsForwardTowardTheTarget) {
    Entity& a = world.createEntity("A");
    a.transform().setPosition({1, 0, 1});
    a.transform().lookAt({4, 0, 5});
    glm::vec3 f = a.transform().forward();
    // The way to the target is (4 - 1, 0, 5 - 1) = (3, 0, 4), of length 5, giving 0.6 and 0.8.
    EXPECT_NEAR(f.x, 0.6f, 1e-4);
    EXPECT_NEAR(f.z, 0.8f, 1e-4);
}

TEST_F(LifecycleTest, DestroyImmediateOfManyTearsDownTheLiveOnesInOrderAndLeavesOthersQueued) {
    Entity& a = world.createEntity("A");
    a.addComponent<Probe>("a");
    Entity& b = world.createEntity("B");
    b.addComponent<Probe>("b");
    world.createEntity("Child", &b).addComponent<Probe>("child");
    Entity& gone = world.createEntity("Gone");
    // Copied before the entity is destroyed, because the reference can no longer be read
    // afterwards.
    const ObjectId goneId = gone.id();
    world.destroyImmediate(gone);
    Entity& queued = world.createEntity("Queued");
    queued.addComponent<Probe>("queued");
    Entity& kept = world.createEntity("Kept");
    world.destroy(queued);
    lifecycleCalls.clear();

    // The middle id no longer names a live entity and is passed over. The others go in the order
    // given, each with its children first, so the child's hooks come before b's.
    world.destroyImmediate(std::vector<ObjectId>{a.id(), goneId, b.id()});
    EXPECT_EQ(lifecycleCalls, (std::vector<std::string>{"a:disable", "a:destroy", "child:disable",
                                                        "child:destroy", "b:disable", "b:destroy"}));
    ASSERT_EQ(world.entities().size(), 2u) << "the queued one waits for the frame end";
    // The queued entity still holds place 0, so the kept one is second until the frame ends.
    EXPECT_EQ(world.entities()[1].get(), &kept);
    world.step(0);
    EXPECT_EQ(world.entities().size(), 1u);
}

TEST_F(LifecycleTest, APathStepNameIndexPicksTheIthSameNamedSibling) {
    Entity& grid = world.createEntity("Grid");
    Entity& a = world.createEntity("Slot", &grid);
    // Sits between the two slots to show that the index counts siblings of the same name, not
    // places among the children: Slot[1] is the third child.
    world.createEntity("Other", &grid);
    Entity& b = world.createEntity("Slot", &grid);
    Entity& icon = world.createEntity("Icon", &b);
    EXPECT_EQ(world.findByPath("Grid/Slot"), &a);
    // Counting starts at 0, and a step without an index means the same as [0].
    EXPECT_EQ(world.findByPath("Grid/Slot[0]"), &a);
    EXPECT_EQ(world.findByPath("Grid/Slot[1]/Icon"), &icon)
        << "a child named exactly so wins only at its own step";
    // Only two children carry the name, so an index past them finds nothing rather than falling
    // back to the last.
    EXPECT_EQ(world.findByPath("Grid/Slot[2]"), nullptr);
    // No digits, a letter, a sign, a number too large for 64 bits, and an index with no name
    // before it: each must give null, not a guess at a nearby child.
    for (const char* bad :
         {"Grid/Slot[]", "Grid/Slot[x]", "Grid/Slot[-1]", "Grid/Slot[99999999999999999999]", "Grid/[0]"})
        EXPECT_EQ(world.findByPath(bad), nullptr) << bad;
    // A child named exactly so comes first.
    Entity& literal = world.createEntity("Slot[1]", &grid);
    // The same path led to the second Slot before this child existed. An exact name is tried
    // before the brackets are read as an index.
    EXPECT_EQ(world.findByPath("Grid/Slot[1]"), &literal);
}

} // namespace
} // namespace engine
