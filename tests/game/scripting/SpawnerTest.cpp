/*
 * Runs the spawner in a simulated world and checks it from two sides. The fixture writes six crowd
 * templates into temporary content, builds a turned gate from the first few of them and advances
 * the world at 60 frames a second. Times and headings are then read back from the trace's "spawn"
 * rows, while positions and walking state are read from the spawned objects. The last test applies
 * the same method to Spawn_CaptureScene, whose trace must match row for row. The random seed and
 * the trace are global, so tests set or clear them before the part they measure.
 */
#include "game/scripting/SPAWNER.h"

#include "../../support/TempContent.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "game/scripting/RegisterScripting.h"
#include "game/scripting/Spawn_CaptureScene.h"
#include "platform/characters/CrowdCharacter.h"
#include "platform/kit/PlayerController.h"

#include <cmath>
#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <sstream>

namespace {

class SpawnerTest : public testing::Test {
public:
    engine::World& world = engine::World::get();
    TempContent content;
    void SetUp() override {
        registerScripting();
        // Indices 0 to 2 become girls and 3 to 5 boys. The walk speed of 0 keeps each walker where
        // it was spawned, so its position can still be checked against the gate many seconds
        // later. Braces are doubled because fmt reads single ones as placeholders.
        for (int i = 0; i < 6; ++i) {
            const bool girl = i < 3;
            content.write(fmt::format("Crowd/Walker{}.json", i),
                          fmt::format(R"({{"template": {{"name": "Walker{}", "components": [
                {{"type": "CrowdCharacter", "fields": {{"body": "{}", "walkSpeed": 0,
                  "outfit": "Walker{}/Outfit"}}}}],
                "children": [{{"name": "Outfit", "children": [{{"name": "Hat", "children": [
                  {{"name": "Cap"}}, {{"name": "Beret"}}]}}]}}]}}}})",
                                      i, girl ? "Girl" : "Boy", i));
        }
    }
    void run(double s) { world.advance(s, 1.0 / 60.0); }

    SPAWNER& spawner(int templates, float deviation) {
        engine::Entity& e = world.createEntity("Gate");
        // The gate stays inactive until its templates and deviation are filled in, so the spawner
        // does not begin with an empty list.
        e.setActive(false);
        e.transform().setPosition({5, 0, 5});
        // A quarter turn about y carries the right axis (1, 0, 0) to (0, 0, -1). A sideways offset
        // therefore shows up in z, while x stays at 5.
        e.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        auto& s = e.addComponent<SPAWNER>();
        for (int i = 0; i < templates; ++i)
            s.characters.push_back({fmt::format("Crowd/Walker{}", i)});
        s.deviation = deviation;
        e.setActive(true);
        return s;
    }
    // (time, heading) of each "spawn" row; positions are checked on the objects.
    static std::vector<std::pair<double, float>> spawns() {
        std::vector<std::pair<double, float>> out;
        for (const std::string& line : engine::Trace::find("spawn")) {
            // Extraction splits at whitespace, so a resource or path containing a space would
            // shift the numbers. A row such as "0.000 spawn Cutscenes/Arrest Arrest 3.00 1.00
            // -2.00 45.0" yields (0.0, 45.0).
            std::istringstream in(line);
            double time = 0;
            std::string kind, resource, path;
            float x = 0, y = 0, z = 0, heading = 0;
            in >> time >> kind >> resource >> path >> x >> y >> z >> heading;
            out.emplace_back(time, heading);
        }
        return out;
    }
};

