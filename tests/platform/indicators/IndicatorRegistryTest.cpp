#include "platform/indicators/IndicatorRegistry.h"

#include "engine/core/Entity.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/Screen.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace indicators {
namespace {

// A camera at the origin looking along +Z over a 200 x 100 screen (90 degrees high), a registry measuring
// from it with a 10 pixel margin, and targets placed around it.
class IndicatorRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Screen::setSize(200, 100);
        engine::Entity& eye = world().createEntity("Eye");
        camera = &eye.addComponent<engine::Camera>();
        camera->setFieldOfView(90);
        registry = &world().createEntity("Indicators").addComponent<IndicatorRegistry>();
        registry->playerCamera = camera;
        registry->player = &eye;
        registry->margin = 10;
    }
    static engine::World& world() { return engine::World::get(); }
    static void frame() { world().step(1.0f / 60.0f); }
    engine::Entity& target(const char* name, glm::vec3 at) {
        engine::Entity& e = world().createEntity(name);
        e.transform().setPosition(at);
        return e;
    }
    void turnTo(float yaw) { camera->transform().setEulerAngles({0, yaw, 0}); }
    static std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (const std::string& line : engine::Trace::find("indicator"))
            out.push_back(line.substr(line.find("indicator ") + 10));
        engine::Trace::clear();
        return out;
    }

    engine::Camera* camera = nullptr;
    IndicatorRegistry* registry = nullptr;
};

using Rows = std::vector<std::string>;

TEST_F(IndicatorRegistryTest, ArrowsFollowTheCameraAcrossEdgesAndRowsMarkCrossingsAndTurns) {
    ASSERT_EQ(IndicatorRegistry::instance(), registry);
    engine::Entity& goal = target("Goal", {0, -3, 10}); // ahead, a little below the eye
    DirectionIndicator& arrow = registry->CreateDirectionIndicator(goal, IndicatorType::Waypoint);
    EXPECT_EQ(arrow.type(), IndicatorType::Waypoint);
    EXPECT_EQ(arrow.target(), &goal);
    EXPECT_FALSE(arrow.placed());
    EXPECT_EQ(arrow.entity().transform().parent(), &registry->entity().transform());
    frame();
    EXPECT_TRUE(arrow.placed());
    EXPECT_TRUE(arrow.placement().onScreen);
    EXPECT_EQ(arrow.placement().position, glm::vec2(100, 35));
    EXPECT_NEAR(arrow.placement().distance, std::sqrt(109.0f), 1e-4f) << "from the player, here the eye";
    registry->player = &target("Body", {0, 0, 4});
    frame();
    EXPECT_NEAR(arrow.placement().distance, std::sqrt(45.0f), 1e-4f);
    registry->player = nullptr;
    frame();
    EXPECT_NEAR(arrow.placement().distance, std::sqrt(109.0f), 1e-4f) << "from the camera without a player";
    EXPECT_EQ(rows(), (Rows{"Goal create", "Goal on 100 35"}));

    struct Turn {
        float yaw;
        bool onScreen;
        float angle;
        Rows rows;
    };
    const Turn turns[] = {
        {5, true, 0, {}},                       // moving on screen: no row
        {90, false, 196.7f, {"Goal off 197"}},  // looking right: the goal is to the left, below
        {95, false, 196.76f, {}},               // still left
        {180, false, 270, {"Goal off 270"}},    // straight behind, below: down
        {270, false, 343.3f, {"Goal off 343"}}, // looking left: the goal is to the right
        {-80, false, 343.06f, {}},              // turning back a little: still right
        {350, true, 0, {"Goal on 109 35"}},     // back on screen, right of centre
    };
    for (const Turn& t : turns) {
        turnTo(t.yaw);
        frame();
        EXPECT_EQ(arrow.placement().onScreen, t.onScreen) << t.yaw;
        if (!t.onScreen) {
            EXPECT_NEAR(arrow.placement().angle, t.angle, 1e-2f) << t.yaw;
        }
        EXPECT_EQ(rows(), t.rows) << t.yaw;
    }
}

