/*
 * Follows the level's music and the guard's nearby track through one scenario, in two passes over
 * the same trace. The first pass pairs the music events with the tracks they start, and the second
 * reads the volumes at which the fades end. Both are needed, since a track can be started and
 * still stay silent.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/Trace.h"
#include "game/audio/EnemyNearAudio.h"
#include "tests/scenarios/ShippedScenario.h"
#include "tests/scenarios/TraceRows.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using StoryMusic = ShippedScenario;

// The Story scene's music: track 0 fades in when the level starts, the first level's trigger cross-fades to
// track 1, and the yard guard's sphere swaps in the nearby track and, once the guard has walked on, swaps
// background track 0 back.
TEST_F(StoryMusic, TheLevelStartsTheTriggerCrossFadesAndTheGuardSwapsTheMusicBothWays) {
    run("story_music.json");
    // The last number of a track event matches the fade-out in seconds before the next track
    // starts: 19.283 plus 1 gives 20.283, and 27.550 plus 0.5 gives 28.050. The opening track has
    // nothing to fade out and starts with its event.
    EXPECT_EQ(
        traceRowsWith({" event currentBgMusicEvent", " event StopBgMusic",
                       " event currentEnemyNearbyMusicEvent", " event StopEnemyNearbyMusic",
                       " sound play StoryLevel/LevelMusic", " sound play StoryGuards/YardGuard/NearbyMusic"}),
        (std::vector<std::string>{
            "14.550 event currentBgMusicEvent 0 0 0.1",
            "14.550 sound play StoryLevel/LevelMusic Sounds/StoryAmbience",
            "19.283 event currentBgMusicEvent 1 0 1",
            "20.283 sound play StoryLevel/LevelMusic Sounds/StoryTension",
            "27.550 event StopBgMusic 0.5",
            "27.550 event currentEnemyNearbyMusicEvent 0 0 0.5",
            "28.050 sound play StoryLevel/LevelMusic Sounds/StoryAmbience",
            "28.050 sound play StoryGuards/YardGuard/NearbyMusic Sounds/GuardNear",
            "30.100 event StopEnemyNearbyMusic 0.5",
            "30.100 event currentBgMusicEvent 0 0 0.5",
            "30.600 sound play StoryGuards/YardGuard/NearbyMusic Sounds/GuardNear",
            "30.600 sound play StoryLevel/LevelMusic Sounds/StoryAmbience",
        }));
    // These rows tell which source is heard. Both play from 28.050, but by 28.533 the level music
    // is at 0 and the guard's track at 0.1; by 31.083 the two have changed places.
    EXPECT_EQ(traceRowsWith(
                  {" sound volume StoryLevel/LevelMusic", " sound volume StoryGuards/YardGuard/NearbyMusic"}),
              (std::vector<std::string>{
                  "14.633 sound volume StoryLevel/LevelMusic 0.1",
                  "20.267 sound volume StoryLevel/LevelMusic 0",
                  "21.283 sound volume StoryLevel/LevelMusic 0.1",
                  "28.033 sound volume StoryLevel/LevelMusic 0",
                  "28.033 sound volume StoryGuards/YardGuard/NearbyMusic 0",
                  "28.533 sound volume StoryLevel/LevelMusic 0",
                  "28.533 sound volume StoryGuards/YardGuard/NearbyMusic 0.1",
                  "30.583 sound volume StoryGuards/YardGuard/NearbyMusic 0",
                  "30.583 sound volume StoryLevel/LevelMusic 0",
                  "31.083 sound volume StoryGuards/YardGuard/NearbyMusic 0",
                  "31.083 sound volume StoryLevel/LevelMusic 0.1",
              }));
    // The guard must not have seen the player, or the swap could no longer be put down to the
    // sphere alone.
    EXPECT_TRUE(traceRowsWith({" npc YardGuard sees"}).empty())
        << "the music notices the player before the guard does";
}

} // namespace
