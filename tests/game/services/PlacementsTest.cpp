/*
 * Checks the small components that show or hide ads when something happens in a scene: a countdown
 * ending, the player entering a volume, a panel being enabled or a button being pressed.
 * Placements loads the ads scene and waits until the ads are ready; Countdown adds a popup on top
 * and clears the trace. Most checks count trace lines, so they see how often an ad was shown and
 * not whether it is on screen now. An ad can be shown again only after it has closed and reloaded,
 * which is why some tests wait between two shows.
 */
#include "AdsTestContent.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/services/CLoseAdbutton.h"
#include "game/services/Gameplayads.h"
#include "game/services/HideReactNativeAd.h"
#include "game/services/NativeAds.h"
#include "game/services/RegisterPlacements.h"
#include "game/services/ShowAdOnSkip.h"
#include "game/services/ShowAdontrigger.h"
#include "game/services/ShowReactBannerAds.h"

namespace {

// Ads that load in 1 s and stay on screen for 2 s; the countdown popup with its label and close button.
class Placements : public AdsTestContent {
protected:
    void SetUp() override {
        AdsTestContent::SetUp();
        registerPlacements();
        start();
        run(1.5); // every kind loaded
    }
    // Counts the show lines since the trace was last cleared, so an ad that has closed again still
    // counts.
    std::size_t shown(const std::string& what) { return texts("ad", "show " + what).size(); }
};

class Countdown : public Placements {
protected:
    void SetUp() override {
        Placements::SetUp();
        engine::World& w = engine::World::get();
        popup = &w.createEntity("Popup");
        label = &w.createEntity("Count", popup).addComponent<engine::Text>();
        close = &w.createEntity("Close", popup);
        close->setActive(false);
        // The counter sits on the popup that it closes itself, so closing the popup also stops the
        // counter. Its fields can be filled in after addComponent because counting starts with the
        // next frame.
        counter = &popup->addComponent<CLoseAdbutton>();
        counter->countertext = label;
        counter->CloseButton = close;
        counter->triggerpopup = popup;
        // Drops what the ads traced while loading, so each test counts from the start of its own
        // countdown.
        engine::Trace::clear();
    }
    engine::Entity* popup = nullptr;
    engine::Entity* close = nullptr;
    engine::Text* label = nullptr;
    CLoseAdbutton* counter = nullptr;
};

TEST_F(Countdown, ShowsThreeTwoOneZeroASecondApartThenTheInterstitialAndTheCloseButton) {
    run(frame);
    EXPECT_EQ(label->text(), "3");
    EXPECT_FALSE(counter->countercheck());
    run(2.9);
    EXPECT_EQ(label->text(), "1");
    EXPECT_EQ(shown("interstitial image"), 0u);
    run(0.2);
    EXPECT_EQ(label->text(), "0");
    EXPECT_EQ(shown("interstitial image"), 1u);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(close->activeSelf());
    const auto counts = engine::Trace::find("countdown");
    ASSERT_EQ(counts.size(), 4u);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        EXPECT_TRUE(counts[i].ends_with(fmt::format("countdown Popup {}", 3 - int(i)))) << counts[i];
        if (i > 0) {
            // A step can only fall on a frame, so a second may be off by one frame; the tiny extra
            // absorbs rounding.
            EXPECT_NEAR(timeOf(counts[i]) - timeOf(counts[i - 1]), 1.0, frame + 1e-6);
        }
    }
}

TEST_F(Countdown, ChangecounterRunsItAgainFromTheNextFrame) {
    run(3.2);
    ASSERT_EQ(texts("countdown").size(), 4u);
    // The countdown closed the popup itself, so it has to be opened again before the counter gets
    // any frames. After a completed countdown, opening alone starts nothing; that takes
    // Changecounter().
    popup->setActive(true);
    close->setActive(false);
    run(1);
    EXPECT_EQ(texts("countdown").size(), 4u); // not re-armed by itself
    counter->Changecounter();
    EXPECT_TRUE(counter->countercheck());
    EXPECT_EQ(texts("countdown").size(), 4u); // not inside the call
    run(frame);
    EXPECT_EQ(texts("countdown").back(), "Popup 3");
    run(3.1);
    EXPECT_TRUE(close->activeSelf());
}

// At 1.5 s the counter has shown 3 and 2. Nothing counts while the popup is closed, and opening it
// starts a new countdown, unlike after a completed one. The single interstitial belongs to that
// second countdown.
TEST_F(Countdown, ACountdownCutShortReArmsWhenThePopupOpensAgain) {
    run(1.5);
    popup->setActive(false); // closed at "2"
    run(5);
    EXPECT_EQ(texts("countdown"), (std::vector<std::string>{"Popup 3", "Popup 2"}));
    popup->setActive(true);
    run(3.2);
    EXPECT_EQ(label->text(), "0");
    EXPECT_TRUE(close->activeSelf());
    EXPECT_EQ(shown("interstitial image"), 1u);
}

