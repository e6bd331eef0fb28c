#include "engine/core/Trace.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The shipped start-up: the splash hands over to the menu scene; the player taps through the mode and
// character menus into the Story scene (level 1 has no requirements, so the play button starts it), where
// the first task's instruction comes up and the pause button is switched on, pauses there, goes home and
// declines to quit.
class MenusToStory : public ShippedScenario {
protected:
    static std::vector<std::string> menusAndScenes() {
        std::vector<std::string> lines;
        for (const std::string& line : engine::Trace::lines())
            if (line.find(" ui ") != std::string::npos || line.find(" scene ") != std::string::npos)
                lines.push_back(line);
        return lines;
    }
};

TEST_F(MenusToStory, TheMenusLeadIntoTheStorySceneBehindTheLoadingScreenAndBackHome) {
    ASSERT_NO_FATAL_FAILURE(run("menus_to_story.json"));

    // Each load keeps the loading screen up for exactly five seconds of game time before the scene is
    // asked for, and its bar is full at that moment; the scene arrives on the next frame. Game time
    // stands still while the pause popup is open.
    const std::vector<std::string> expected = {
        "0.000 scene load startup Scenes/Startup.json",
        "0.000 ui count UIManager/Canvas/TopBar/Coins done 10",
        "0.000 ui count UIManager/Canvas/TopBar/Gems done 10",
        "0.000 scene loaded startup Scenes/Startup.json",
        "0.017 ui topbar on",
        "3.017 ui loading on",
        "8.017 ui loading full",
        "8.017 scene load 0 Scenes/Menu.json",
        "8.033 scene loaded 0 Scenes/Menu.json",
        "8.033 ui loading off",
        "8.033 ui topbar on",
        "8.033 ui menu MainMenu",
        "8.033 ui popup None",
        "8.533 ui click UIManager/Canvas/Menus/MainMenu/Play",
        "8.533 ui interactable UIManager/Canvas/Menus/ModeSelection/MiniLevels false",
        "8.533 ui menu ModeSelection",
        "9.033 ui click UIManager/Canvas/Menus/ModeSelection/Story",
        "9.033 ui menu PlayerSelection",
        "9.533 ui click UIManager/Canvas/Menus/PlayerSelection/Play",
        "9.533 ui popup LevelRequirment",
        "9.533 ui popup None",
        "9.533 ui loading on",
        "14.517 ui loading full",
        "14.533 scene load 1 Scenes/Story.json",
        "14.550 scene loaded 1 Scenes/Story.json",
        "14.550 ui loading off",
        "14.550 ui topbar off",
        "14.550 ui menu None",
        "15.050 ui popup Instruction",
        "16.000 ui popup HUD",
        "16.017 ui show UIManager/Canvas/Popups/HUD/Pause true",
        "17.033 ui click UIManager/Canvas/Popups/HUD/Pause",
        "17.033 ui popup Pause",
        "17.033 ui click UIManager/Canvas/Popups/Pause/Home",
        "17.033 ui popup None",
        "17.033 ui loading on",
        "22.033 ui loading full",
        "22.033 scene load 0 Scenes/Menu.json",
        "22.050 scene loaded 0 Scenes/Menu.json",
        "22.050 ui loading off",
        "22.050 ui topbar on",
        "22.050 ui menu MainMenu",
        "22.050 ui popup None",
        "23.033 ui click UIManager/Canvas/Menus/MainMenu/Back",
        "23.033 ui menu MainMenu",
        "23.533 ui click UIManager/Canvas/Menus/MainMenu/Back",
        "23.533 ui message Quit Yes+No Do you want to Quit ?",
        "24.033 ui click UIManager/Overlay/Message/No",
        "24.033 ui answer Close",
    };
    EXPECT_EQ(menusAndScenes(), expected);

    EXPECT_EQ(engine::Trace::find("analytics", "design").size(), 3u);
    // The play button, the first task opening its instruction, the HUD's pause button.
    EXPECT_EQ(engine::Trace::find("sound", "oneshot AudioManager Tap").size(), 3u);
    EXPECT_EQ(engine::Trace::find("sound", "oneshot AudioManager MenuSelection").size(), 1u);
    EXPECT_EQ(engine::Trace::find("sound", "oneshot AudioManager Back").size(), 2u);
    EXPECT_TRUE(engine::Trace::find("device", "quit").empty());
}

} // namespace
