/*
 * Checks that the loading bar fills evenly over five seconds of game time, starts again from zero
 * whenever its screen is activated, and follows the time scale. The fixture hides the screen and
 * connects the bar first, so each fill begins when a test activates the screen.
 */
#include "game/ui/LoadingMenu.h"

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace {

using engine::World;

class LoadingMenuTest : public testing::Test {
protected:
    LoadingMenuTest() {
        screen.setActive(false);
        menu.loadingBar = &bar;
    }
    engine::Entity& screen = World::get().createEntity("Loading");
    engine::Image& bar = World::get().createEntity("Bar", &screen).addComponent<engine::Image>();
    LoadingMenu& menu = screen.addComponent<LoadingMenu>();
};

TEST_F(LoadingMenuTest, TheBarFillsInFiveSecondsOfScaledTime) {
    // Several frame lengths show that the fill depends on elapsed time and not on the number of
    // frames.
    for (const float frame : {1.0f / 60, 1.0f / 30, 0.1f}) {
        engine::Trace::clear();
        screen.setActive(true);
        EXPECT_EQ(bar.fillAmount(), 0.0f);
        const double start = engine::Time::time();
        World::get().advance(2.5, frame);
        EXPECT_NEAR(bar.fillAmount(), 0.5f, 1e-5f) << "frames of " << frame;
        World::get().advance(2.5, frame);
        EXPECT_EQ(bar.fillAmount(), 1.0f) << "frames of " << frame;
        const auto full = engine::Trace::find("ui", "loading full");
        ASSERT_EQ(full.size(), 1u);
        // The trace line begins with its time, and stod reads just that leading number.
        EXPECT_NEAR(std::stod(full[0]) - start, 5.0, 1e-3);
        World::get().advance(1.0, frame);
        EXPECT_EQ(bar.fillAmount(), 1.0f);
        screen.setActive(false);
    }
}

TEST_F(LoadingMenuTest, AFrozenClockHoldsTheBar) {
    screen.setActive(true);
    World::get().advance(1.0, 0.1f);
    engine::Time::setTimeScale(0.0f);
    World::get().advance(10.0, 0.1f);
    // 1 s of 5 gives 0.2, and the ten frozen seconds add nothing. At double speed the next 2 s
    // count as 4, which makes exactly 5.
    EXPECT_NEAR(bar.fillAmount(), 0.2f, 1e-5f);
    engine::Time::setTimeScale(2.0f);
    World::get().advance(2.0, 0.1f);
    EXPECT_EQ(bar.fillAmount(), 1.0f);
}

} // namespace
