/*
 * Plays the puzzles of the Story scene level by level: the lab bench, the keypad and the
 * conversations. A test picks a level and loads the scene, places the player where the interaction
 * manager should aim at something, taps the screen and advances the world, then compares entity
 * states, texts and trace lines. The waits are world time passed to advance(), and each has to be
 * long enough for the effect checked after it. The last test reaches the bench by running a
 * scenario file and then reads the trace it left.
 */
#include "engine/content/Content.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/flow/Constant.h"
#include "game/puzzles/ChatSystem.h"
#include "game/puzzles/ChemicalLargeBottle.h"
#include "game/puzzles/DemoSecuritySystem.h"
#include "game/puzzles/PlayerChatSystem.h"
#include "platform/kit/Door.h"
#include "platform/kit/Interactable.h"
#include "platform/kit/InteractionManager.h"
#include "tests/scenarios/ShippedScenario.h"

#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <string>

namespace {

using engine::World;

// The shipped Story scene with one of its levels: the player walks up to the lab bench, the keypad and the
// NPCs and uses them through the kit's interact button and the HUD's talk button.
class StoryPuzzles : public ShippedScenario {
protected:
    // The level is set before the load, so code that runs during the load already sees it. A
    // failed assertion returns from this helper alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    void enter(int level) {
        Constant::CurrentSelectedLevel = level;
        const engine::Content::Result r = engine::Content::loadScene("Scenes/Story.json");
        ASSERT_TRUE(r.ok()) << r.faults[0].text();
        World::get().advance(0.5);
    }

    // Puts the player at `at`, facing +z, and lets the kit aim.
    static void standAt(glm::vec3 at) {
        engine::Entity* player = World::get().findByPath("PlayerRig/Player");
        ASSERT_NE(player, nullptr);
        player->transform().setPosition(at);
        // glm::quat takes w first, so this is the identity: no rotation.
        player->transform().setRotation(glm::quat(1, 0, 0, 0));
        World::get().advance(0.1);
    }

    // Gives a path instead of a pointer, so a failed comparison prints what was aimed at.
    static std::string aimed() {
        const kit::Interactable* i = at<kit::InteractionManager>("PlayerRig/Player")->aimed();
        return i ? i->entity().path() : "none";
    }

    static void tap(const char* path) {
        ASSERT_TRUE(engine::ScriptedInput::tapElement(path)) << path;
        World::get().advance(0.1);
    }

    // A path that finds nothing counts as inactive, so a false result does not show that the
    // entity exists.
    static bool active(const char* path) {
        engine::Entity* e = World::get().findByPath(path);
        return e && e->activeInHierarchy();
    }

    // The placeholder makes a missing component fail a comparison with a readable value instead of
    // a null access.
    static std::string text(const char* path) {
        const engine::Text* t = at<engine::Text>(path);
        return t ? t->text() : "<no text>";
    }
};

