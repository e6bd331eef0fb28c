#include "engine/core/Trace.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using MusicSettings = ShippedScenario;

// The settings popup's music buttons change the music source's volume and mute or unmute the menu music at
// once, and a saved "Music" of 0 mutes the menu music when the menu scene comes back. Each change is one row;
// a button that changes nothing adds none.
TEST_F(MusicSettings, TheShippedScenarioTracesEachMuteAndVolumeChange) {
    run("music_settings.json");
    std::vector<std::string> rows;
    for (const std::string& line : engine::Trace::lines())
        if (line.find(" sound mute ") != std::string::npos ||
            line.find(" sound volume ") != std::string::npos ||
            line.find(" ui click UIManager/Canvas/Popups/Settings/") != std::string::npos)
            rows.push_back(line);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "9.033 ui click UIManager/Canvas/Popups/Settings/MusicOff",
                        "9.033 sound volume AudioManager/BgMusic 0",
                        "9.033 sound mute MenuMusic true",
                        "9.533 ui click UIManager/Canvas/Popups/Settings/MusicOn",
                        "9.533 sound mute MenuMusic false",
                        "10.033 ui click UIManager/Canvas/Popups/Settings/MusicOff",
                        "10.033 sound mute MenuMusic true",
                        "15.517 sound mute MenuMusic true",
                    }));
}

} // namespace