TEST_F(SpawnerTest, TheFirstComesOnTheSecondFrameThenEveryOneToThreeWholeSecondsWithinTheBounds) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::seed(seed);
        engine::Trace::clear();
        SPAWNER& gate = spawner(6, 30);
        world.step(1.0f / 60.0f);
        EXPECT_TRUE(spawns().empty());
        world.step(1.0f / 60.0f);
        ASSERT_EQ(spawns().size(), 1u) << "the second frame";
        run(20.0);
        const auto made = spawns();
        // Gaps of at most 3.033 seconds fit six times into 20 seconds (18.2), which with the first
        // spawn makes seven.
        ASSERT_GE(made.size(), 7u);
        for (std::size_t i = 1; i < made.size(); ++i) {
            const double gap = made[i].first - made[i - 1].first;
            EXPECT_GE(gap, 1.0);
            // Spawns fall on frame boundaries, so a wait of three seconds may end up to two frames
            // late.
            EXPECT_LE(gap, 3.0 + 2.0 / 60.0);
            EXPECT_NEAR(gap, std::round(gap), 2.0 / 60.0) << "whole seconds, give or take a frame";
        }
        // The gate faces 90 degrees and deviates by 30. The extra 0.05 covers the trace's rounding
        // of headings to one decimal.
        for (const auto& [time, heading] : made)
            EXPECT_LE(std::abs(heading - 90.0f), 30.05f);
        std::vector<characters::CrowdCharacter*> crowd =
            world.findObjectsOfType<characters::CrowdCharacter>();
        ASSERT_EQ(crowd.size(), made.size());
        for (characters::CrowdCharacter* c : crowd) {
            const glm::vec3 offset = c->transform().position() - glm::vec3(5, 0, 5);
            EXPECT_NEAR(offset.x, 0.0f, 1e-4f) << "along the spawner's right axis only";
            EXPECT_LE(std::abs(offset.z), 1.0001f);
            EXPECT_TRUE(c->finalised());
            EXPECT_TRUE(c->walking());
        }
        EXPECT_GE(gate.coin, 0);
        EXPECT_LT(gate.coin, 6);
        EXPECT_EQ(engine::Log::errorCount(), 0u);
        // Walkers left over from this seed would be counted in the next pass and break the match
        // with its cleared trace, and an old gate would go on spawning.
        for (characters::CrowdCharacter* c : crowd)
            world.destroyImmediate(c->entity());
        world.destroyImmediate(gate.entity());
    }
}

TEST_F(SpawnerTest, FewerThanSixTemplatesIsAnErrorAndTheMissingDrawsAreSkipped) {
    // With two templates, draws of 2 to 5 have nothing to spawn and leave an error row instead.
    // The fixed seed makes the run repeatable, and it must contain both kinds of draw.
    engine::Random::seed(3);
    spawner(2, 10);
    run(30.0);
    EXPECT_TRUE(
        engine::Log::contains("SPAWNER Gate: characters: 2 templates, six needed; the missing ones are "
                              "skipped"));
    const std::size_t made = world.findObjectsOfType<characters::CrowdCharacter>().size();
    const std::size_t skipped = engine::Trace::find("error", "SPAWNER Gate: characters[").size();
    EXPECT_GT(skipped, 0u);
    EXPECT_GT(made, 0u);
    EXPECT_EQ(spawns().size(), made);
}

TEST_F(SpawnerTest, TheCutSceneStartsWhereThePlayerStandsAndTakesOver) {
    content.write("Cutscenes/Arrest.json", R"({"template": {"name": "Arrest"}})");
    engine::Entity& player = world.createEntity("Player");
    player.transform().setPosition({3, 1, -2});
    player.transform().setRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    player.addComponent<engine::CharacterController>();
    player.addComponent<kit::PlayerController>().setEnabled(false); // no gravity: the pose stays put
    engine::Entity& starter = world.createEntity("Starter");
    auto& cutscene = starter.addComponent<Spawn_CaptureScene>();
    cutscene.Cutscene.path = "Cutscenes/Arrest";
    engine::Trace::clear();
    cutscene.Spawn_Cutscene();
    engine::Entity* arrest = world.find("Arrest");
    ASSERT_NE(arrest, nullptr);
    EXPECT_EQ(arrest->transform().position(), glm::vec3(3, 1, -2));
    EXPECT_NEAR(glm::dot(arrest->transform().forward(), player.transform().forward()), 1.0f, 1e-5f);
    EXPECT_FALSE(starter.activeSelf());
    EXPECT_FALSE(player.activeSelf());
    // The list fixes the order as well as the content: the scene is spawned at the player's pose
    // first, then the starter is hidden, then the player. The times are 0.000 because the world
    // has not been stepped.
    const std::vector<std::string> expected{"0.000 spawn Cutscenes/Arrest Arrest 3.00 1.00 -2.00 45.0",
                                            "0.000 hide Starter", "0.000 hide Player"};
    EXPECT_EQ(engine::Trace::lines(), expected);
    // The player is off now: a second start finds no active player.
    cutscene.Spawn_Cutscene();
    EXPECT_TRUE(engine::Log::contains(
        "Spawn_CaptureScene Starter: player: no active first-person player in the scene"));
}

} // namespace
