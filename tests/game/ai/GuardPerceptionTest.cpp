/*
 * Checks what a guard sees and when a post raises its cautious alert, reading answers from fields,
 * a callback and the engine log. The fixture builds a guard with a given cone, then adds the sight
 * component, which takes its angle and distance from the guard's controller. Sight is asked
 * directly or by stepping a frame, while the alert is timed by the game clock.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ai/CautiousAlert.h"
#include "game/ai/GuardLineOfSightDetection.h"
#include "game/ai/RegisterAi.h"
#include "tests/platform/npc/NpcFixture.h"

#include <algorithm>
#include <cmath>

namespace {

class GuardPerceptionTest : public NpcFixture {
public:
    void SetUp() override {
        NpcFixture::SetUp();
        registerAi();
    }

    GuardLineOfSightDetection& sight(int fov, int radius) {
        npc::GuardController& g = guard("G", {0, 0, 0}, [&](npc::GuardController& x) {
            x.fieldOfView = fov;
            x.detectionRadius = radius;
            x.targetMask = 0;
        });
        // Added once the controller holds its fields, because the sight component's angle and
        // distance are expected to match them without a frame being stepped.
        auto& s = g.entity().addComponent<GuardLineOfSightDetection>();
        s.ViewMask = 1u << playerLayer;
        return s;
    }
};

// The angle is half the field of view in whole degrees: 125 gives 62, not 62.5.
TEST_F(GuardPerceptionTest, ViewSettingsComeFromTheControllerInWholeDegrees) {
    struct Case {
        int fov, radius;
        float angle, distance;
    };
    for (const Case& c : {Case{125, 7, 62.0f, 7.0f}, Case{270, 12, 135.0f, 12.0f}, Case{0, 0, 0.0f, 0.0f}}) {
        GuardLineOfSightDetection& s = sight(c.fov, c.radius);
        EXPECT_EQ(s.ViewAngle, c.angle) << c.fov;
        EXPECT_EQ(s.ViewDistance, c.distance);
        // Removed so that the next case starts without this guard.
        world.destroyImmediate(s.entity());
    }
}

TEST_F(GuardPerceptionTest, SightCheckIsStrictAtTheConeEdgeAndSeesThroughWalls) {
    GuardLineOfSightDetection& s = sight(90, 6);
    engine::Entity& p = player({0, 0, 4});
    wall({0, 1, 2}, {4, 4, 0.3f});
    EXPECT_TRUE(s.CheckSight()); // behind a wall
    EXPECT_TRUE(engine::Log::contains("45 detected"));
    EXPECT_TRUE(engine::Log::contains("Looks like player is nearby...."));
    EXPECT_TRUE(engine::Log::contains("Player"));
    const float rad = 45.0f * 3.14159265358979f / 180.0f;
    // About 2.83 on both axes: still 4 away and inside the radius of 6, so the angle alone
    // decides.
    p.transform().setPosition({4 * std::sin(rad), 0, 4 * std::cos(rad)});
    EXPECT_FALSE(s.CheckSight()); // exactly on the edge
    EXPECT_TRUE(engine::Log::contains("45 not detected"));
    p.transform().setPosition({0, 0, 6.6f});
    EXPECT_FALSE(s.CheckSight());
    // Three ahead is in range and in the cone, so the missing tag alone makes the check fail.
    p.setTag("Untagged");
    p.transform().setPosition({0, 0, 3});
    EXPECT_FALSE(s.CheckSight());
}

TEST_F(GuardPerceptionTest, EveryFrameLogsThePreviousAnswer) {
    GuardLineOfSightDetection& s = sight(90, 6);
    player({0, 0, 3});
    run(1.0 / 60.0);
    // The line is logged before the frame's own check, so it still says False though the field is
    // already true.
    EXPECT_TRUE(engine::Log::contains("Is Player In Sight False"));
    EXPECT_TRUE(s.isPlayerInSight());
    engine::Log::clear();
    run(1.0 / 60.0);
    EXPECT_TRUE(engine::Log::contains("Is Player In Sight True"));
}

TEST_F(GuardPerceptionTest, CautiousAlertFirstAfterOneSecondThenEveryRateWithoutReset) {
    engine::Entity& post = world.createEntity("Post");
    auto& alert = post.addComponent<CautiousAlert>();
    alert.detectedLayer = ~0u;
    alert.distanceToAlert = 3;
    std::vector<double> raised;
    alert.OnGetCautious.add([&] { raised.push_back(engine::Time::time()); });
    engine::Entity& crate = world.createEntity("Crate");
    crate.setLayer(playerLayer);
    crate.addComponent<engine::BoxCollider>();
    const double start = engine::Time::time();
    engine::Entity& p = player({0, 0, 1});
    run(1.5);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_GT(raised[0] - start, 1.0);
    EXPECT_LT(raised[0] - start, 1.0 + 2 * frame);
    p.transform().setPosition({0, 0, 10});
    run(2.0);
    p.transform().setPosition({0, 0, 1}); // re-entering does not reset the interval
    // This ends 12.5 seconds in: the second alert is due near 11, ten after the first, and a third
    // would come near 21.
    run(9.0);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_GT(raised[1] - raised[0], 10.0 - frame);
    EXPECT_LT(raised[1] - raised[0], 10.0 + 2 * frame);
    EXPECT_TRUE(engine::Log::contains("Crate"));
}

} // namespace
