#include "game/services/GamePlay_Ads_manager.h"

#include "AdsTestContent.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/PrefKeys.h"
#include "game/services/RegisterPlacements.h"
#include "platform/outline/Outline.h"
#include "tests/game/ui/MenuRig.h"

namespace {

// The ads scene, the menus' managers with the message box, and one level's helps: two buttons, a label, a
// panel, an outlined item and the tagged player.
class Helps : public AdsTestContent {
protected:
    void SetUp() override {
        AdsTestContent::SetUp();
        registerPlacements();
        // The rewarded ad loads in 1 s and plays for 2 s.
        start(
            R"({"image": {"loadLatency": 1000}, "video": {"loadLatency": 1000}, "cp-inter": {"loadLatency": 1000}})");
        rig = std::make_unique<MenuRig>();
        engine::World& w = engine::World::get();
        player = &w.createEntity("Player");
        player->setTag("Player");
        level = &w.createEntity("Level");
        hide = &w.createEntity("HideBtn", level).addComponent<engine::Button>();
        visible = &w.createEntity("VisibleBtn", level).addComponent<engine::Button>();
        label = &w.createEntity("TimerText", level).addComponent<engine::Text>();
        panel = &w.createEntity("Timerpnl", level);
        panel->setActive(false);
        item = &w.createEntity("Item", level);
        outline = &item->addComponent<outline::Outline>();
        outline->setEnabled(false);
        helps = &level->addComponent<GamePlay_Ads_manager>();
        helps->HideBtn = hide;
        helps->Visible_Btn = visible;
        helps->timerText = label;
        helps->Timerpnl = panel;
        helps->Searchable_Item = item;
    }
    void yes() { rig->box.ActionButtonYes(); }

