/*
 * Exercises the audio manager and the Audio component that mutes a level's source along with the
 * music switch. The switch lives in three places that must agree: the saved "Music" preference,
 * playerPref::Music and the manager's isMusic. Music plays on a child source whose wanted volume
 * is remembered apart from its actual one, while interface sounds are one-shots on the manager's
 * own source. The manager is a single instance held in a static, so tests that build several must
 * mind which came first.
 */
#include "game/audio/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/audio/Audio.h"
#include "game/flow/playerPref.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::World;

// Most tests read results straight after a call, as the manager acts at once; the world is stepped
// only where time or a pending destruction matters.
class AudioManagerTest : public testing::Test {
protected:
    // The manager's object, with its own source for interface sounds and a child source for the music.
    AudioManager& makeManager(std::string name = "Audio") {
        engine::Entity& root = World::get().createEntity(std::move(name));
        root.addComponent<AudioSource>();
        engine::Entity& music = World::get().createEntity("Music", &root);
        AudioSource& bg = music.addComponent<AudioSource>();
        bg.setLoop(true);
        // Adding the component already loads the saved switch, so a test that needs a certain
        // preference must write it before calling makeManager. The sources and clips are filled in
        // afterwards.
        AudioManager& manager = root.addComponent<AudioManager>();
        manager.bgSource = &bg;
        manager.Tap_Sound = AudioClip::create("Tap", 0.2);
        return manager;
    }
    static AudioSource& bg(AudioManager& m) { return *m.bgSource; }

    engine::AudioClipPtr theme = AudioClip::create("Theme", 60);
};

TEST_F(AudioManagerTest, MusicOffStartsTheTrackSilentlyAndOnRestoresTheRememberedVolume) {
    AudioManager& m = makeManager();
    // With music off, the track runs at volume 0 and 0.8 is kept in bgCurrentVolume, from which
    // switching on restores it.
    m.MusicToggle(false);
    m.SetBgMusic(theme, 0.8f);
    EXPECT_FLOAT_EQ(m.bgCurrentVolume, 0.8f);
    EXPECT_TRUE(bg(m).isPlaying());
    EXPECT_EQ(bg(m).clip(), theme);
    EXPECT_FLOAT_EQ(bg(m).volume(), 0.0f);

    m.MusicToggle(true);
    EXPECT_TRUE(m.isMusic);
    EXPECT_TRUE(bg(m).isPlaying());
    EXPECT_FLOAT_EQ(bg(m).volume(), 0.8f);
    // The fallback of -1 tells a missing key from a saved 0 or 1.
    EXPECT_EQ(engine::Prefs::getInt("Music", -1), 1);
}

TEST_F(AudioManagerTest, MusicOffKeepsTheTrackRunningAtZeroAndSavesTheSwitch) {
    AudioManager& m = makeManager();
    m.SetBgMusic(theme, 0.6f);
    // Lets the track get a second in, so that the time check below would catch a toggle that
    // restarted it from 0.
    World::get().advance(1.0);
    m.MusicToggle(false);
    EXPECT_FALSE(m.isMusic);
    EXPECT_TRUE(bg(m).isPlaying());
    EXPECT_FLOAT_EQ(bg(m).volume(), 0.0f);
    EXPECT_EQ(playerPref::Music, 0);
    EXPECT_EQ(engine::Prefs::getInt("Music", -1), 0);
    EXPECT_GT(bg(m).time(), 0.5);

    // Unlike switching off, stopping halts the source; switching on must then start it again as
    // well as restore 0.6.
    m.StopBGMusic();
    EXPECT_FALSE(bg(m).isPlaying());
    m.MusicToggle(true);
    EXPECT_TRUE(bg(m).isPlaying());
    EXPECT_FLOAT_EQ(bg(m).volume(), 0.6f);
}

