/*
 * Exercises a prize wheel from both ends: the spin that picks a turn angle and labels the
 * segments, and the payout read from the name of the segment the pointer touched. The fixture
 * builds a popup with a wheel and a pointer beside it, and the tests add segments that point back
 * at the wheel. A trigger sent to a segment makes it the wheel's current one, and SendSpinReward
 * then turns that segment's name into coins. Bad names must pay nothing and must also be reported
 * by the content check.
 */
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "game/economy/Spinner.h"
#include "game/economy/rewardWheel.h"
#include "game/economy/wheelItem.h"
#include "game/flow/Constant.h"
#include "platform/tween/TweenComponents.h"
#include "tests/game/economy/EconomyRig.h"

#include <gtest/gtest.h>

namespace {

class WheelTest : public testing::Test {
protected:
    // Declared first because members initialise in order: wallet is taken from the rig, and the
    // later entities hang under popup and wheelObject.
    EconomyRig rig;
    EconomySystemManager& wallet = rig.wallet();
    engine::Entity& popup = EconomyRig::world().createEntity("Rewards");
    engine::Entity& wheelObject = EconomyRig::world().createEntity("Wheel", &popup);
    rewardWheel& wheel = wheelObject.addComponent<rewardWheel>();
    engine::Entity& pointer = EconomyRig::world().createEntity("Pointer", &popup);
    engine::Component& pointerCollider = pointer.addComponent<engine::Text>();

    WheelTest() { tween::registerTweenComponents(); }

    // Makes a child of the wheel whose name is the prize text. The back reference is set here
    // because the trigger handler reports the hit to that wheel.
    engine::Entity& segment(const std::string& name) {
        engine::Entity& s = EconomyRig::world().createEntity(name, &wheelObject);
        s.addComponent<wheelItem>()._rewardWheel = &wheel;
        return s;
    }
};

TEST_F(WheelTest, SpinsLabelAndTurnWithinTheirRange) {
    rig.asset->EconomyData.earnableItems.WheelRewards = {EconomyRig::item("A", 50, 0),
                                                         EconomyRig::item("B", 200, 0)};
    // The wheel stays inactive while the spinner is added and wired, so its enable step finds
    // WheelValues and Item filled. The label texts are checked right after activation.
    wheelObject.setActive(false);
    auto& spinner = wheelObject.addComponent<Spinner>();
    auto& tween = wheelObject.addComponent<tween::RotationTween>();
    std::vector<engine::Text*> labels;
    for (const char* name : {"L0", "L1", "L2"}) {
        labels.push_back(&EconomyRig::world().createEntity(name, &wheelObject).addComponent<engine::Text>());
        spinner.WheelValues.emplace_back(labels.back());
    }
    spinner.Item = &tween;
    wheelObject.setActive(true);
    EXPECT_EQ(labels[0]->text(), "50");
    EXPECT_EQ(labels[1]->text(), "200");
    // Three labels meet two rewards: the third stays blank, and the mismatch is logged instead of
    // reading past the reward list.
    EXPECT_EQ(labels[2]->text(), "");
    EXPECT_TRUE(
        engine::Log::contains("Spinner: WheelValues has 3 labels but WheelRewards 2 entries; 2 labelled"));

    // A fixed seed makes the 200 draws repeatable, so the coverage checks below cannot pass on one
    // run and fail on the next.
    engine::Random::seed(15);
    float low = 3000, high = 0;
    for (int i = 0; i < 200; ++i) {
        spinner.SpinNow();
        // Casting to int and back changes nothing only when the angle is a whole number.
        EXPECT_EQ(spinner.RandomZ, float(int(spinner.RandomZ)));
        EXPECT_EQ(tween.to().z, spinner.RandomZ);
        EXPECT_TRUE(tween.isPlaying());
        low = std::min(low, spinner.RandomZ);
        high = std::max(high, spinner.RandomZ);
    }
    EXPECT_GE(low, 700.0f);
    EXPECT_LT(high, 3000.0f);
    EXPECT_LT(low, 750.0f) << "the draw covers the range";
    EXPECT_GT(high, 2950.0f);
}

TEST_F(WheelTest, TheLastSegmentThePointerEnteredPaysItsName) {
    engine::Entity& fifty = segment("50");
    engine::Entity& other = segment("200");
    const int coins0 = wallet.Coin_Change();

    wheel.SendSpinReward(); // nothing entered yet
    EXPECT_EQ(wallet.Coin_Change(), coins0);
    EXPECT_TRUE(wheelObject.activeSelf());

    engine::Entity& stranger = EconomyRig::world().createEntity("Label", &popup);
    fifty.sendTrigger2D(stranger.addComponent<engine::Text>()); // not the pointer
    EXPECT_EQ(wheel.triggerObject.get(), nullptr);
    // The pointer enters 200 and then 50. The later entry replaces the earlier one, so the payout
    // is 50, not 200 or 250.
    other.sendTrigger2D(pointerCollider);
    fifty.sendTrigger2D(pointerCollider);
    EXPECT_EQ(wheel.triggerObject.get(), &fifty);

    wheel.SendSpinReward();
    EXPECT_EQ(wallet.Coin_Change(), coins0 + 50);
    EXPECT_EQ(rig.message(), "You have earned 50 Coins");
    EXPECT_FALSE(wheelObject.activeSelf());

    // The wheel's doubling pays the level just played once more by ad, not the spin.
    Constant::CurrentSelectedLevel = 2;
    wheel.DoubleTheReward();
    const int before = wallet.Coin_Change();
    // The balance is read after the request and before the ad is paid, so the 20 coins come from
    // the ad callback. A doubled spin would have added 50.
    ASSERT_TRUE(rig.payAd());
    EXPECT_EQ(wallet.Coin_Change(), before + 20);
}

TEST_F(WheelTest, ASegmentNameThatIsNoNumberPaysNothingAndTheWheelStays) {
    const int coins0 = wallet.Coin_Change();
    // Plain text, a trailing space, an exponent, an empty name and a number too large for a 32-bit
    // int: the whole name has to parse, not just a leading part.
    for (const char* name : {"fifty", "50 ", "1e3", "", "99999999999"}) {
        SCOPED_TRACE(name);
        engine::Entity& bad = segment(name);
        bad.sendTrigger2D(pointerCollider);
        const std::size_t errors = engine::Log::errorCount();
        wheel.SendSpinReward();
        wheel.DoubleTheReward();
        // One error from SendSpinReward and one from DoubleTheReward. The count is relative
        // because earlier names in the loop have logged theirs.
        EXPECT_EQ(engine::Log::errorCount(), errors + 2);
        EXPECT_EQ(wallet.Coin_Change(), coins0);
        EXPECT_TRUE(wheelObject.activeSelf());
        EXPECT_FALSE(rig.payAd());
        // The same name is a content fault.
        std::vector<engine::ContentCheck> faults;
        engine::Registry::find("wheelItem")->check(*bad.getComponent<wheelItem>(), faults);
        EXPECT_EQ(faults.size(), 1u);
    }
    std::vector<engine::ContentCheck> faults;
    // A negative whole number still parses, so the content check accepts it.
    engine::Registry::find("wheelItem")->check(*segment("-20").getComponent<wheelItem>(), faults);
    EXPECT_TRUE(faults.empty());
}

} // namespace