// Each unset field costs an error line and its own step, and the countdown still runs through all
// four numbers.
TEST_F(Countdown, AMissingLabelOrPopupIsAnErrorLineAndTheCloseButtonStillShows) {
    counter->countertext = nullptr;
    counter->triggerpopup = nullptr;
    run(3.2);
    EXPECT_TRUE(engine::Log::contains("CLoseAdbutton Popup: countertext is not set"));
    EXPECT_TRUE(engine::Log::contains("CLoseAdbutton Popup: triggerpopup is not set"));
    EXPECT_TRUE(close->activeSelf());
    EXPECT_EQ(texts("countdown").size(), 4u);
}

TEST_F(Placements, ATriggerVolumeShowsOneInterstitialForThePlayerOnly) {
    engine::World& w = engine::World::get();
    engine::Entity& volume = w.createEntity("AdVolume");
    // The volume lies at z = 10 and the player waits at z = -10, well clear of it, so only the
    // moves below cause an overlap. The bodies are kinematic so that they stay where setPosition
    // puts them.
    volume.transform().setPosition({0, 0, 10});
    volume.addComponent<engine::BoxCollider>().setTrigger(true);
    volume.addComponent<ShowAdontrigger>();
    engine::Entity& guard = w.createEntity("Guard");
    guard.addComponent<engine::BoxCollider>();
    guard.addComponent<engine::RigidBody>().setKinematic(true);
    engine::Entity& player = w.createEntity("Player");
    player.setTag("Player");
    player.addComponent<engine::BoxCollider>();
    player.addComponent<engine::RigidBody>().setKinematic(true);
    player.transform().setPosition({0, 0, -10});
    guard.transform().setPosition({0, 0, 10}); // not the player: nothing
    run(0.2);
    EXPECT_EQ(shown("interstitial image"), 0u);
    EXPECT_TRUE(volume.activeSelf());
    // The first entry shows the ad and switches the volume off, so the second pass meets an
    // inactive volume and the count stays at 1.
    for (int pass = 0; pass < 2; ++pass) { // in, out, in again
        player.transform().setPosition({0, 0, 10});
        run(0.2);
        player.transform().setPosition({0, 0, -10});
        run(0.2);
    }
    EXPECT_EQ(shown("interstitial image"), 1u);
    EXPECT_FALSE(volume.activeSelf());
}

TEST_F(Placements, EnablingShowsAndDisablingHides) {
    auto& game = engine::World::get().createEntity("Game").addComponent<GameManager>();
    // Starts as true so that both changes show: NativeAds clears it when enabled and sets it again
    // when disabled.
    game.isPlaying = true;
    engine::World& w = engine::World::get();
    engine::Entity& pause = w.createEntity("Pause");
    pause.addComponent<NativeAds>();
    EXPECT_EQ(shown("mrec mrec"), 1u);
    EXPECT_FALSE(game.isPlaying);
    pause.setActive(false);
    EXPECT_EQ(texts("ad", "hide mrec mrec").size(), 1u);
    EXPECT_TRUE(game.isPlaying);

    for (const char* kind : {"ShowReactBannerAds", "HideReactNativeAd"}) {
        engine::Entity& panel = w.createEntity(kind);
        // `kind` is a C string, and comparing it directly would compare pointers instead of text.
        if (std::string(kind) == "ShowReactBannerAds")
            panel.addComponent<ShowReactBannerAds>();
        else
            panel.addComponent<HideReactNativeAd>().HideNativeonResume();
        panel.setActive(false);
    }
    EXPECT_EQ(shown("mrec mrec"), 3u) << "one show per panel";
    // One hide per panel, although the second panel here gets both the HideNativeonResume() call
    // and the disabling.
    EXPECT_EQ(texts("ad", "hide mrec mrec").size(), 3u);
    EXPECT_TRUE(game.isPlaying); // only NativeAds changes it

    engine::Entity& fail = w.createEntity("LevelFail");
    fail.addComponent<Gameplayads>();
    EXPECT_EQ(shown("interstitial image"), 1u);
    // The ad stays up for 2 s and takes 1 s to load again, so it is ready after about 3 s. With a
    // shorter wait the next enabling would find nothing to show.
    run(4); // closed; loaded again
    fail.setActive(false);
    fail.setActive(true);
    EXPECT_EQ(shown("interstitial image"), 2u);
    run(4);
    fail.addComponent<ShowAdOnSkip>().AdOnSkipBtn();
    EXPECT_EQ(shown("interstitial video"), 1u);
}

} // namespace
