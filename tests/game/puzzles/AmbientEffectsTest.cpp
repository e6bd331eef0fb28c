/*
 * Checks three ambient components by stepping frames and reading what they leave behind.
 * Flickering is followed through its sample queue, its light and its position; MoveCarTires
 * through the wheel's rotation; NatureManager through the global shader values and their trace
 * rows. The expected numbers rest on frames of a sixtieth of a second.
 */
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Shader.h"
#include "game/puzzles/Flickering.h"
#include "game/puzzles/MoveCarTires.h"
#include "game/puzzles/NatureManager.h"
#include "tests/support/Frame.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::World;

TEST(AmbientEffectsTest, FlickeringAveragesItsLastSamplesAndJittersNearItsStart) {
    World& world = World::get();
    engine::Entity& e = world.createEntity("Lamp");
    e.transform().setPosition({1, 2, 3});
    engine::Light& light = e.addComponent<engine::Light>();
    Flickering& f = e.addComponent<Flickering>();
    f.minIntensity = 0.5f;
    f.maxIntensity = 2.0f;
    world.step(kFrame);
    ASSERT_EQ(f.light.get(), &light) << "taken from the same object";
    EXPECT_EQ(f.TimeSinceRandomRefresh, 0) << "the first frame draws a target";
    EXPECT_EQ(f.smoothQueue.size(), 1u);
    EXPECT_FLOAT_EQ(light.intensity, f.smoothQueue.front());
    std::size_t logs = engine::Log::lines().size();
    int refreshes = 0;
    for (int i = 0; i < 600; ++i) {
        // Taken before the step, so the growth of the timer can be compared with exactly one
        // frame.
        const float before = f.TimeSinceRandomRefresh;
        world.step(kFrame);
        if (f.TimeSinceRandomRefresh == 0)
            ++refreshes;
        else
            EXPECT_FLOAT_EQ(f.TimeSinceRandomRefresh, before + kFrame)
                << "grows only on frames that draw nothing";
        // The queue never holds more than five samples. The average is worked out here from the
        // queue itself, so it checks the component's result independently, within a rounding
        // tolerance.
        ASSERT_LE(f.smoothQueue.size(), 5u);
        float sum = 0;
        for (float s : f.smoothQueue)
            sum += s;
        ASSERT_NEAR(light.intensity, sum / float(f.smoothQueue.size()), 1e-4f);
        // An average of samples drawn between 0.5 and 2 cannot leave that range, apart from
        // rounding.
        ASSERT_GE(light.intensity, 0.5f - 1e-4f);
        ASSERT_LE(light.intensity, 2.0f + 1e-4f);
        // The jitter is measured from the starting point and not from the last position, so the
        // lamp cannot drift away over many draws.
        ASSERT_LE(glm::length(e.transform().position() - glm::vec3(1, 2, 3)), 0.5f + 1e-4f);
    }
    EXPECT_EQ(f.smoothQueue.size(), 5u);
    // Ten frames bring the timer to 10 / 60 = 0.167 s, past 0.15, and the eleventh draws and
    // resets it. A cycle is therefore 11 frames, and 600 / 11 gives 54 whole cycles.
    EXPECT_EQ(refreshes, 600 / 11) << "at 60 fps the time passes 0.15 s on the tenth frame after a draw";
    // Each draw logs one line, and the last line shows the newest randomPos with two decimals.
    EXPECT_EQ(engine::Log::lines().size() - logs, std::size_t(refreshes));
    const std::string& line = engine::Log::lines().back().text;
    EXPECT_EQ(line, fmt::format("({:.2f}, {:.2f}, {:.2f})", f.randomPos.x, f.randomPos.y, f.randomPos.z));
    f.Reset();
    EXPECT_TRUE(f.smoothQueue.empty());
    EXPECT_EQ(f.lastSum, 0);
}

