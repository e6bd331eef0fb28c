/*
 * Checks a notifier that counts seconds of scaled game time, shows its message once the set delay
 * is reached and records that in the preferences, and a button that opens from the key the
 * notifier writes. The notifiers share one host entity, which is switched off while a component is
 * set up and on again to start it. Time is driven by running frames, 60 to the second.
 */
#include "game/economy/UnlockNotifier.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/ButtonUnlocker.h"
#include "tests/game/economy/EconomyRig.h"

#include <gtest/gtest.h>

namespace {

class UnlockNotifierTest : public testing::Test {
protected:
    EconomyRig rig;
    engine::Entity& host = EconomyRig::world().createEntity("Unlocks");

    // The fields must be set while the host is off, because enabling it starts the count. A second
    // call in the same test also restarts the notifiers already on the host.
    UnlockNotifier& notifier(const std::string& id, int seconds, bool mini) {
        host.setActive(false);
        auto& n = host.addComponent<UnlockNotifier>();
        n.UnlockId = id;
        n.notificationMessage = "Mini levels unlocked";
        n.notifyAfterSeconds = seconds;
        n.unlockMiniLevelMode = mini;
        host.setActive(true);
        return n;
    }
};

TEST_F(UnlockNotifierTest, CountsScaledSecondsThenNotifiesOnceAndRecords) {
    UnlockNotifier& n = notifier("MiniUnlock", 3, true);
    rig.frames(1);
    // At scale 0, ten seconds' worth of frames must count as none, so a paused game does not bring
    // the message closer.
    engine::Time::setTimeScale(0);
    rig.frames(600);
    EXPECT_EQ(n.startTime, 0);
    engine::Time::setTimeScale(1);
    rig.frames(2 * 60);
    EXPECT_EQ(n.startTime, 2);
    EXPECT_FALSE(engine::Prefs::hasKey("MiniUnlock"));
    EXPECT_EQ(rig.message(), "");
    // One second plus two spare frames, so the third tick is certain to fall inside the run.
    rig.frames(62);
    EXPECT_EQ(n.startTime, 3);
    EXPECT_EQ(rig.message(), "Mini levels unlocked");
    EXPECT_EQ(engine::Prefs::getInt("MiniUnlock"), 1);
    EXPECT_EQ(engine::Prefs::getInt("miniLevelModeUnlocked"), 1);

    // startTime is never reset: a second activation fires at once, and only one timer counts.
    rig.menus.box.ActionButtonOK_Close();
    n.ActivateNotifications();
    EXPECT_EQ(rig.message(), "Mini levels unlocked");
    EXPECT_EQ(n.startTime, 3);
}

TEST_F(UnlockNotifierTest, ARecordedOrEmptyIdDoesNotStartByItselfAndZeroSecondsFiresAtOnce) {
    engine::Prefs::setInt("Done", 1);
    UnlockNotifier& recorded = notifier("Done", 0, false);
    rig.frames(5);
    EXPECT_EQ(rig.message(), "");
    // The record stops the automatic start, not a direct call, which notifies again.
    recorded.ActivateNotifications();
    EXPECT_EQ(rig.message(), "Mini levels unlocked");
    EXPECT_FALSE(engine::Prefs::hasKey("miniLevelModeUnlocked"));
    // Closes the box so that the next empty message proves nothing new was shown.
    rig.menus.box.ActionButtonOK_Close();

    UnlockNotifier& empty = notifier("", 0, false);
    rig.frames(5);
    EXPECT_EQ(rig.message(), "");
    EXPECT_EQ(empty.startTime, 0);

    notifier("Fresh", 0, false);
    rig.frames(1);
    EXPECT_EQ(rig.message(), "Mini levels unlocked");
}

TEST_F(UnlockNotifierTest, TheModeButtonOpensOnceTheMiniLevelModeIsUnlocked) {
    engine::Entity& button = EconomyRig::world().createEntity("MiniButton", &host);
    auto& b = button.addComponent<engine::Button>();
    engine::Entity& lock = EconomyRig::world().createEntity("Lock", &button);
    host.setActive(false);
    auto& u = host.addComponent<ButtonUnlocker>();
    u.buttonType = UnlockType::MiniLevelMode;
    u.miniLevelModeBtn = &b;
    u.lockImage = &lock;
    host.setActive(true);
    EXPECT_FALSE(b.interactable());
    EXPECT_TRUE(lock.activeSelf());
    engine::Prefs::setInt("miniLevelModeUnlocked", 1);
    // The host is switched off and on so the unlocker looks at the key again.
    host.setActive(false);
    host.setActive(true);
    EXPECT_TRUE(b.interactable());
    EXPECT_FALSE(lock.activeSelf());
    // One line for each of the two activations: first locked, then open.
    EXPECT_EQ(engine::Trace::find("ui", "interactable Unlocks/MiniButton").size(), 2u);

    // A value outside the handled types is logged, and the button keeps the state it had.
    u.buttonType = UnlockType(7);
    u.UnlockButton();
    EXPECT_TRUE(engine::Log::contains("ArgumentOutOfRangeException: ButtonUnlocker buttonType = 7"));
    EXPECT_TRUE(b.interactable());
}

} // namespace
