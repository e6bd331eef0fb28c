#include "engine/core/Trace.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Trace;

// The rows of `kind` starting with `prefix`, without their times.
std::vector<std::string> rows(std::string_view kind, std::string_view prefix = {}) {
    std::vector<std::string> out;
    for (const auto& line : Trace::find(kind, prefix))
        out.push_back(line.substr(line.find(' ') + 1));
    return out;
}

using CharacterStoreScenario = ShippedScenario;

// A returning player's saved looks dress the preview when the character screen opens (the bag's tab left to
// the bag); a finger on the joystick turns it; leaving the screen puts it back as it was.
TEST_F(CharacterStoreScenario, SavedLooksAJoystickTurnAndTheRestore) {
    run("character_store.json");
    const std::string preview = "UIManager/Canvas/Menus/PlayerSelection/Preview";
    EXPECT_EQ(rows("look"), (std::vector<std::string>{
                                "look " + preview + "/Male off", "look " + preview + "/Female on",
                                "look " + preview + "/Poses/Idle off", "look " + preview + "/Poses/Wave on"}))
        << "the second visit finds the look already there";
    EXPECT_EQ(rows("render", "material"),
              (std::vector<std::string>{"render material Outfit texture Textures/Camo"}));
    EXPECT_TRUE(Trace::find("report", preview + "/Female position")
                    .at(0)
                    .ends_with("renderer on material Outfit texture Textures/Camo"));

    // Rotations of the preview: before the screen, on it, turned, after leaving it, on it again.
    std::vector<std::string> turns;
    for (const std::string& row : rows("report", preview + " position"))
        turns.push_back(row.substr(row.find("rotation")));
    ASSERT_EQ(turns.size(), 5u);
    EXPECT_EQ(turns[1], turns[0]);
    EXPECT_NE(turns[2], turns[0]) << "the joystick turned it";
    EXPECT_EQ(turns[3], turns[0]) << "put back when the screen closed";
    EXPECT_EQ(turns[4], turns[0]);
    const auto* backpack = engine::World::get().findByPath(preview + "/Backpack");
    ASSERT_NE(backpack, nullptr);
    EXPECT_FALSE(backpack->activeSelf()) << "the saved bag is not the store look's to show";
}

} // namespace