TEST_F(StoryPuzzles, TheWorkstationTurnsTheBenchCameraOnAndTapsThroughItSolveTheBench) {
    ASSERT_NO_FATAL_FAILURE(enter(0));
    EXPECT_FALSE(active("Story1/LabBench/BenchCamera"));
    // A metre and a half before the workstation, the eyes at its height.
    const glm::vec3 station = World::get().findByPath("Story1/LabBench/Workstation")->transform().position();
    // standAt() faces +z, so the negative z offset leaves the workstation ahead of the player.
    ASSERT_NO_FATAL_FAILURE(standAt(station + glm::vec3(0, -0.6f, -1.5f)));
    EXPECT_EQ(aimed(), "Story1/LabBench/Workstation");
    EXPECT_EQ(text("PlayerRig/HUD/Hint"), "Work at the bench");

    tap("PlayerRig/HUD/Interact");
    ASSERT_TRUE(active("Story1/LabBench/BenchCamera"));
    EXPECT_TRUE(active("Story1/LabBench/BenchUI"));
    const engine::Camera* bench = at<engine::Camera>("Story1/LabBench/BenchCamera");
    // The taps below are projected with this camera, so they match the screen only while it is the
    // active one.
    ASSERT_EQ(engine::Camera::active(), bench);

    // Each round lifts a bottle, leaves the bench, comes back and only then taps the large bottle,
    // so the lifted bottle has to stay in hand while the bench view is closed.
    for (const char* bottle : {"Bottle2", "Bottle5", "Bottle1"}) {
        const std::string path = std::string("Story1/LabBench/") + bottle;
        const auto point = bench->worldToScreenPoint(World::get().findByPath(path)->transform().position());
        // A point behind the camera has no usable screen position to tap.
        ASSERT_TRUE(point.inFront) << path;
        engine::ScriptedInput::tap(point.position);
        World::get().advance(1.0);
        // An exact count of one catches a missing lift as well as a repeated one.
        ASSERT_EQ(engine::Trace::find("puzzle", path + " lifted").size(), 1u) << path;
        ASSERT_NO_FATAL_FAILURE(tap("Story1/LabBench/BenchUI/Leave"));
        ASSERT_FALSE(active("Story1/LabBench/BenchCamera"));
        tap("PlayerRig/HUD/Interact");
        ASSERT_TRUE(active("Story1/LabBench/BenchCamera"));
        const auto large = bench->worldToScreenPoint(
            World::get().findByPath("Story1/LabBench/LargeBottle")->transform().position());
        engine::ScriptedInput::tap(large.position);
        World::get().advance(8.0);
        EXPECT_EQ(engine::Trace::find("puzzle", path + " returned").size(), 1u) << path;
    }
    // One count for each of the three bottles poured in the loop.
    EXPECT_EQ(ChemicalLargeBottle::counter, 3);
    EXPECT_TRUE(active("Story1/LabBench/SolvedSign"));

    tap("Story1/LabBench/BenchUI/Leave");
    EXPECT_FALSE(active("Story1/LabBench/BenchUI"));
    EXPECT_EQ(engine::Camera::active(), at<engine::Camera>("PlayerRig/Player/PlayerCamera"));
}

TEST_F(StoryPuzzles, TheKeypadOpensFromTheKitAndTheCodeFromTheNoteOpensTheDoor) {
    ASSERT_NO_FATAL_FAILURE(enter(1));
    const std::string code = text("Story2/CodeNote");
    // The size is asserted because code[3] and substr(0, 3) below rely on four digits.
    ASSERT_EQ(code.size(), 4u);
    EXPECT_EQ(code, at<DemoSecuritySystem>("Story2/Keypad")->digitCode);

    ASSERT_NO_FATAL_FAILURE(standAt({6, 1, 2.5f}));
    EXPECT_EQ(aimed(), "Story2/Keypad");
    EXPECT_EQ(text("PlayerRig/HUD/Hint"), "Use the keypad");
    EXPECT_FALSE(active("Story2/KeypadUI"));
    tap("PlayerRig/HUD/Interact");
    ASSERT_TRUE(active("Story2/KeypadUI"));

    // A wrong code first: the door stays shut.
    const char wrong = code[3] == '0' ? '1' : '0';
    // Only the last digit is changed, so the entry is sure to differ from the code: 4172 is tried
    // as 4170, and 4170 as 4171.
    for (char digit : code.substr(0, 3) + wrong)
        tap(("Story2/KeypadUI/Key" + std::string(1, digit)).c_str());
    EXPECT_EQ(engine::Trace::find("keypad", "Story2/Keypad display " + code.substr(0, 3) + wrong).size(), 1u);
    kit::Door* door = at<kit::Door>("Story2/KeypadDoor");
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->externallyLocked());

    // Lets time pass after the wrong entry; the display line expected next must hold the four new
    // digits alone.
    World::get().advance(2.0);
    for (char digit : code)
        tap(("Story2/KeypadUI/Key" + std::string(1, digit)).c_str());
    EXPECT_EQ(engine::Trace::find("keypad", "Story2/Keypad display " + code).size(), 1u);
    EXPECT_FALSE(door->externallyLocked());

    tap("Story2/KeypadUI/Close");
    EXPECT_FALSE(active("Story2/KeypadUI"));
}