TEST(AmbientEffectsTest, FlickeringBoundsAndMissingLight) {
    World& world = World::get();
    engine::Entity& dark = world.createEntity("Dark");
    // Its entity has no Light, so a second of frames must leave both the queue and the position
    // untouched.
    Flickering& none = dark.addComponent<Flickering>();
    engine::Entity& low = world.createEntity("Low");
    engine::Light& light = low.addComponent<engine::Light>();
    Flickering& zero = low.addComponent<Flickering>();
    zero.smoothing = 0;
    world.advance(1.0, kFrame);
    EXPECT_TRUE(none.smoothQueue.empty()) << "nothing happens without a light";
    EXPECT_EQ(dark.transform().position(), glm::vec3(0));
    EXPECT_EQ(zero.smoothQueue.size(), 1u) << "a smoothing below 1 keeps the newest sample only";
    EXPECT_FLOAT_EQ(light.intensity, zero.smoothQueue.front());
}

TEST(AmbientEffectsTest, WheelsTurnAFullCircleInASecond) {
    World& world = World::get();
    engine::Entity& car = world.createEntity("Car");
    MoveCarTires& m = car.addComponent<MoveCarTires>();
    engine::Entity& wheel = world.createEntity("Wheel", &car);
    m.tires.push_back(&wheel);
    world.advance(0.5, kFrame);
    // glm::quat takes w first, so (1, 0, 0, 0) is no rotation at all.
    EXPECT_EQ(wheel.transform().localRotation(), glm::quat(1, 0, 0, 0)) << "still until started";
    m.Movetyres();
    world.advance(0.25, kFrame);
    // A positive quarter turn about the x axis carries the up vector (0, 1, 0) to (0, 0, 1), so z
    // shows both the speed and the direction.
    const glm::vec3 up = wheel.transform().localRotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.z, 1.0f, 1e-3f) << "a quarter turn in a quarter second";
    world.advance(0.75, kFrame);
    // After a full circle the quaternion may come out with its sign reversed and still mean the
    // same rotation, so the absolute value of the dot product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(wheel.transform().localRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-4f);
    m.Stoptyres();
    // Stopping leaves the wheel at the angle it has reached; it is not turned back to its start.
    const glm::quat stopped = wheel.transform().localRotation();
    world.advance(0.5, kFrame);
    EXPECT_EQ(wheel.transform().localRotation(), stopped);
}

TEST(AmbientEffectsTest, NatureManagerWritesItsGlobalsEveryFrameAndTracesChanges) {
    World& world = World::get();
    NatureManager& n = world.createEntity("Nature").addComponent<NatureManager>();
    world.step(kFrame);
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("_DITHERINGON_ON"));
    EXPECT_EQ(engine::Shader::GetGlobalVector("CloudSpeed"), glm::vec4(0.2f, 0.2f, 0, 0));
    EXPECT_EQ(engine::Shader::GetGlobalVector("CloudColor"), glm::vec4(1.0f));
    const std::vector<std::pair<const char*, float>> floats = {
        {"FoliageRenderDistance", 30}, {"DitherBottomLevel", 1}, {"DitherFade", 6},
        {"FoliageDitherMin", 1},       {"FoliageDitherMax", 6},  {"WindNoiseSmall", 20},
        {"WindNoiseSmallMultiply", 1}, {"WindNoiseLarge", 20},   {"WindNoiseLargeMultiply", 1},
        {"FoliageSmoothness", 0.1f}};
    for (auto [name, value] : floats)
        EXPECT_EQ(engine::Shader::GetGlobalFloat(name), value) << name;
    const std::size_t rows = engine::Trace::find("render").size();
    // Ten floats and the two vectors CloudSpeed and CloudColor make twelve rows.
    EXPECT_EQ(rows, 12u) << "the keyword was never on: twelve globals";
    world.advance(0.5, kFrame);
    EXPECT_EQ(engine::Trace::find("render").size(), rows) << "unchanged values are not traced again";
    n.enableDithering = true;
    n.xSpeed = 1;
    world.step(kFrame);
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("_DITHERINGON_ON"));
    EXPECT_EQ(engine::Shader::GetGlobalVector("CloudSpeed"), glm::vec4(1, 0.2f, 0, 0));
    const auto after = engine::Trace::find("render");
    ASSERT_EQ(after.size(), rows + 2);
    // One frame, then 30 in the half second, then one more: 32 / 60 = 0.533 s. The two changed
    // values are the only new rows, the keyword before the global.
    EXPECT_EQ(after[rows], "0.533 render keyword _DITHERINGON_ON on");
    EXPECT_EQ(after[rows + 1], "0.533 render global CloudSpeed (1, 0.2, 0, 0)");
}

} // namespace
