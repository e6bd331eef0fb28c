/*
 * Runs the hunger countdown in simulated time and checks the warning, the revive offer, the level
 * failure, food and the handling of a second or destroyed manager. The fixture supplies the
 * wallet, menus and ads through one rig, and time moves on in half-second steps. Hunger falls by
 * one point every three seconds while the game is playing, so the expected values follow directly
 * from the clock. Reaching zero stops the countdown until a paid ad or the wallet's extra life
 * refills it.
 */
#include "game/player/HealthManager.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/ui/Image.h"
#include "game/economy/EconomySystemManager.h"
#include "game/player/EatItem.h"
#include "game/player/RegisterPlayer.h"
#include "game/ui/MessageTexts.h"
#include "tests/game/economy/EconomyRig.h"

#include <gtest/gtest.h>

namespace {

using engine::Trace;

class HealthManagerTest : public testing::Test {
protected:
    // Members are initialised in the order they are declared, so the rig exists before the bar is
    // created, and both exist before the constructor body uses the rig.
    EconomyRig rig;
    engine::Image& bar = world().createEntity("HungerBar").addComponent<engine::Image>();

    HealthManagerTest() {
        registerPlayer();
        // The countdown stands still unless the game is playing, so tests start with it on and the
        // freeze test turns it off.
        rig.menus.game.isPlaying = true;
    }

    static engine::World& world() { return engine::World::get(); }

    // A manager with hunger `current` of 100, one point every 3 s, started at once.
    HealthManager& manager(float current = 100.0f, const std::string& name = "Health") {
        // The object is inactive while its hunger and bar are set, so that the manager starts with
        // these values.
        engine::Entity& e = world().createEntity(name);
        e.setActive(false);
        HealthManager& h = e.addComponent<HealthManager>();
        h.PlayerHelth.Hunger = {current, 100.0f, 3.0f};
        h.HungerBar = &bar;
        e.setActive(true);
        // Callers count their clock from the end of this step. If another manager already exists,
        // the new one is gone by now and the returned reference must not be used.
        world().step(0.5f);
        return h;
    }

    // The message box's shown buttons.
    std::string buttons() const {
        // Names are joined in the fixed order Yes, No, Close, with a space between, so the revive
        // question reads "Yes No".
        std::string shown;
        for (const auto& [name, button] :
             {std::pair{"Yes", &rig.menus.box.Yes}, std::pair{"No", &rig.menus.box.No},
              std::pair{"Close", &rig.menus.box.Close}})
            if ((*button)->activeSelf())
                shown += (shown.empty() ? "" : " ") + std::string(name);
        return shown;
    }

    // Steps to `seconds` of game time since the manager's start, in half seconds.
    void until(float& clock, float seconds) {
        // The target is absolute and the caller's clock is carried on between calls. The quarter
        // second is half a step of tolerance: for a target of 3.0, the last step is taken at 2.5
        // and the loop stops at 3.0.
        while (clock + 0.25f < seconds) {
            world().step(0.5f);
            clock += 0.5f;
        }
    }
};

TEST_F(HealthManagerTest, WarnsAt240SecondsOffersTheReviveAt300AndDeclinedFailsTheLevel) {
    HealthManager& h = manager();
    float clock = 0.0f;
    until(clock, 239.5f);
    // After 239.5 s, 79 points are gone and 21 are left. The eightieth goes at 240 s, giving the
    // 20 that raises the warning.
    EXPECT_EQ(h.PlayerHelth.Hunger.CurrentAmount, 21.0f);
    EXPECT_EQ(rig.message(), "");
    until(clock, 240.0f);
    EXPECT_EQ(h.PlayerHelth.Hunger.CurrentAmount, 20.0f);
    EXPECT_EQ(rig.message(), MessageTexts::HungerWarning);
    EXPECT_EQ(buttons(), "Close");
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.2f);
    // Closes the warning, so that the empty message at 299.5 s shows it is not raised again on the
    // way down.
    rig.menus.box.ActionButtonOK_Close();

    until(clock, 299.5f);
    EXPECT_EQ(h.PlayerHelth.Hunger.CurrentAmount, 1.0f);
    EXPECT_EQ(rig.message(), "");
    until(clock, 300.0f);
    EXPECT_EQ(h.PlayerHelth.Hunger.CurrentAmount, 0.0f);
    EXPECT_EQ(rig.message(), MessageTexts::Revive);
    EXPECT_EQ(buttons(), "Yes No");
    const auto hunger = Trace::find("player", "hunger");
    // One line per point, from 99 down to 0, makes exactly 100, so no value is skipped or
    // repeated.
    ASSERT_EQ(hunger.size(), 100u);
    EXPECT_NE(hunger.front().find("player hunger 99"), std::string::npos);
    EXPECT_NE(hunger.back().find("player hunger 0"), std::string::npos);

    // Closing the revive question without choosing Yes counts as declining: the level fails and no
    // reward is left waiting.
    rig.menus.box.ActionButtonOK_Close();
    EXPECT_TRUE(rig.menus.shown(Popups::LevelFail));
    EXPECT_FALSE(rig.ads.RewardUser);
    // The countdown is over.
    until(clock, 400.0f);
    EXPECT_EQ(Trace::find("player", "hunger").size(), 100u);
}

