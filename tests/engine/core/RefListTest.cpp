/*
 * Checks that a list of entity references stays exact while the objects behind it come and go. The
 * first test destroys the middle entry's object in four ways and reads the list before, after, and
 * again once another object exists. The second writes, copies, resizes and walks one list while
 * its objects die, switch or move. Both compare through one shared helper, so a dead entry must
 * read null in its place and not shift its neighbours.
 */
#include "engine/core/RefList.h"

#include "engine/core/World.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

class RefListTest : public testing::Test {
protected:
    World& world = World::get();
    // The world is a singleton, so entities left here would still exist in the next test.
    void TearDown() override { world.clear(); }

    // Every entry read both ways agrees with `expected`.
    static void expectEntries(const RefList<Entity>& list, const std::vector<Entity*>& expected) {
        // A size mismatch has to stop the helper here, since the loop below indexes the list by
        // the expected count.
        ASSERT_EQ(list.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(list.get(i), expected[i]) << "entry " << i;
            EXPECT_EQ(list[i].get(), expected[i]) << "entry " << i;
        }
    }
};

TEST_F(RefListTest, AnEntryReadsNullOnceItsObjectIsDestroyedWhicheverWayThatHappens) {
    struct Way {
        const char* name;
        std::function<void(World&, Entity& target)> destroy;
    };
    const std::vector<Way> ways = {
        {"immediately", [](World& w, Entity& e) { w.destroyImmediate(e); }},
        {"at the end of the frame",
         [](World& w, Entity& e) {
             // destroy() only marks the entity; the step reaches the end of the frame, where it
             // really goes.
             w.destroy(e);
             w.step(0.02f);
         }},
        {"with its parent",
         [](World& w, Entity& e) { w.destroyImmediate(e.transform().parent()->entity()); }},
        {"by a scene unload", [](World& w, Entity&) { w.unloadSceneEntities(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Entity& kept = world.createEntity("Kept");
        // The scene unload must take the target and leave its neighbours, so both neighbours are
        // kept across loads.
        kept.keepAcrossLoads();
        Entity& parent = world.createEntity("Parent");
        Entity& gone = world.createEntity("Gone", &parent);
        Entity& last = world.createEntity("Last");
        last.keepAcrossLoads();
        RefList<Entity> list;
        list.push_back(&kept);
        list.push_back(&gone);
        list.push_back(&last);
        expectEntries(list, {&kept, &gone, &last});

        way.destroy(world, gone);
        expectEntries(list, {&kept, nullptr, &last});
        // A new object in the freed slot, often at the freed address too, is not the entry's.
        Entity& successor = world.createEntity("Successor");
        expectEntries(list, {&kept, nullptr, &last});
        EXPECT_FALSE(list.contains(&successor));
        // TearDown runs once after the whole loop, so the kept entities are cleared here before
        // the next way starts.
        world.clear();
    }
}

TEST_F(RefListTest, WritesCopiesAndSizesKeepEveryEntryExact) {
    Entity& a = world.createEntity("A");
    Entity& b = world.createEntity("B");
    Entity& dead = world.createEntity("Dead");
    // Taken while the object is alive, so it holds a real id that outlives the object.
    const Ref<Entity> stale(dead);
    world.destroyImmediate(dead);

    RefList<Entity> list;
    list.push_back(&a);
    list.push_back(stale); // already gone when written
    list.resize(3);        // a null entry
    expectEntries(list, {&a, nullptr, nullptr});
    EXPECT_TRUE(list.contains(&a));
    EXPECT_TRUE(list.contains(stale)) << "the entry keeps the id it was given";

    list.set(2, &b);
    // Neither switching nor moving an object changes what its entry reads.
    b.setActive(false);
    b.transform().setParent(&a.transform(), true);
    b.setActive(true);
    expectEntries(list, {&a, nullptr, &b});
    b.transform().setParent(nullptr, true);
    const RefList<Entity> copy = list;
    world.destroyImmediate(a);
    expectEntries(list, {nullptr, nullptr, &b});
    // The copy was made while the first object was alive, yet it reads null too: a copy tracks its
    // objects for itself.
    expectEntries(copy, {nullptr, nullptr, &b});

    Entity& c = world.createEntity("C");
    list.set(0, &c);
    expectEntries(list, {&c, nullptr, &b});
    std::vector<Entity*> walked;
    for (Ref<Entity> ref : list)
        walked.push_back(ref.get());
    EXPECT_EQ(walked, (std::vector<Entity*>{&c, nullptr, &b}));
    list.resize(1);
    expectEntries(list, {&c});
    list.clear();
    EXPECT_TRUE(list.empty());
}

} // namespace
} // namespace engine
