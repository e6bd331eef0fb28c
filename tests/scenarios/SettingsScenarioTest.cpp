/*
 * Plays the settings popup through a scenario file and compares the quality, picture, preference
 * and mute rows it leaves in the trace with an exact list. The world stays up until the fixture's
 * TearDown, so the checks after the list can read the stored preferences, the applied quality
 * level and the log as the scenario left them.
 */
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/prefs/Prefs.h"
#include "tests/scenarios/ShippedScenario.h"
#include "tests/scenarios/TraceRows.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using SettingsScenario = ShippedScenario;

// The menu's settings popup: the first opening applies low quality, high is chosen and saved as 2, the
// reopened popup applies and highlights high again, and the music pair swaps its pictures off and on,
// saving 0 then 1 and muting the menu music at once.
TEST_F(SettingsScenario, HighQualitySurvivesReopeningAndTheMusicPairSwaps) {
    // A fatal failure inside run() returns only from run(), so the expectations below still
    // execute after a scenario that could not be read or run.
    run("settings.json");
    // Rows come back in trace order, not grouped by filter: at 8.533 the pictures precede the
    // quality row although the quality text is listed first. Each step writes both preferences,
    // whichever one changed: at 10.533 Music becomes 0 and NewQuality is written as 2 again. The
    // reopening at 10.033 applies 2 without a picture row.
    EXPECT_EQ(traceRowsWith({" device quality", " ui sprite UIManager/Canvas/Popups/Settings/",
                             " pref set NewQuality", " pref set Music", " sound mute MenuMusic"}),
              (std::vector<std::string>{
                  "0.000 pref set Music int 1",
                  "0.000 pref set NewQuality int 0",
                  "8.533 ui sprite UIManager/Canvas/Popups/Settings/MusicOn UI/Settings/MusicOnEnabled",
                  "8.533 ui sprite UIManager/Canvas/Popups/Settings/MusicOff UI/Settings/MusicOffDisabled",
                  "8.533 ui sprite UIManager/Canvas/Popups/Settings/Low UI/Settings/QualityEnabled",
                  "8.533 ui sprite UIManager/Canvas/Popups/Settings/Medium UI/Settings/QualityDisabled",
                  "8.533 ui sprite UIManager/Canvas/Popups/Settings/High UI/Settings/QualityDisabled",
                  "8.533 device quality 0 expensive",
                  "8.533 pref set Music int 1",
                  "8.533 pref set NewQuality int 0",
                  "9.033 device quality 2",
                  "9.033 ui sprite UIManager/Canvas/Popups/Settings/Low UI/Settings/QualityDisabled",
                  "9.033 ui sprite UIManager/Canvas/Popups/Settings/High UI/Settings/QualityEnabled",
                  "9.033 device quality 2 expensive",
                  "9.033 pref set Music int 1",
                  "9.033 pref set NewQuality int 2",
                  "10.033 device quality 2 expensive",
                  "10.033 pref set Music int 1",
                  "10.033 pref set NewQuality int 2",
                  "10.533 pref set Music int 0",
                  "10.533 pref set NewQuality int 2",
                  "10.533 sound mute MenuMusic true",
                  "10.533 ui sprite UIManager/Canvas/Popups/Settings/MusicOn UI/Settings/MusicOnDisabled",
                  "10.533 ui sprite UIManager/Canvas/Popups/Settings/MusicOff UI/Settings/MusicOffEnabled",
                  "11.033 pref set Music int 1",
                  "11.033 pref set NewQuality int 2",
                  "11.033 sound mute MenuMusic false",
                  "11.033 ui sprite UIManager/Canvas/Popups/Settings/MusicOn UI/Settings/MusicOnEnabled",
                  "11.033 ui sprite UIManager/Canvas/Popups/Settings/MusicOff UI/Settings/MusicOffDisabled",
              }));
    // The fallback of -1 is no value the popup saves, so a missing key fails the check.
    EXPECT_EQ(engine::Prefs::getInt("NewQuality", -1), 2);
    EXPECT_EQ(engine::Prefs::getInt("Music", -1), 1);
    EXPECT_EQ(engine::Application::qualityLevel(), 2);
    EXPECT_TRUE(engine::Log::contains("High is current image type"));
}

} // namespace