TEST_F(AudioManagerTest, ANullClipOnlyAppliesTheVolumeRule) {
    AudioManager& m = makeManager();
    m.SetBgMusic(theme, 1.0f);
    // Without a clip the current track stays and keeps playing; only the volume and its remembered
    // value move to 0.3.
    m.SetBgMusic(nullptr, 0.3f);
    EXPECT_EQ(bg(m).clip(), theme);
    EXPECT_TRUE(bg(m).isPlaying());
    EXPECT_FLOAT_EQ(bg(m).volume(), 0.3f);
    EXPECT_FLOAT_EQ(m.bgCurrentVolume, 0.3f);

    // The same call on a stopped source with music off must not start it: 0.5 is remembered while
    // the source stays at 0.
    m.StopBGMusic();
    m.MusicToggle(false);
    m.SetBgMusic(nullptr, 0.5f);
    EXPECT_FALSE(bg(m).isPlaying());
    EXPECT_FLOAT_EQ(bg(m).volume(), 0.0f);
    EXPECT_FLOAT_EQ(m.bgCurrentVolume, 0.5f);
}

TEST_F(AudioManagerTest, OnlyASavedMusicOfOneCountsAsOn) {
    struct Case {
        int saved;
        bool on;
    };
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        // Saved before the objects exist, because both Audio and the manager read the preference
        // when they are created.
        engine::Prefs::setInt("Music", c.saved);
        engine::Entity& e = World::get().createEntity("Source");
        AudioSource& source = e.addComponent<AudioSource>();
        e.addComponent<Audio>();
        EXPECT_EQ(source.mute(), !c.on) << "saved Music " << c.saved;

        AudioManager& m = makeManager();
        EXPECT_EQ(m.isMusic, c.on) << "saved Music " << c.saved;
        playerPref::Music = c.saved;
        // Set to the wrong answer first, so IsMusicOn has to work it out again from
        // playerPref::Music to pass.
        m.isMusic = !c.on;
        m.IsMusicOn();
        EXPECT_EQ(m.isMusic, c.on) << "saved Music " << c.saved;
        World::get().destroyImmediate(e);
        World::get().destroyImmediate(m.entity());
        // The instance is static and outlasts the pass, so it is cleared by hand; a manager that
        // finds an earlier one is destroyed.
        AudioManager::instance.reset();
    }
}

TEST_F(AudioManagerTest, AudioAppliesTheSwitchEachTimeItIsEnabled) {
    engine::Entity& e = World::get().createEntity("Source");
    AudioSource& source = e.addComponent<AudioSource>();
    Audio& audio = e.addComponent<Audio>();
    // Nothing has been saved yet, and a missing preference counts as on.
    EXPECT_FALSE(source.mute());
    // Written straight to the preferences with no manager around, so only the re-enabling below
    // can bring the new value to the source.
    engine::Prefs::setInt("Music", 0);
    audio.setEnabled(false);
    audio.setEnabled(true);
    EXPECT_TRUE(source.mute());
}

TEST_F(AudioManagerTest, AnEnabledAudioFollowsEveryMusicToggleAndADisabledOneDoesNot) {
    AudioManager& m = makeManager();
    engine::Entity& level = World::get().createEntity("LevelMusic");
    AudioSource& source = level.addComponent<AudioSource>();
    Audio& audio = level.addComponent<Audio>();
    struct Step {
        bool enabled;
        bool toggle;
        bool muted;
    };
    // The third step switches music off while the component is disabled, so the source stays
    // unmuted; the fourth enables it again and it is muted.
    for (const Step& s : {Step{true, false, true}, Step{true, true, false}, Step{false, false, false},
                          Step{true, false, true}}) {
        audio.setEnabled(s.enabled);
        m.MusicToggle(s.toggle);
        EXPECT_EQ(source.mute(), s.muted) << "enabled " << s.enabled << ", music " << s.toggle;
    }
    // Disabling and enabling again must leave one listener, not one more each time, and destroying
    // the object must remove it.
    EXPECT_EQ(AudioManager::musicSwitched.size(), 1u);
    World::get().destroyImmediate(level);
    EXPECT_EQ(AudioManager::musicSwitched.size(), 0u);
}

