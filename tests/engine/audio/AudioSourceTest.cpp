/*
 * Steps the world in frames of 0.1 s and checks an AudioSource's play state, its position and the
 * sound rows it leaves in the trace. The fixture hangs the source on a child entity, so rows carry
 * the path Player/Child. Tests call the source, let frames pass, then read both the state and the
 * rows. Each row starts with the time, so a comparison pins down when a change happened as well as
 * what it was.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

class Playback : public testing::Test {
protected:
    // `entity` is a reference and has to be bound here. The parent is created first, as the
    // argument of the child's creation.
    Playback() : entity(World::get().createEntity("Child", &World::get().createEntity("Player"))) {
        source = &entity.addComponent<AudioSource>();
    }
    // Frames of 0.1 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            World::get().step(0.1f);
    }
    std::vector<std::string> sounds() const { return Trace::find("sound"); }

    Entity& entity;
    AudioSource* source = nullptr;
    // Half a second, so it lasts exactly five frames.
    AudioClipPtr breath = AudioClip::create("Breath", 0.5);
};

TEST_F(Playback, AClipEndsAfterItsLength) {
    source->setClip(breath);
    source->play();
    frames(4);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.4, 1e-6);
    // The fifth frame reaches 0.5 s: the source stops by itself and its position goes back to 0,
    // not to the clip's end.
    frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"0.000 sound play Player/Child Breath",
                                                  "0.500 sound end Player/Child Breath"}));
}

TEST_F(Playback, ALoopPlaysOnAndWrapsItsPosition) {
    source->setClip(breath);
    source->setLoop(true);
    source->play();
    // 1.2 s is two full passes of 0.5 s and 0.2 s of a third. The wraps leave no rows, so only
    // play and stop are expected.
    frames(12);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2, 1e-5);
    source->stop();
    EXPECT_EQ(source->time(), 0.0);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"0.000 sound play Player/Child Breath",
                                                  "1.200 sound stop Player/Child Breath"}));
}

TEST_F(Playback, PlaysFromASetPositionAndOnWhileGameTimeIsFrozen) {
    source->setClip(breath);
    source->setTime(0.3);
    source->play();
    source->play(); // already playing: plays on
    // A time scale of 0 stops game time, yet the position still moves from 0.3 to 0.4 and the clip
    // ends on the second frame.
    Time::setTimeScale(0);
    frames(1);
    EXPECT_NEAR(source->time(), 0.4, 1e-6);
    frames(1);
    EXPECT_FALSE(source->isPlaying());
    // One play and one end: the repeated play() neither restarted the clip nor added a row.
    EXPECT_EQ(sounds().size(), 2u);
    source->setTime(9); // clamped to the clip
    EXPECT_EQ(source->time(), 0.5);
}

TEST_F(Playback, OneShotsOverlapWithoutTouchingTheClip) {
    // 0.15 s outlasts one frame and ends within the second, so the count goes 2, 2, 0.
    auto tap = AudioClip::create("Tap", 0.15);
    source->setClip(breath);
    source->play();
    frames(1);
    source->playOneShot(tap);
    source->playOneShot(tap);
    // A null clip is ignored, so the count stays at the two real ones.
    source->playOneShot(nullptr);
    EXPECT_EQ(source->oneShotsPlaying(), 2u);
    EXPECT_EQ(source->clip(), breath);
    frames(1);
    EXPECT_EQ(source->oneShotsPlaying(), 2u);
    frames(1);
    EXPECT_EQ(source->oneShotsPlaying(), 0u);
    EXPECT_TRUE(source->isPlaying());
    // The main clip has run for three frames, undisturbed by the one-shots.
    EXPECT_NEAR(source->time(), 0.3, 1e-6);
    EXPECT_EQ(Trace::find("sound", "oneshot Player/Child Tap").size(), 2u);
}

TEST_F(Playback, NewClipsDisablingAndMissingClipsStopOrDoNothing) {
    source->play(); // no clip
    EXPECT_FALSE(source->isPlaying());
    source->setClip(breath);
    source->play();
    source->setClip(breath); // the same clip: plays on
    EXPECT_TRUE(source->isPlaying());
    // Unlike setting the same clip, a different one stops playback, and play() has to be called
    // again.
    source->setClip(AudioClip::create("Music", 10));
    EXPECT_FALSE(source->isPlaying());
    source->play();
    source->playOneShot(breath);
    // Disabling ends the clip and the one-shots together, and play requests are dropped until the
    // source is enabled again.
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0u);
    source->play(); // disabled: nothing
    source->playOneShot(breath);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0u);
    // Set while disabled, so the enabling itself starts the clip without a play() call.
    source->setPlayOnEnable(true);
    source->setEnabled(true);
    EXPECT_TRUE(source->isPlaying());
    // Ignored calls leave no rows. The one-shot has a row for its start but none for being cut
    // off.
    EXPECT_EQ(sounds(), (std::vector<std::string>{
                            "0.000 sound play Player/Child Breath", "0.000 sound stop Player/Child Breath",
                            "0.000 sound play Player/Child Music", "0.000 sound oneshot Player/Child Breath",
                            "0.000 sound stop Player/Child Music", "0.000 sound play Player/Child Music"}));
}

TEST_F(Playback, VolumeAndRangeAreKept) {
    source->setVolume(1.5f);
    EXPECT_EQ(source->volume(), 1.0f);
    source->setVolume(0.25f);
    // Muting must leave the stored volume alone, so 0.25 is still read back.
    source->setMute(true);
    source->setMaxDistance(12);
    EXPECT_EQ(source->volume(), 0.25f);
    EXPECT_TRUE(source->mute());
    EXPECT_EQ(source->maxDistance(), 12.0f);
}

TEST_F(Playback, MuteAndVolumeChangesAreTracedOncePerChange) {
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> rows; // the sound rows it adds
    };
    // The steps build on one another, so their order matters. Volume is limited to 0 to 1 before
    // it is compared with the current one: 3.0 becomes 1 and changes nothing, while -2.0 becomes 0
    // and gives a row. The three frames move the clock to 0.300.
    const std::vector<Step> steps{
        {"the default volume again", [&] { source->setVolume(1.0f); }, {}},
        {"above the range reads as the default", [&] { source->setVolume(3.0f); }, {}},
        {"half", [&] { source->setVolume(0.5f); }, {"0.000 sound volume Player/Child 0.5"}},
        {"half again", [&] { source->setVolume(0.5f); }, {}},
        {"below the range is silence",
         [&] { source->setVolume(-2.0f); },
         {"0.000 sound volume Player/Child 0"}},
        {"muted", [&] { source->setMute(true); }, {"0.000 sound mute Player/Child true"}},
        {"muted again", [&] { source->setMute(true); }, {}},
        {"frames pass", [&] { frames(3); }, {}},
        {"unmuted", [&] { source->setMute(false); }, {"0.300 sound mute Player/Child false"}},
        {"full", [&] { source->setVolume(1.0f); }, {"0.300 sound volume Player/Child 1"}},
    };
    // Grows with each step and is compared with the whole trace, so a stray row fails at the step
    // that caused it.
    std::vector<std::string> expected;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        expected.insert(expected.end(), s.rows.begin(), s.rows.end());
        EXPECT_EQ(sounds(), expected);
    }
    EXPECT_FALSE(source->mute());
    EXPECT_EQ(source->volume(), 1.0f);
}

} // namespace
} // namespace engine
