/*
 * Checks two small relay components that act at once, after a wait, or through shared events. One
 * runs a list on each enabling and another list after a delay, and can also move an object or ask
 * for the music to stop; the other fails the level a second after being asked.
 */
#include "game/scripting/OnEnableEvent.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/EventsManager.h"
#include "game/scripting/LevelFailOnAttack.h"
#include "game/scripting/RegisterScripting.h"

#include <gtest/gtest.h>

namespace {

class OnEnableEventTest : public testing::Test {
public:
    engine::World& world = engine::World::get();
    void SetUp() override { registerScripting(); }
    void run(double s) { world.advance(s, 1.0 / 60.0); }
};

TEST_F(OnEnableEventTest, EachEnablingRunsTheListAtOnceAndTheDelayedOneLater) {
    engine::Entity& e = world.createEntity("Relay");
    // Adding the component to an inactive object leaves time to set the delay and both lists
    // before the first enabling.
    e.setActive(false);
    auto& relay = e.addComponent<OnEnableEvent>();
    relay.timeToTrigger = 2;
    int now = 0, later = 0;
    relay.OnEnableTriggered.add([&] { ++now; });
    relay.OnEnableTriggeredWithDelay.add([&] { ++later; });
    e.setActive(true);
    EXPECT_EQ(now, 1);
    EXPECT_EQ(later, 0);
    run(1.9);
    EXPECT_EQ(later, 0);
    run(0.2);
    EXPECT_EQ(later, 1);
    // Going inactive ends the wait; the next enabling starts a full one.
    e.setActive(false);
    e.setActive(true);
    run(1.0);
    // One second into the two-second wait. The two seconds that follow would be enough to finish
    // it if it were still running, so later staying at 1 shows it was dropped.
    e.setActive(false);
    run(2.0);
    EXPECT_EQ(now, 2);
    EXPECT_EQ(later, 1);
}

TEST_F(OnEnableEventTest, SetNewPositionMovesTheTargetAndLogsBothNames) {
    engine::Entity& mark = world.createEntity("Mark");
    mark.transform().setPosition({3, 0, 4});
    engine::Entity& crate = world.createEntity("Crate");
    auto& relay = world.createEntity("Relay").addComponent<OnEnableEvent>();
    relay.newPosition = engine::Ref<engine::Entity>(mark);
    relay.SetNewPosition(&crate);
    EXPECT_EQ(crate.transform().position(), glm::vec3(3, 0, 4));
    EXPECT_TRUE(crate.activeSelf());
    EXPECT_TRUE(engine::Log::contains("Crate Mark"));
    float delay = 0;
    EventsManager::StopBgMusic.subscribe(relay, &delay, [&](float d) { delay = d; });
    relay.BgMusicDelayTime = 2.5f;
    relay.StopBgMusic();
    EXPECT_EQ(delay, 2.5f);
}

TEST_F(OnEnableEventTest, LevelFailOnAttackRaisesNoFailureEventAndNeedsNoManager) {
    auto& fail = world.createEntity("Catch").addComponent<LevelFailOnAttack>();
    int failed = 0;
    EventsManager::OnLevelFailed.subscribe(fail, &failed, [&] { ++failed; });
    fail.LevelFail();
    EXPECT_TRUE(fail.isInvoking("LevelFail"));
    // The call only books the work; with no manager in the world, the booked step must still end
    // quietly and raise no event.
    run(1.1);
    EXPECT_FALSE(fail.isInvoking("LevelFail"));
    EXPECT_EQ(failed, 0);
}

} // namespace
