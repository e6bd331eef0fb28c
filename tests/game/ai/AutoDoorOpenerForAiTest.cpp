/*
 * Checks the door opener that works a handle on behalf of guards. Its trigger box looks for an
 * Activatable within reach and keeps it, and an entity tagged "Enemy" then sets it off. With no
 * handle found, the opener logs that and removes its own entity. The world is stepped at 60 frames
 * per second between the checks.
 */
#include "game/ai/AutoDoorOpenerForAi.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/RegisterAi.h"
#include "platform/kit/Activatable.h"
#include "platform/kit/RegisterKit.h"

#include <gtest/gtest.h>

namespace {

class AutoDoorOpenerForAiTest : public testing::Test {
public:
    engine::World& world = engine::World::get();
    void SetUp() override {
        kit::registerKit();
        registerAi();
    }
    void run(double s) { world.advance(s, 1.0 / 60.0); }

    // The 3 m trigger box reaches 1.5 m to each side of the origin. The kinematic body belongs to
    // the opener, as the enemies made below have a collider but no RigidBody.
    AutoDoorOpenerForAi& opener(bool disableOnTrigger) {
        engine::Entity& e = world.createEntity("Opener");
        auto& box = e.addComponent<engine::BoxCollider>();
        box.setSize({3, 3, 3});
        box.setTrigger(true);
        e.addComponent<engine::RigidBody>().setKinematic(true);
        auto& o = e.addComponent<AutoDoorOpenerForAi>();
        o.disableOnTrigger = disableOnTrigger;
        return o;
    }
    engine::Entity& enemy(glm::vec3 at) {
        engine::Entity& e = world.createEntity("Guard");
        e.setTag("Enemy");
        e.addComponent<engine::BoxCollider>();
        e.transform().setPosition(at);
        return e;
    }
};

TEST_F(AutoDoorOpenerForAiTest, WithoutAHandleInReachItRemovesItselfAfterASecond) {
    opener(false);
    enemy({0, 0, 0});
    run(0.2);
    EXPECT_TRUE(engine::Log::contains("Guard is enemy"));
    EXPECT_TRUE(engine::Log::contains("Door activator does not exists"));
    // Together with the 0.2 s above this is 1.2 s, which takes it past the one-second delay.
    run(1.0);
    EXPECT_EQ(world.find("Opener"), nullptr);
}

TEST_F(AutoDoorOpenerForAiTest, ItCapturesTheHandleAndWorksItForAGuard) {
    AutoDoorOpenerForAi& o = opener(true);
    engine::Entity& handle = world.createEntity("Handle");
    // Left at the origin, so the small box lies well inside the opener's reach.
    handle.addComponent<engine::BoxCollider>().setSize({0.2f, 0.2f, 0.2f});
    handle.addComponent<kit::Activatable>();
    // Gives the opener time to capture the handle before an enemy exists. The reverse order would
    // be the case without a door.
    run(0.2);
    ASSERT_EQ(o.doorActivator(), handle.getComponent<kit::Activatable>());
    // One metre away is still within the 1.5 m reach.
    enemy({0, 0, 1});
    run(1.2);
    EXPECT_TRUE(engine::Log::contains("Guard is enemy"));
    EXPECT_FALSE(engine::Log::contains("Door activator does not exists"));
    EXPECT_FALSE(o.entity().activeSelf()); // disableOnTrigger
}

} // namespace