    std::unique_ptr<MenuRig> rig;
    engine::Entity* player = nullptr;
    engine::Entity* level = nullptr;
    engine::Button* hide = nullptr;
    engine::Button* visible = nullptr;
    engine::Text* label = nullptr;
    engine::Entity* panel = nullptr;
    engine::Entity* item = nullptr;
    outline::Outline* outline = nullptr;
    GamePlay_Ads_manager* helps = nullptr;
};

TEST_F(Helps, EachFreeFirstUseWritesItsKeyAndGrantsAtOnceWithoutAQuestion) {
    run(2.5); // the player has been found
    EXPECT_EQ(helps->Player.get(), player);
    helps->HideAndSeek_Activate();
    EXPECT_EQ(engine::Prefs::getInt(PrefKeys::HideAndSeek), 1);
    EXPECT_TRUE(player->compareTag("Untagged"));
    EXPECT_FALSE(hide->interactable());
    EXPECT_TRUE(visible->interactable());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(helps->timerIsRunning());
    EXPECT_FLOAT_EQ(helps->timeRemaining(), 20);
    helps->ItemVisible_Activate();
    EXPECT_EQ(engine::Prefs::getInt(PrefKeys::VisibleItems), 1);
    EXPECT_TRUE(outline->outlined());
    EXPECT_FALSE(visible->interactable());
    EXPECT_TRUE(texts("ui", "message").empty());
    EXPECT_EQ(texts("help"), (std::vector<std::string>{"HideAndSeek start 20", "VisibleItems start 20"}));
    run(1);
    EXPECT_EQ(label->text(), "Time: 19.00");
    EXPECT_TRUE(engine::Log::contains("its timer update"));
}

TEST_F(Helps, TheSharedTimerRestartsAtASecondGrantFreezesInAPauseAndUndoesBothHelps) {
    run(2.5);
    helps->HideAndSeek_Activate();
    run(10);                       // 10 s left
    helps->ItemVisible_Activate(); // restarts the shared timer at 20 s
    EXPECT_FLOAT_EQ(helps->timeRemaining(), 20);
    run(15);
    EXPECT_TRUE(player->compareTag("Untagged")); // hide and seek runs on with the restarted timer
    engine::Time::setTimeScale(0);
    const float frozen = helps->timeRemaining();
    run(30);
    EXPECT_FLOAT_EQ(helps->timeRemaining(), frozen);
    EXPECT_TRUE(outline->outlined());
    engine::Time::setTimeScale(1);
    run(5.2);
    EXPECT_FALSE(helps->timerIsRunning());
    EXPECT_TRUE(player->compareTag("Player"));
    EXPECT_TRUE(hide->interactable());
    EXPECT_TRUE(visible->interactable());
    EXPECT_FALSE(outline->outlined());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(engine::Log::contains("Timer has ended!"));
    EXPECT_EQ(texts("help", "end").size(), 1u);
    EXPECT_EQ(texts("tag"), (std::vector<std::string>{"Player Untagged", "Player Player"}));
    // The helps ended 20 s of game time after the second grant; the pause stopped game time.
    const auto end = engine::Trace::find("help", "end");
    const auto second = engine::Trace::find("help", "VisibleItems");
    EXPECT_NEAR(timeOf(end[0]) - timeOf(second[0]), 20, 2 * frame);
}

TEST_F(Helps, APaidUseAsksThenPaysWithARewardedAd) {
    engine::Prefs::setInt(PrefKeys::VisibleItems, 1);
    engine::Prefs::setString(PrefKeys::HideAndSeek, "taken"); // another type counts as present
    run(0.5);                                                 // no rewarded ad ready yet
    helps->ItemVisible_Activate();
    EXPECT_EQ(texts("ui", "message"),
              std::vector<std::string>{"message Message Yes+No Do you want to see the Hidden Items? "});
    yes();
    run(frame);
    EXPECT_FALSE(outline->outlined()); // no ad: nothing granted, the button stays usable
    EXPECT_TRUE(visible->interactable());
    EXPECT_TRUE(texts("help").empty());

    run(1); // the rewarded ad has loaded
    helps->HideAndSeek_Activate();
    EXPECT_EQ(texts("ui", "message").back(), "message Message Yes+No Do you want to Witch Ignore you? ");
    yes();
    EXPECT_TRUE(player->compareTag("Player")); // not before the ad pays
    run(2.5);
    EXPECT_EQ(texts("ads", "grant").size(), 1u);
    EXPECT_TRUE(player->compareTag("Untagged"));
    EXPECT_FALSE(hide->interactable());
}

TEST_F(Helps, AGrantInTheFirstTwoSecondsStillFindsThePlayer) {
    run(0.5);
    helps->HideAndSeek_Activate();
    EXPECT_EQ(helps->Player.get(), player);
    EXPECT_TRUE(player->compareTag("Untagged"));
    run(25);
    EXPECT_TRUE(player->compareTag("Player"));
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(Helps, APlayerAGuardUntaggedStaysUntaggedWhenTheHelpsEnd) {
    run(2.5);
    helps->ItemVisible_Activate();
    run(1);
    player->setTag("Untagged"); // a guard's attack
    run(20);
    EXPECT_FALSE(outline->outlined());
    EXPECT_TRUE(player->compareTag("Untagged"));
    EXPECT_TRUE(texts("tag").empty());

    // Hide and seek took the tag, a guard changed it meanwhile: what the guard set stays.
    player->setTag("Player");
    helps->HideAndSeek_Reward();
    player->setTag("Caught");
    run(21);
    EXPECT_TRUE(player->compareTag("Caught"));
}

TEST_F(Helps, AGrantAfterTheLevelIsGoneDoesNothing) {
    engine::Prefs::setInt(PrefKeys::HideAndSeek, 1);
    run(1.5); // the rewarded ad is ready
    helps->HideAndSeek_Activate();
    yes();
    engine::World::get().destroy(*level);
    run(3); // the ad pays after the level went
    EXPECT_EQ(texts("ads", "grant").size(), 1u);
    EXPECT_TRUE(player->compareTag("Player"));
    EXPECT_TRUE(texts("help").empty());
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(Helps, MissingPiecesAreOneErrorLineEachAndTheRestOfTheGrantRuns) {
    engine::World::get().destroy(*player);
    helps->HideBtn = nullptr;
    helps->Timerpnl = nullptr;
    helps->timerText = nullptr;
    helps->Searchable_Item = &engine::World::get().createEntity("Plain", level);
    run(2.5);
    EXPECT_EQ(engine::Log::errorCount(), 0u); // no player is a fault only when there is one to retag
    helps->HideAndSeek_Reward();
    EXPECT_TRUE(engine::Log::contains("GamePlay_Ads_manager Level: Player is not set, nothing to retag"));
    helps->ItemVisible_Reward();
    EXPECT_TRUE(engine::Log::contains("GamePlay_Ads_manager Level: HideBtn is not set"));
    EXPECT_TRUE(engine::Log::contains("GamePlay_Ads_manager Level: Timerpnl is not set"));
    EXPECT_TRUE(engine::Log::contains("GamePlay_Ads_manager Level: timerText is not set"));
    EXPECT_TRUE(
        engine::Log::contains("GamePlay_Ads_manager Level: Searchable_Item Level/Plain has no Outline"));
    EXPECT_FALSE(visible->interactable()); // the rest of the grant ran
    EXPECT_TRUE(helps->timerIsRunning());
    const std::size_t errors = engine::Log::errorCount();
    run(21);
    EXPECT_TRUE(visible->interactable());
    EXPECT_FALSE(helps->timerIsRunning());
    EXPECT_EQ(engine::Log::errorCount(), errors); // nothing more while the timer ran
}

TEST_F(Helps, StopTimerHaltsTheCountWithoutEndingTheHelps) {
    run(2.5);
    helps->ItemVisible_Activate();
    run(5);
    helps->StopTimer();
    const float left = helps->timeRemaining();
    run(30);
    EXPECT_FLOAT_EQ(helps->timeRemaining(), left);
    EXPECT_TRUE(outline->outlined());
    EXPECT_TRUE(texts("help", "end").empty());
}

} // namespace
