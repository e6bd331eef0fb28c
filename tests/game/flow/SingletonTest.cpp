/*
 * Checks the three ways a manager can claim its static instance: persistent across scene loads,
 * one per scene, or simply the last one created. Each probe component calls one Singleton helper
 * from onCreate and records the outcome, and the tests create and destroy probes to see who holds
 * the instance. Destruction through destroy() is deferred, so tests step the world by 0.0f to
 * carry it out without moving time.
 */
#include "game/flow/Singleton.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace {

// Small managers of each kind, as the game's managers state theirs.
class PersistentProbe : public engine::Component {
public:
    static engine::Ref<PersistentProbe> instance;
    int state = 0;
    // Whether persistent() accepted this object as the instance; false marks a duplicate.
    bool won = false;

protected:
    void onCreate() override { won = Singleton::persistent(instance, *this); }
};
engine::Ref<PersistentProbe> PersistentProbe::instance;

class SceneProbe : public engine::Component {
public:
    static engine::Ref<SceneProbe> instance;
    bool setUp = false;

protected:
    // Returns before any set-up when another instance lives, so setUp stays false on a duplicate.
    void onCreate() override {
        if (!Singleton::sceneOnly(instance, *this))
            return;
        setUp = true;
    }
};
engine::Ref<SceneProbe> SceneProbe::instance;

class FoundProbe : public engine::Component {
public:
    static engine::Ref<FoundProbe> Instance;

protected:
    void onCreate() override { Singleton::findOnly(Instance, *this); }
};
engine::Ref<FoundProbe> FoundProbe::Instance;

// Runs during static initialisation, after the three statics defined above it. The && chain stops
// at the first false, so a true value means all three were registered for clearing.
const bool registered = Singleton::clearOnReset(PersistentProbe::instance) &&
                        Singleton::clearOnReset(SceneProbe::instance) &&
                        Singleton::clearOnReset(FoundProbe::Instance);

class SingletonTest : public testing::Test {
protected:
    engine::World& world = engine::World::get();

    template <class T>
    T& place(const char* name) {
        // onCreate runs inside addComponent, so the instance is already settled when this returns.
        return world.createEntity(name).addComponent<T>();
    }
};

TEST_F(SingletonTest, ReloadedSceneManagerRegistersAlthoughTheStaticNamesTheDestroyedOne) {
    ASSERT_TRUE(registered);
    SceneProbe& first = place<SceneProbe>("Level scene");
    EXPECT_EQ(SceneProbe::instance.get(), &first);
    world.destroy(first.entity()); // the scene unloads
    world.step(0.0f);
    // The static still holds the old id; it counts as absent because the object behind it is gone.
    EXPECT_FALSE(SceneProbe::instance.isAlive()) << "never cleared, yet absent";

    SceneProbe& second = place<SceneProbe>("Level scene");
    EXPECT_EQ(SceneProbe::instance.get(), &second);
    EXPECT_TRUE(second.setUp);
    EXPECT_FALSE(second.entity().keptAcrossLoads());
}

TEST_F(SingletonTest, ManagerWhoseDestructionIsPendingCountsAsAbsent) {
    SceneProbe& first = place<SceneProbe>("Old");
    world.destroy(first.entity()); // same frame as the new scene's creation
    // No step has run, so the first object still exists, only marked for destruction, and must not
    // block the newcomer.
    SceneProbe& second = place<SceneProbe>("New");
    EXPECT_EQ(SceneProbe::instance.get(), &second);
    EXPECT_FALSE(second.entity().isDestroying());
}

TEST_F(SingletonTest, DuplicateSceneManagerDestroysItsObjectAndStops) {
    SceneProbe& first = place<SceneProbe>("First");
    SceneProbe& duplicate = place<SceneProbe>("Duplicate");
    // The duplicate may still be read here because its object lives until the step below.
    EXPECT_FALSE(duplicate.setUp);
    EXPECT_TRUE(duplicate.entity().isDestroying());
    world.step(0.0f);
    EXPECT_EQ(world.find("Duplicate"), nullptr);
    EXPECT_EQ(SceneProbe::instance.get(), &first);
}

TEST_F(SingletonTest, DuplicatePersistentManagerDestroysItselfAndTheFirstKeepsItsState) {
    PersistentProbe& first = place<PersistentProbe>("Managers");
    EXPECT_TRUE(first.won);
    EXPECT_TRUE(first.entity().keptAcrossLoads());
    first.state = 42;

    // The unload spares objects marked as kept, so the first probe is still the instance when the
    // copy arrives.
    world.unloadSceneEntities(); // a later scene loads; the first manager survives
    PersistentProbe& copy = place<PersistentProbe>("Managers of the next scene");
    EXPECT_FALSE(copy.won);
    EXPECT_TRUE(copy.entity().keptAcrossLoads()) << "marked in both cases";
    world.step(0.0f);
    EXPECT_EQ(world.find("Managers of the next scene"), nullptr);
    ASSERT_EQ(PersistentProbe::instance.get(), &first);
    EXPECT_EQ(first.state, 42);
}

TEST_F(SingletonTest, FindOnlyComponentsLeaveTheLastCreatedAsTheInstance) {
    place<FoundProbe>("A");
    FoundProbe& b = place<FoundProbe>("B");
    EXPECT_EQ(FoundProbe::Instance.get(), &b);
    EXPECT_NE(world.find("A"), nullptr) << "no duplicate test";
}

TEST_F(SingletonTest, ProgramResetForgetsEveryManager) {
    place<PersistentProbe>("P");
    place<SceneProbe>("S");
    place<FoundProbe>("F");
    engine::Reset::all();
    // A null id is a stronger check than isAlive(), which is also false for a static that still
    // names a destroyed object.
    EXPECT_TRUE(PersistentProbe::instance.id().isNull());
    EXPECT_TRUE(SceneProbe::instance.id().isNull());
    EXPECT_TRUE(FoundProbe::Instance.id().isNull());
}

} // namespace
