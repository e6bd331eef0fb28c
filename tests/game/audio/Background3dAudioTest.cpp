/*
 * Drives the level's music player through the events that game code raises and follows its fades
 * on the source's volume, clip and trace rows. A request names a track, a starting time and a fade
 * duration: the current track fades out for that long, then the new one starts and fades in to 0.1
 * for as long again. The first request skips the fade-out. A trigger zone can raise the same
 * request when the player walks in. Fades run on game time, so the tests step the world to chosen
 * points of a ramp.
 */
#include "game/audio/Background3dAudio.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/audio/BackgroundAudioTrigger.h"
#include "game/flow/EventsManager.h"
#include "tests/game/audio/AudioFixture.h"

namespace {

class Background3dAudioTest : public AudioFixture {
public:
    // The level's music object, its fields set before it is created, as content sets them.
    Background3dAudio& music(int trackCount, bool playOnStart = false) {
        // The batch holds creation back until the fields are set; otherwise the player would come
        // to life with an empty track list and without its play-on-start flag.
        world.beginBatch();
        engine::Entity& e = world.createEntity("Music");
        auto& source = e.addComponent<engine::AudioSource>();
        source.setLoop(true);
        auto& bg = e.addComponent<Background3dAudio>();
        bg.bgSource = &source;
        bg.bgMusics = tracks("Track", trackCount);
        bg.canPlayOnStart = playOnStart;
        world.endBatch();
        return bg;
    }
    static engine::AudioSource& source(Background3dAudio& bg) { return *bg.bgSource; }
    static std::string clipOf(Background3dAudio& bg) {
        const auto& clip = source(bg).clip();
        return clip ? clip->name() : "none";
    }
};

TEST_F(Background3dAudioTest, PlayOnStartBringsTrackZeroFromSilenceToATenthWithinATenthOfASecond) {
    Background3dAudio& bg = music(2, true);
    // A volume well above 0 before the first frame makes a wrongly run fade-out visible.
    source(bg).setVolume(0.7f);
    world.step(frame);
    EXPECT_TRUE(hasRow("event", "currentBgMusicEvent 0 0 0.1"));
    EXPECT_EQ(clipOf(bg), "Track0");
    EXPECT_TRUE(source(bg).isPlaying());
    EXPECT_LT(source(bg).volume(), 0.05f) << "the first fade starts from silence, without a fade-out";
    EXPECT_FALSE(bg.firstTimePlay);
    const double took = runUntil([&] { return source(bg).volume() >= 0.1f; }, 1.0);
    ASSERT_GE(took, 0.0);
    EXPECT_LE(took, 0.1);
    run(0.5);
    EXPECT_FLOAT_EQ(source(bg).volume(), 0.1f);
    // The first fade has no fade-out: one ramp, from silence.
    EXPECT_EQ(rows("sound", "fade"), std::vector<std::string>{"fade Music 0 0.1 0.1"});
    // The first row is the test's own setting; the ramp adds only its start at 0 and its end at
    // 0.1, not the values between.
    EXPECT_EQ(rows("sound", "volume"),
              (std::vector<std::string>{"volume Music 0.7", "volume Music 0", "volume Music 0.1"}));
}

TEST_F(Background3dAudioTest, AnIndexOutsideTheTracksFadesOutThenPlaysTrackZeroFromTheStartingTime) {
    // With three tracks, 3 is the first index past the end, 7 is far beyond it and -1 lies below
    // the start.
    for (int index : {7, 3, -1}) {
        Background3dAudio& bg = music(3);
        // Uses up the fade-free first request, so that the next one has a playing track to fade
        // out.
        EventsManager::currentBgMusicEvent.raise(1, 0.0f, 0.1f);
        run(0.5);
        ASSERT_EQ(clipOf(bg), "Track1");
        ASSERT_FLOAT_EQ(source(bg).volume(), 0.1f);

        EventsManager::currentBgMusicEvent.raise(index, 30.0f, 2.0f);
        run(1.0);
        EXPECT_NEAR(source(bg).volume(), 0.05f, 0.005f) << index << ": halfway through the fade-out";
        EXPECT_EQ(clipOf(bg), "Track1") << index;
        // Now 2.05 seconds in: the fade-out ended at 2, the switch is done and the fade-in has
        // reached only about 0.0025.
        run(1.05);
        EXPECT_EQ(clipOf(bg), "Track0") << index;
        EXPECT_TRUE(source(bg).isPlaying());
        EXPECT_NEAR(source(bg).time(), 30.0, 0.1) << index;
        EXPECT_LT(source(bg).volume(), 0.005f);
        run(1.0);
        EXPECT_NEAR(source(bg).volume(), 0.05f, 0.005f) << index << ": halfway through the fade-in";
        run(1.1);
        EXPECT_FLOAT_EQ(source(bg).volume(), 0.1f) << index;
        // A player left alive would also answer the next pass's events.
        world.destroyImmediate(bg.entity());
    }
}

TEST_F(Background3dAudioTest, StopFadesToSilenceInItsDurationAndLeavesTrackZeroPlayingFromItsStart) {
    Background3dAudio& bg = music(2);
    EventsManager::currentBgMusicEvent.raise(1, 5.0f, 0.1f);
    run(0.5);
    // Drops the rows of the first request, so the lists at the end describe the stop alone.
    engine::Trace::clear();
    // A stop runs the same two ramps with a target of 0: one second from 0.1 to 0, the switch to
    // track 0, then a second from 0 to 0.
    EventsManager::StopBgMusic.raise(1.0f);
    run(0.5);
    EXPECT_NEAR(source(bg).volume(), 0.05f, 0.005f);
    // At 1.05 seconds the switch has just happened, so track 0 is still within its first tenth of
    // a second.
    run(0.55);
    EXPECT_EQ(clipOf(bg), "Track0");
    EXPECT_TRUE(source(bg).isPlaying());
    EXPECT_LT(source(bg).time(), 0.1);
    EXPECT_FLOAT_EQ(source(bg).volume(), 0.0f);
    run(2.0);
    EXPECT_FLOAT_EQ(source(bg).volume(), 0.0f);
    EXPECT_EQ(rows("sound", "fade"), (std::vector<std::string>{"fade Music 0.1 0 1", "fade Music 0 0 1"}));
    EXPECT_EQ(rows("sound", "play"), std::vector<std::string>{"play Music Track0"});
}

TEST_F(Background3dAudioTest, OfTwoOverlappingRequestsTheOneFinishingLastDecides) {
    Background3dAudio& bg = music(3);
    EventsManager::currentBgMusicEvent.raise(0, 0.0f, 0.1f);
    run(0.5);
    // The longer one is asked first: its fade-out ends after the shorter one has switched.
    EventsManager::currentBgMusicEvent.raise(1, 0.0f, 1.0f);
    run(0.2);
    // About 0.08, as the first request has run 0.2 of its 1 second; the second request's ramp
    // starts from this value, not from 0.1.
    const float before = source(bg).volume();
    const double bStart = engine::Time::time();
    EventsManager::currentBgMusicEvent.raise(2, 0.0f, 0.5f);
    run(0.25);
    // Both fade the source out in the same frames; the one started last writes last, so its ramp is heard.
    const double bElapsed = engine::Time::time() - bStart + frame;
    // With about 0.267 of 0.5 seconds elapsed, 0.08 falls to roughly 0.037. The first request's
    // ramp alone would stand near 0.055.
    EXPECT_NEAR(source(bg).volume(), before * (1.0 - bElapsed / 0.5), 0.002);
    // Now 0.75 seconds after the first request: the second ended its fade-out at 0.7 and switched,
    // while the first switches at 1.0, which the next run passes.
    run(0.3);
    EXPECT_EQ(clipOf(bg), "Track2");
    run(0.3);
    EXPECT_EQ(clipOf(bg), "Track1");
    run(2.0);
    EXPECT_EQ(clipOf(bg), "Track1");
    EXPECT_FLOAT_EQ(source(bg).volume(), 0.1f);
    EXPECT_EQ(rows("sound", "play"),
              (std::vector<std::string>{"play Music Track0", "play Music Track2", "play Music Track1"}));
}

TEST_F(Background3dAudioTest, AFrozenGameFreezesTheRampAndADestroyedPlayerTakesItsFadesAlong) {
    Background3dAudio& bg = music(2);
    EventsManager::currentBgMusicEvent.raise(0, 0.0f, 1.0f);
    run(0.5);
    const float halfway = source(bg).volume();
    EXPECT_NEAR(halfway, 0.05f, 0.005f);
    // A time scale of 0 stops game time while frames still run, so two seconds of stepping must
    // not move the ramp.
    engine::Time::setTimeScale(0.0f);
    run(2.0);
    EXPECT_FLOAT_EQ(source(bg).volume(), halfway);
    engine::Time::setTimeScale(1.0f);

    // A second source ramped by a player that goes away: the fade ends with it.
    engine::Entity& other = world.createEntity("Other");
    auto& otherSource = other.addComponent<engine::AudioSource>();
    otherSource.setVolume(0.0f);
    Background3dAudio& owner = music(1);
    owner.Fade(&otherSource, 1.0f, 1.0f, 0, 0.0f);
    run(0.25);
    const float reached = otherSource.volume();
    EXPECT_GT(reached, 0.0f);
    // The ramp belongs to the player that started it, not to the source; a further second would
    // otherwise have been enough to finish it.
    world.destroyImmediate(owner.entity());
    run(1.0);
    EXPECT_FLOAT_EQ(otherSource.volume(), reached);
}

TEST_F(Background3dAudioTest, ADisabledPlayerMissesRequestsAndAnEmptyListPlaysNothing) {
    Background3dAudio& bg = music(2);
    bg.setEnabled(false);
    EventsManager::currentBgMusicEvent.raise(1, 0.0f, 0.1f);
    run(0.5);
    EXPECT_FALSE(source(bg).isPlaying());
    // The request made while disabled is lost, not queued, and does not use up the fade-free first
    // play.
    EXPECT_TRUE(bg.firstTimePlay);
    bg.setEnabled(true);
    EventsManager::currentBgMusicEvent.raise(1, 0.0f, 0.1f);
    run(0.5);
    EXPECT_EQ(clipOf(bg), "Track1");
    // Removed so that only the player without tracks answers the events below.
    world.destroyImmediate(bg.entity());

    engine::Trace::clear();
    Background3dAudio& empty = music(0, true);
    // The empty list is reported once, on creation; the requests below must not add a second
    // error.
    EXPECT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_TRUE(engine::Log::contains("Background3dAudio Music: bgMusics is empty; no music plays"));
    // A bad index normally falls back to track 0, which does not exist here either.
    EventsManager::currentBgMusicEvent.raise(-4, 0.0f, 0.1f);
    EventsManager::StopBgMusic.raise(0.5f);
    run(1.0);
    EXPECT_FALSE(source(empty).isPlaying());
    EXPECT_TRUE(rows("sound").empty());
    EXPECT_EQ(engine::Log::errorCount(), 1u);
}

TEST_F(Background3dAudioTest, ATriggerFiresOnceOnTheFirstEntryOfItsTagOnly) {
    Background3dAudio& bg = music(3);
    world.beginBatch();
    engine::Entity& zone = world.createEntity("Zone");
    auto& box = zone.addComponent<engine::BoxCollider>();
    box.setSize({2, 2, 2});
    box.setTrigger(true);
    auto& trigger = zone.addComponent<BackgroundAudioTrigger>();
    trigger.newBgClipID = 2;
    trigger.startingTime = 4;
    trigger.delay = 0.25f;
    trigger.detectedTag = "Player";
    int entered = 0;
    trigger.OnTriggerEntered.add([&] { ++entered; });
    world.endBatch();
    // The zone destroys itself when it fires, so its end is checked through a Ref; the plain
    // reference would dangle.
    const engine::Ref<engine::Entity> zoneRef(zone);

    auto walker = [&](const std::string& name, const std::string& tag) -> engine::Entity& {
        engine::Entity& e = world.createEntity(name);
        e.setTag(tag);
        // Ten away is well outside the zone, which reaches 1 from the origin, so the later move
        // counts as an entry.
        e.transform().setPosition({0, 0, 10});
        auto& capsule = e.addComponent<engine::CharacterController>();
        capsule.setRadius(0.4f);
        capsule.setHeight(1.8f);
        return e;
    };
    engine::Entity& guard = walker("Guard", "Enemy");
    engine::Entity& player = walker("Player", "Player");
    // The wrong tag enters first and must neither fire the trigger nor use it up.
    guard.transform().setPosition({0, 0, 0});
    run(0.2);
    EXPECT_EQ(entered, 0);
    EXPECT_TRUE(zoneRef.isAlive());
    EXPECT_TRUE(rows("event", "currentBgMusicEvent").empty());

    player.transform().setPosition({0, 0, 0});
    run(0.1);
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(zoneRef) << "the trigger's object goes once it fired";
    EXPECT_EQ(rows("event", "currentBgMusicEvent"), std::vector<std::string>{"currentBgMusicEvent 2 4 0.25"});
    // Leaving and coming back shows that a second entry raises nothing, as the zone is gone.
    player.transform().setPosition({0, 0, 10});
    run(0.2);
    player.transform().setPosition({0, 0, 0});
    run(1.0);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(rows("event", "currentBgMusicEvent").size(), 1u);
    EXPECT_EQ(clipOf(bg), "Track2");
    EXPECT_GT(source(bg).time(), 4.0);
    // About 1.3 seconds have passed since the entry and the track started at 4, so it stands near
    // 5.3.
    EXPECT_LT(source(bg).time(), 4.0 + 1.5);
}

} // namespace