TEST_F(HealthManagerTest, AcceptedReviveRefillsAndRestartsTheCountdown) {
    HealthManager& h = manager(1.0f);
    float clock = 0.0f;
    // Starting at 1, the first point lost at 3 s already brings hunger to zero.
    until(clock, 3.0f);
    ASSERT_EQ(rig.message(), MessageTexts::Revive);
    rig.menus.box.ActionButtonYes();
    // No ad paid yet: hunger stays at 0 and nothing counts.
    until(clock, 30.0f);
    EXPECT_EQ(h.PlayerHelth.Hunger.CurrentAmount, 0.0f);
    EXPECT_FALSE(rig.menus.shown(Popups::LevelFail));
    ASSERT_TRUE(rig.payAd());
    EXPECT_EQ(h.PlayerHelth.Hunger.CurrentAmount, 100.0f);
    // The first point after the refill is checked 3.5 s later, and the next one 3 s after that.
    until(clock, 33.5f);
    EXPECT_EQ(h.PlayerHelth.Hunger.CurrentAmount, 99.0f);
    until(clock, 36.5f);
    EXPECT_EQ(h.PlayerHelth.Hunger.CurrentAmount, 98.0f);

    // The wallet's extra life is the same revive.
    EconomySystemManager& wallet = rig.wallet();
    wallet.LifeEarnd();
    EXPECT_EQ(h.PlayerHelth.Hunger.CurrentAmount, 100.0f);
    until(clock, 39.5f);
    EXPECT_EQ(h.PlayerHelth.Hunger.CurrentAmount, 99.0f);
}

TEST_F(HealthManagerTest, NotPlayingFreezesTheValue) {
    // A step already waited for still counts: the pause comes first.
    rig.menus.game.isPlaying = false;
    HealthManager& h = manager(50.0f);
    float clock = 0.0f;
    until(clock, 600.0f);
    EXPECT_EQ(h.PlayerHelth.Hunger.CurrentAmount, 50.0f);
    EXPECT_TRUE(Trace::find("player", "hunger").empty());
    // Frozen time is not made up for: 600 s would have cost 200 points, but after resuming just
    // one is lost within 3.5 s.
    rig.menus.game.isPlaying = true;
    until(clock, 603.5f);
    EXPECT_EQ(h.PlayerHelth.Hunger.CurrentAmount, 49.0f);
}

TEST_F(HealthManagerTest, FoodCapsAtFullAndChargesOnceAndNeedsAManager) {
    EconomySystemManager& wallet = rig.wallet();
    // Called without an argument, Coin_Change gives the balance. Adding the difference sets it to
    // exactly 100, whatever the wallet started with.
    wallet.Coin_Change(100 - wallet.Coin_Change());
    engine::Entity& player = world().createEntity("Player");
    player.setTag("Player");
    engine::Image& body = player.addComponent<engine::Image>();

    engine::Entity& juice = world().createEntity("Juice");
    EatItem& eat = juice.addComponent<EatItem>();
    eat.IncreaseValue = 30;
    eat.Cost = 15;

    // Without a manager: neither eaten nor charged, one error line, the juice stays.
    engine::Log::clear();
    juice.sendTrigger(engine::TriggerPhase::Enter, body);
    // An eaten juice disappears with the next step, so the step is needed before its presence
    // means anything.
    world().step(0.5f);
    EXPECT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_EQ(wallet.Coin_Change(), 100);
    ASSERT_NE(world().findByPath("Juice"), nullptr);

    HealthManager& h = manager(90.0f);
    engine::Entity& guard = world().createEntity("Guard");
    // The guard has no Player tag, so touching the juice changes nothing.
    juice.sendTrigger(engine::TriggerPhase::Enter, guard.addComponent<engine::Image>());
    EXPECT_EQ(h.PlayerHelth.Hunger.CurrentAmount, 90.0f);
    juice.sendTrigger(engine::TriggerPhase::Enter, body);
    // 90 + 30 would be 120 and is capped at 100. The full cost of 15 is still charged, which
    // leaves 85.
    EXPECT_EQ(h.PlayerHelth.Hunger.CurrentAmount, 100.0f);
    EXPECT_EQ(wallet.Coin_Change(), 85);
    world().step(0.5f);
    EXPECT_EQ(world().findByPath("Juice"), nullptr);

    // Eating does not check the balance.
    h.EatItem(5, 200);
    // 85 - 200 = -115, so a balance may go below zero.
    EXPECT_EQ(wallet.Coin_Change(), -115);
}

TEST_F(HealthManagerTest, ASecondManagerGoesAndAStaleGrantDoesNothing) {
    HealthManager& first = manager(1.0f);
    manager(50.0f, "Second");
    EXPECT_EQ(world().findByPath("Second"), nullptr);
    EXPECT_EQ(HealthManager::instance.get(), &first);

    // The second manager's setup has already used half a second, which does no harm because hunger
    // stays at zero once it gets there.
    float clock = 0.0f;
    until(clock, 3.0f);
    rig.menus.box.ActionButtonYes();
    ASSERT_TRUE(rig.ads.RewardUser);
    world().destroy(first.entity());
    world().step(0.5f);
    EXPECT_FALSE(HealthManager::instance);
    // The ad still pays out, but the reward was prepared for a manager that is gone. With no value
    // left to read, the trace is searched for a refill to 100.
    EXPECT_TRUE(rig.payAd());
    EXPECT_TRUE(Trace::find("player", "hunger 100").empty());
    rig.wallet().LifeEarnd();
    EXPECT_TRUE(Trace::find("player", "hunger 100").empty());
}

} // namespace