TEST_F(IndicatorRegistryTest, AnArrowTurningLessThanTenDegreesSinceItsLastRowAddsNone) {
    engine::Entity& goal = target("Goal", {0, -10, -10});
    DirectionIndicator& arrow = registry->CreateDirectionIndicator(goal, IndicatorType::Waypoint);
    frame();
    EXPECT_EQ(rows(), (Rows{"Goal create", "Goal off 270"}));
    // Small steps add up: the row comes when the arrow is 10 degrees from the last one written.
    Rows seen;
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) {
        goal.transform().setPosition({x, -10, -10});
        frame();
        for (const std::string& r : rows())
            seen.push_back(r);
    }
    // Arrow angles 275.7, 281.3, 286.7, 291.8: rows at the second and the fourth.
    EXPECT_EQ(seen, (Rows{"Goal off 281", "Goal off 292"}));
    EXPECT_NEAR(arrow.placement().angle, 291.8f, 0.1f);
}

TEST_F(IndicatorRegistryTest, AnIndicatorEndsWithItsTargetAndADestroyedOneIsGoneAtTheFrameEnd) {
    engine::Entity& a = target("A", {0, 0, 10});
    engine::Entity& b = target("B", {0, 0, 10});
    const engine::Ref<DirectionIndicator> ofA =
        registry->CreateDirectionIndicator(a, IndicatorType::Waypoint);
    const engine::Ref<DirectionIndicator> ofB =
        registry->CreateDirectionIndicator(b, IndicatorType::Objective);
    frame();
    EXPECT_EQ(registry->indicators().size(), 2u);
    rows();

    world().destroy(a);
    frame(); // the target goes at this frame's end
    frame(); // the indicator sees it gone and ends at this one's
    EXPECT_FALSE(ofA);
    EXPECT_EQ(registry->indicators(), (std::vector<DirectionIndicator*>{ofB.get()}));

    ofB->Destroy();
    ofB->Destroy();
    EXPECT_TRUE(registry->indicators().empty()) << "a destroyed indicator is no longer live";
    frame();
    EXPECT_FALSE(ofB);
    EXPECT_EQ(rows(), (Rows{"A destroy", "B destroy"}));

    // The registry's going takes its indicators with it.
    registry->CreateDirectionIndicator(b, IndicatorType::Waypoint);
    world().destroy(registry->entity());
    frame();
    EXPECT_EQ(IndicatorRegistry::instance(), nullptr);
    EXPECT_EQ(rows(), (Rows{"B create", "B destroy"}));
}

TEST_F(IndicatorRegistryTest, WithoutACameraNothingIsPlaced) {
    engine::Entity& goal = target("Goal", {0, 0, 10});
    DirectionIndicator& arrow = registry->CreateDirectionIndicator(goal, IndicatorType::Waypoint);
    world().destroyImmediate(camera->entity());
    frame();
    EXPECT_FALSE(arrow.placed());
    EXPECT_EQ(rows(), (Rows{"Goal create"}));
}

TEST_F(IndicatorRegistryTest, TheFirstEnabledRegistryIsTheInstance) {
    IndicatorRegistry& second = world().createEntity("Second").addComponent<IndicatorRegistry>();
    EXPECT_EQ(IndicatorRegistry::instance(), registry);
    registry->setEnabled(false);
    EXPECT_EQ(IndicatorRegistry::instance(), &second);
    registry->setEnabled(true);
    EXPECT_EQ(IndicatorRegistry::instance(), &second) << "re-enabling puts it last";
    second.entity().setActive(false);
    EXPECT_EQ(IndicatorRegistry::instance(), registry);
    registry->setEnabled(false);
    EXPECT_EQ(IndicatorRegistry::instance(), nullptr);
}

} // namespace
} // namespace indicators