TEST_F(AudioManagerTest, SoundToggleSavesTheSwitchAsAnInt) {
    AudioManager& m = makeManager();
    m.SoundToggle(false);
    EXPECT_FALSE(m.isSound);
    EXPECT_EQ(engine::Prefs::getInt("Sound", -1), 0);
    // The sound switch must not write this other setting.
    EXPECT_FALSE(engine::Prefs::hasKey("PlayerSensitivity"));
    m.SoundToggle(true);
    EXPECT_EQ(engine::Prefs::getInt("Sound", -1), 1);
}

TEST_F(AudioManagerTest, EachInterfaceSoundPlaysItsClipOnceOnTheManagersSource) {
    AudioManager& m = makeManager();
    struct Case {
        void (AudioManager::*play)();
        engine::AudioClipPtr AudioManager::*clip;
        const char* name;
    };
    const Case cases[] = {
        {&AudioManager::TapSound, &AudioManager::Tap_Sound, "Tap"},
        {&AudioManager::TapBackSound, &AudioManager::Tap_BackSound, "TapBack"},
        {&AudioManager::BackButtonSound, &AudioManager::Play_Button, "Back"},
        {&AudioManager::PopupSound, &AudioManager::Popup_Sound, "Popup"},
        {&AudioManager::BuySound, &AudioManager::Buy_sound, "Buy"},
        {&AudioManager::LowCoinsSound, &AudioManager::Low_Coins, "LowCoins"},
        {&AudioManager::ModeSelectionSound, &AudioManager::Selection_Sound, "ModeSelection"},
        {&AudioManager::MenuSelectionSOund, &AudioManager::Menu_Selection, "MenuSelection"},
        {&AudioManager::LevelCompleteSound, &AudioManager::Level_Complete, "LevelComplete"},
        {&AudioManager::InstructionPanelSound, &AudioManager::RingSound, "Ring"},
    };
    // All clips are set before any is played, so a method wired to the wrong field shows up as
    // another clip's name.
    for (const Case& c : cases)
        m.*c.clip = AudioClip::create(c.name, 0.5);
    for (const Case& c : cases) {
        // Clearing leaves just the row of this call. Its time stamp is 0.000 because the world is
        // not stepped in this test.
        engine::Trace::clear();
        (m.*c.play)();
        EXPECT_EQ(engine::Trace::find("sound"),
                  std::vector<std::string>{std::string("0.000 sound oneshot Audio ") + c.name});
    }
    EXPECT_FALSE(bg(m).isPlaying());
}

TEST_F(AudioManagerTest, AMissingClipOrSourceIsSkipped) {
    AudioManager& m = makeManager();
    m.Tap_Sound = nullptr;
    m.TapSound();
    // With no music source the three calls below do nothing audible, yet the requested volume is
    // still remembered.
    m.bgSource.reset();
    m.SetBgMusic(theme, 0.4f);
    m.MusicToggle(true);
    m.StopBGMusic();
    EXPECT_FLOAT_EQ(m.bgCurrentVolume, 0.4f);
    EXPECT_TRUE(engine::Trace::find("sound").empty());
}

TEST_F(AudioManagerTest, ALaterManagerIsDestroyedAndTheFirstKeepsItsState) {
    AudioManager& first = makeManager("First");
    first.SetBgMusic(theme, 0.7f);
    AudioManager& second = makeManager("Second");
    EXPECT_EQ(AudioManager::instance.get(), &first);
    // The second manager is only marked here and goes with the next step, after which the
    // reference to it must not be used.
    EXPECT_TRUE(second.entity().isDestroying());
    World::get().step(1.0f / 60);
    EXPECT_EQ(World::get().find("Second"), nullptr);
    EXPECT_EQ(AudioManager::instance.get(), &first);
    EXPECT_FLOAT_EQ(first.bgCurrentVolume, 0.7f);
    EXPECT_EQ(first.Tap_Sound->name(), "Tap");
    EXPECT_TRUE(first.entity().keptAcrossLoads());
}

TEST_F(AudioManagerTest, CreationLoadsTheSavedSwitch) {
    engine::Prefs::setInt("Music", 0);
    AudioManager& m = makeManager();
    EXPECT_EQ(playerPref::Music, 0);
    EXPECT_FALSE(m.isMusic);
    EXPECT_TRUE(m.isSound);
}

} // namespace
