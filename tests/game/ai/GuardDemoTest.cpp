#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/RegisterNavigation.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/scenario/Scenario.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/RegisterAi.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Line {
    double time;
    std::string text; // "<kind> <text>"
};

// The shipped guard demo, run as `stealth run` runs it.
class GuardDemoTest : public testing::Test {
protected:
    void SetUp() override {
        engine::registerPhysics();
        engine::registerNavigation();
        engine::registerRender(); // the demo's view camera
        registerAi();
        engine::ContentFaults faults;
        auto settings = engine::Scenario::read(engine::Content::root() / "Scenarios/guard_demo.json", faults);
        ASSERT_TRUE(settings) << faults.front().text();
        ASSERT_TRUE(engine::Scenario::run(*settings));
        for (const std::string& l : engine::Trace::lines()) {
            const auto space = l.find(' ');
            lines.push_back({std::stod(l.substr(0, space)), l.substr(space + 1)});
        }
    }
    // The first line at or after `from` that starts with `text`; fails the test when there is none.
    const Line& next(const std::string& text, double from = 0) {
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const Line& l) { return l.time >= from && l.text.starts_with(text); });
        if (it == lines.end()) {
            ADD_FAILURE() << "no \"" << text << "\" at or after " << from;
            static const Line none{-1, ""};
            return none;
        }
        return *it;
    }
    std::size_t count(const std::string& text) const {
        return std::size_t(std::count_if(lines.begin(), lines.end(),
                                         [&](const Line& l) { return l.text.starts_with(text); }));
    }
    std::vector<Line> lines;
};

TEST_F(GuardDemoTest, TraceShowsPatrolDetectionChaseAttackAndTheReturnToWander) {
    EXPECT_EQ(engine::Log::errorCount(), 0u);

    // Patrol: the path's three waypoints in hierarchy order, then the first again.
    double t = 0;
    for (const char* wp : {"4 0 -8", "8 0 -8", "8 0 -4", "4 0 -8"})
        t = next(std::string("nav PatrolGuard destination ") + wp, t).time;
    EXPECT_EQ(next("ai PatrolGuard state Wander").time, 0.0);

    // The Dynamic guard heads for the origin until its first wander timer of 6 s runs out.
    EXPECT_EQ(next("nav DynamicGuard destination").text, "nav DynamicGuard destination 0 0 0");
    EXPECT_NEAR(next("nav DynamicGuard destination", 0.001).time, 6.0, 0.02);
    EXPECT_EQ(count("ai StationaryGuard"), 1u) << "the Stationary guard stays in Wander";

    // Detection sends the patrol guard once to where the player was, then the chase ends in the attack.
    const Line& chase = next("ai PatrolGuard state Chase");
    const Line& aimed = next("nav PatrolGuard destination", chase.time);
    EXPECT_EQ(aimed.time, chase.time);
    EXPECT_NE(aimed.text, "nav PatrolGuard destination 8 0 -8") << "aimed at the player, not a waypoint";
    const Line& attack = next("ai PatrolGuard state Attack", chase.time);
    EXPECT_GT(attack.time, chase.time);
    std::vector<std::string> atAttack;
    for (const Line& l : lines)
        if (l.time == attack.time && !l.text.starts_with("log "))
            atAttack.push_back(l.text);
    EXPECT_EQ(atAttack, (std::vector<std::string>{
                            "ai PatrolGuard state Attack", "anim PatrolGuardModel trigger attack",
                            "event DisablePlayerControl true", "event RotateTowardsTarget PatrolGuardHead",
                            "ai PatrolGuard tag Player Untagged", "anim PatrolGuardModel state Attack"}));
    EXPECT_EQ(engine::World::get().find("Player")->tag(), "Untagged");
    EXPECT_EQ(engine::World::get().find("StationaryGuard")->getComponent<EnemyAI>()->DetectionRadius, 5.0f)
        << "the detection event of the patrol raised the stationary guard's radius from 3";

    // Back to Wander after the length of the run state playing at the attack (1.25 s), patrolling on.
    const Line& back = next("ai PatrolGuard state Wander", attack.time);
    EXPECT_GE(back.time - attack.time, 1.25 - 1e-3);
    EXPECT_LT(back.time - attack.time, 1.25 + 0.017 + 1e-3);
    EXPECT_EQ(next("nav PatrolGuard destination", back.time).text, "nav PatrolGuard destination 4 0 -8");
    EXPECT_EQ(count("ai PatrolGuard state Chase"), 1u) << "the untagged player is not detected again";

    // Content writes UpdateState: the Dynamic guard dies.
    const Line& die = next("ai DynamicGuard state Die");
    EXPECT_EQ(next("log Ai Died", die.time).time, die.time);
}

} // namespace
