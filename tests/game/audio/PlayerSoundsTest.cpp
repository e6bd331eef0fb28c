/*
 * Drives the breathing sound through the static events of EventsManager and checks the result on
 * the player's audio source and in the sound trace. The fixture builds a player with a looping
 * source, and each breathe call stands for one controller reading: whether the player can play and
 * whether it is walking. Breathing runs while the player can play and is not walking; other
 * readings, or a level ending, stop it.
 */
#include "game/audio/PlayerSounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/flow/EventsManager.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioClip;
using engine::World;

class PlayerSoundsTest : public testing::Test {
protected:
    // Fields are set before the component is created, as content sets them.
    PlayerSounds& makePlayer(std::size_t clips = 2) {
        engine::Entity& player = world.createEntity("Player");
        player.setActive(false);
        source = &player.addComponent<engine::AudioSource>();
        source->setLoop(true);
        PlayerSounds& sounds = player.addComponent<PlayerSounds>();
        // The tests expect the clip at index 1, Breath, to be the one played. The line below
        // copies the first `clips` entries, so the count must not exceed 3.
        const engine::AudioClipPtr all[] = {step, breath, AudioClip::create("Extra", 1)};
        sounds.breathSounds.assign(all, all + clips);
        sounds.mSource = source;
        player.setActive(true);
        return sounds;
    }
    static void breathe(bool canPlay, bool walking) {
        EventsManager::PlayerBreathingSoundEvent.raise(canPlay, walking);
    }

    World& world = World::get();
    engine::AudioSource* source = nullptr;
    engine::AudioClipPtr step = AudioClip::create("Step", 0.4);
    engine::AudioClipPtr breath = AudioClip::create("Breath", 2.0);
};

TEST_F(PlayerSoundsTest, RepeatedRunningReadingsKeepOneContinuousLoop) {
    makePlayer();
    breathe(true, false);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip(), breath);
    // 200 steps of 1/60 s make about 3.3 s, longer than the 2 s clip, so the loop wraps once and
    // ends near 1.3 s. A restart at each reading would leave the time near zero.
    for (int i = 0; i < 200; ++i) {
        world.step(1.0f / 60.0f);
        breathe(true, false);
        ASSERT_TRUE(source->isPlaying());
    }
    EXPECT_GT(source->time(), 1.0) << "the loop went on, never rewound";
    EXPECT_EQ(engine::Trace::find("sound", "play Player Breath").size(), 1u);
    EXPECT_TRUE(engine::Trace::find("sound", "stop").empty());
}

TEST_F(PlayerSoundsTest, WalkingStandingStillOrNoPlayerStopTheBreathing) {
    makePlayer();
    for (const auto& [canPlay, walking] :
         {std::pair{true, true}, std::pair{false, false}, std::pair{false, true}}) {
        SCOPED_TRACE(testing::Message() << canPlay << walking);
        breathe(true, false);
        ASSERT_TRUE(source->isPlaying());
        breathe(canPlay, walking);
        EXPECT_FALSE(source->isPlaying());
        // A second stopping reading, now that the source is silent, must not start it again.
        breathe(canPlay, walking);
        EXPECT_FALSE(source->isPlaying());
    }
}

TEST_F(PlayerSoundsTest, TheBreathingClipReplacesAnotherClipOnTheSource) {
    makePlayer();
    // The source is already busy with Step, so the breathing has to swap the clip as well as play.
    source->setClip(step);
    source->play();
    breathe(true, false);
    EXPECT_EQ(source->clip(), breath);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(engine::Trace::find("sound", "stop Player Step").size(), 1u);
}

TEST_F(PlayerSoundsTest, TheLevelEndingStopsTheBreathingUntilTheNextRunningReading) {
    makePlayer();
    for (engine::Event<>* end : {&EventsManager::OnLevelCompleted, &EventsManager::OnLevelFailed}) {
        breathe(true, false);
        ASSERT_TRUE(source->isPlaying());
        end->raise();
        EXPECT_FALSE(source->isPlaying());
        // A frame passes to show that the sound does not resume by itself.
        world.step(1.0f / 60.0f);
        EXPECT_FALSE(source->isPlaying());
        breathe(true, false);
        EXPECT_TRUE(source->isPlaying());
    }
}

TEST_F(PlayerSoundsTest, FewerThanTwoClipsLogOneErrorAndNeverBreathe) {
    for (const std::size_t clips : {0u, 1u}) {
        SCOPED_TRACE(clips);
        engine::Log::clear();
        PlayerSounds& sounds = makePlayer(clips);
        EXPECT_EQ(engine::Log::errorCount(), 1u);
        ASSERT_FALSE(engine::Log::lines().empty());
        EXPECT_NE(engine::Log::lines().back().text.find("PlayerSounds Player"), std::string::npos);
        breathe(true, false);
        breathe(true, false);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(engine::Log::errorCount(), 1u);
        // This player goes before the next pass makes another, so the static event reaches one
        // player at a time.
        world.destroyImmediate(sounds.entity());
    }
}

TEST_F(PlayerSoundsTest, ADisabledComponentIgnoresTheController) {
    PlayerSounds& sounds = makePlayer();
    sounds.setEnabled(false);
    breathe(true, false);
    EXPECT_FALSE(source->isPlaying());
    sounds.setEnabled(true);
    breathe(true, false);
    EXPECT_TRUE(source->isPlaying());
}

} // namespace