TEST_F(StoryPuzzles, TheGreeterGreetsThePlayerAndTheTalkButtonStartsAConversation) {
    ASSERT_NO_FATAL_FAILURE(enter(2));
    PlayerChatSystem* player = at<PlayerChatSystem>("PlayerRig/Player");
    ASSERT_NE(player, nullptr);

    // Five metres in front of the greeter (it faces -z).
    ASSERT_NO_FATAL_FAILURE(standAt({-8, 1, 15}));
    ASSERT_TRUE(active("Story3/Greeter/Bubble"));
    const std::string greeting = text("Story3/Greeter/Bubble");
    EXPECT_FALSE(greeting.empty());
    // The trace line has to quote the same words as the bubble, which ties the text shown to this
    // speaker.
    EXPECT_EQ(engine::Trace::find("chat", "Story3/Greeter says \"" + greeting + "\"").size(), 1u);
    World::get().advance(5.0);
    EXPECT_FALSE(engine::Trace::find("chat", "PlayerRig/Player says").empty());

    // The talk button in front of the walker: the player's first line, then the walker's reply.
    ASSERT_NO_FATAL_FAILURE(standAt({8, 1, 17}));
    World::get().advance(10.0);
    // The greeting's exchange must be over by now, otherwise isTalking being true after the tap
    // would prove nothing about the button.
    ASSERT_FALSE(player->isTalking);
    // The greeting has already left lines by the player in the trace, so the tap is judged by the
    // increase of one, not by the total.
    const std::size_t said = engine::Trace::find("chat", "PlayerRig/Player says").size();
    tap("PlayerRig/HUD/Talk");
    EXPECT_TRUE(player->isTalking);
    EXPECT_TRUE(active("PlayerRig/HUD/ChatBubble"));
    EXPECT_EQ(engine::Trace::find("chat", "PlayerRig/Player says").size(), said + 1);
    // Long enough for the reply and for the conversation to end, which clears isTalking and hides
    // the bubble.
    World::get().advance(30.0);
    EXPECT_FALSE(engine::Trace::find("chat", "Story3/Walker says").empty());
    EXPECT_FALSE(player->isTalking);
    EXPECT_FALSE(active("PlayerRig/HUD/ChatBubble"));
}

// The shipped scenario: menus into level 1, the workstation, the three pours by taps through the bench
// camera, the level's task, Leave.
class StoryBenchScenario : public ShippedScenario {};

TEST_F(StoryBenchScenario, TheBenchIsSolvedThroughTheMenusAndTheTaskChainMovesOn) {
    ASSERT_NO_FATAL_FAILURE(run("story_bench.json"));
    EXPECT_EQ(engine::Trace::find("kit", "activate Story1/LabBench/Workstation").size(), 1u);
    for (const char* bottle : {"Bottle2", "Bottle5", "Bottle1"})
        EXPECT_EQ(
            engine::Trace::find("puzzle", std::string("Story1/LabBench/") + bottle + " returned").size(), 1u)
            << bottle;
    EXPECT_EQ(engine::Trace::find("task", "show Story1/Tasks/OpenTheOffice").size(), 1u);
    // Searching for the bare path also catches a bottle that was lifted but not poured.
    EXPECT_TRUE(engine::Trace::find("puzzle", "Story1/LabBench/Bottle7").empty())
        << "the decoy was never used";
    EXPECT_FALSE(World::get().findByPath("Story1/LabBench/BenchCamera")->activeSelf());
}

} // namespace
