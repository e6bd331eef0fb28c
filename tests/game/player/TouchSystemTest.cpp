/*
 * Checks how the first finger's state turns the kit player's look on and off. Each test feeds
 * touches through Input and steps single frames; TouchSystem then switches lookEnabled on the
 * PlayerController and logs a line for each frame in which the finger rests or moves. The log
 * lines are counted, so the fixture clears the log once its first frame is over.
 */
#include "game/player/TouchSystem.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "platform/kit/PlayerController.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using engine::Input;
using engine::World;

class TouchSystemTest : public testing::Test {
protected:
    TouchSystemTest() {
        player = &World::get().createEntity("Player").addComponent<kit::PlayerController>();
        system = &World::get().createEntity("Touch").addComponent<TouchSystem>();
        // A value other than zero, so that the zeroing at start can be seen.
        system->xAngle = 7;
        frame();
        engine::Log::clear();
    }
    static void frame() { World::get().step(1.0f / 60.0f); }
    // Compares whole lines, so the text must match to the last character, including the space that
    // ends "StopRotating ".
    static std::size_t logged(std::string_view text) {
        std::size_t n = 0;
        for (const auto& line : engine::Log::lines())
            n += line.text == text ? 1 : 0;
        return n;
    }

    kit::PlayerController* player = nullptr;
    TouchSystem* system = nullptr;
};

TEST_F(TouchSystemTest, ARestingFirstFingerStopsTheLookEveryFrameAndAMovingOneStartsIt) {
    EXPECT_EQ(system->xAngle, 0.0f) << "zeroed at start";
    Input::beginTouch(1, {100, 100});
    frame();
    EXPECT_TRUE(engine::Log::lines().empty()) << "a finger that begins changes nothing";
    EXPECT_TRUE(player->lookEnabled());

    // After the frame in which the touch began, each frame without movement counts as resting and
    // logs one stop.
    frame();
    frame();
    EXPECT_EQ(logged("StopRotating "), 2u);
    EXPECT_FALSE(player->lookEnabled());

    Input::moveTouch(1, {140, 100});
    frame();
    EXPECT_EQ(logged("Start rotating"), 1u);
    EXPECT_TRUE(player->lookEnabled());
    Input::moveTouch(1, {180, 100});
    frame();
    EXPECT_EQ(logged("Start rotating"), 2u);

    frame();
    EXPECT_FALSE(player->lookEnabled());
    Input::endTouch(1);
    frame();
    EXPECT_FALSE(player->lookEnabled()) << "a finger that ends changes nothing";
    // Two stops, two starts and one more stop make five lines; the frame in which the finger lifts
    // adds none.
    EXPECT_EQ(engine::Log::lines().size(), 5u);
    frame();
    EXPECT_EQ(engine::Log::lines().size(), 5u) << "no finger, nothing";
}

TEST_F(TouchSystemTest, OnlyTheFirstFingerCounts) {
    Input::beginTouch(1, {100, 100});
    Input::beginTouch(2, {900, 100});
    frame();
    // The second finger moves while the first stays put, so a look enabled here would mean that
    // the wrong finger was read.
    Input::moveTouch(2, {950, 100});
    frame();
    EXPECT_FALSE(player->lookEnabled()) << "the first finger rests";
    EXPECT_EQ(logged("Start rotating"), 0u);
}

TEST_F(TouchSystemTest, TouchPadWritesThePointerPosition) {
    Input::setMousePosition({12, 34});
    frame();
    system->TouchPad();
    ASSERT_EQ(engine::Log::lines().size(), 1u);
    EXPECT_EQ(engine::Log::lines()[0].text, "(12.0, 34.0, 0.0)");
}

} // namespace
