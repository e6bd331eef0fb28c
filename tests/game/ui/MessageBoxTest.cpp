/*
 * Shows a box through DisplayMessageBox, calls one of its answer methods and compares, in order,
 * the names that the callbacks wrote into a shared list. A listener on GirlToggle writes into the
 * same list, so the tests also fix where that event falls among the callbacks. The list is cleared
 * between showing and answering wherever the answer's entries alone should count, because showing
 * a Message box already adds one.
 */
#include "game/ui/MessageBox.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "game/ui/MessageTexts.h"
#include "tests/game/ui/MenuRig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Trace;

class MessageBoxTest : public testing::Test {
protected:
    MessageBoxTest() {
        rig.box.GirlToggle.add([this] { calls.push_back("girl"); });
    }
    // Callbacks that write down that they ran.
    std::function<void()> note(std::string name) {
        // The name is captured by value because the callback runs long after the argument of note
        // is gone.
        return [this, name] { calls.push_back(name); };
    }
    // Passes all three callbacks whichever buttons are asked for, so a test can see a callback run
    // although its button is hidden.
    void display(MessageBoxType type, bool yes, bool no, bool close, std::string text = "Hello") {
        rig.ui.DisplayMessageBox(type, std::move(text), yes, no, close, note("yes"), note("no"),
                                 note("close"));
    }
    bool shown(const engine::Ref<engine::Entity>& e) const { return e->activeSelf(); }

    MenuRig rig;
    std::vector<std::string> calls;
};

TEST_F(MessageBoxTest, ShowsTheTextAndExactlyTheButtonsAskedFor) {
    struct Case {
        bool yes, no, close;
        const char* buttons;
    };
    for (const Case c : {Case{true, true, false, "Yes+No"}, Case{false, false, true, "Close"},
                         Case{true, true, true, "Yes+No+Close"}, Case{false, false, false, "-"}}) {
        // The rig lives through all four cases, so rows and names left by the previous case would
        // otherwise be counted again.
        Trace::clear();
        calls.clear();
        display(MessageBoxType::Message, c.yes, c.no, c.close, "Pick one");
        EXPECT_TRUE(rig.box.entity().activeSelf());
        EXPECT_EQ(rig.box.MessageArea->text(), "Pick one");
        EXPECT_EQ(shown(rig.box.Yes), c.yes);
        EXPECT_EQ(shown(rig.box.No), c.no);
        EXPECT_EQ(shown(rig.box.Close), c.close);
        // The whole result is compared, so a second row for the same box would fail too. The time
        // reads 0.000 because nothing here steps the world.
        EXPECT_EQ(
            Trace::find("ui", "message"),
            std::vector<std::string>{std::string("0.000 ui message Message ") + c.buttons + " Pick one"});
        EXPECT_EQ(calls, std::vector<std::string>{"girl"});
    }
}

TEST_F(MessageBoxTest, CloseRunsTheNoCallbackThenTheCloseCallback) {
    display(MessageBoxType::Message, false, false, true, std::string(MessageTexts::HungerWarning));
    calls.clear();
    // The No button is not shown here, yet its callback runs: closing counts as a no. The toggle
    // comes first, then "no", then "close".
    rig.box.ActionButtonOK_Close();
    EXPECT_FALSE(rig.box.entity().activeSelf());
    EXPECT_EQ(calls, (std::vector<std::string>{"girl", "no", "close"}));
}

TEST_F(MessageBoxTest, YesOnAMessageRunsItsCallbackThenTheToggle) {
    display(MessageBoxType::Message, true, true, false);
    calls.clear();
    rig.box.ActionButtonYes();
    EXPECT_FALSE(rig.box.entity().activeSelf());
    // The order is the reverse of closing: on Yes the callback runs before the toggle.
    EXPECT_EQ(calls, (std::vector<std::string>{"yes", "girl"}));
    EXPECT_EQ(Trace::find("ui", "answer"), std::vector<std::string>{"0.000 ui answer Yes"});
}

TEST_F(MessageBoxTest, YesOnAnyOtherTypeRunsNoCallback) {
    for (MessageBoxType type :
         {MessageBoxType::Purchase, MessageBoxType::NotEnoughCoins, MessageBoxType::Reward,
          MessageBoxType::GemsReward, MessageBoxType::CashReward}) {
        display(type, true, false, true, MessageTexts::earnedReward(5));
        calls.clear();
        rig.box.ActionButtonYes();
        // An empty list means that the toggle stays silent as well as the Yes callback, although
        // the box still goes away.
        EXPECT_TRUE(calls.empty()) << "type " << int(type);
        EXPECT_FALSE(rig.box.entity().activeSelf()) << "type " << int(type);
    }
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(MessageBoxTest, ANewMessageReplacesTheCallbacksEmptyOnesIncluded) {
    display(MessageBoxType::Message, true, true, false);
    // The empty Yes callback has to overwrite the earlier one. If empty callbacks were ignored,
    // the press below would still record "yes".
    rig.ui.DisplayMessageBox(MessageBoxType::Message, "Second", true, true, false, {}, note("no2"), {});
    calls.clear();
    rig.box.ActionButtonYes();
    EXPECT_EQ(calls, std::vector<std::string>{"girl"});
    rig.ui.DisplayMessageBox(MessageBoxType::Message, "Third", false, true, false, {}, {}, {});
    calls.clear();
    rig.box.ActionButtonOK_Close();
    // Neither "no2" from the second message nor "close" from the first may run here, as the third
    // message replaced both with empty callbacks.
    EXPECT_EQ(calls, std::vector<std::string>{"girl"});
}

TEST_F(MessageBoxTest, AMessageShownByAnAnswerStaysUp) {
    rig.ui.DisplayMessageBox(MessageBoxType::Message, std::string(MessageTexts::UnlockChapter), true, true,
                             false,
                             [this] {
                                 rig.ui.DisplayMessageBox(MessageBoxType::Message,
                                                          std::string(MessageTexts::NotEnoughGemsForChapter),
                                                          false, false, true, {}, {}, note("second close"));
                             },
                             {}, {});
    // The callback shows a new message in the same panel while the press is still being handled.
    // Hiding the panel after the callback would take the new message away with the old one.
    rig.box.ActionButtonYes();
    EXPECT_TRUE(rig.box.entity().activeSelf());
    EXPECT_EQ(rig.box.MessageArea->text(), "You dont have enough gems");
    EXPECT_TRUE(shown(rig.box.Close));
    EXPECT_FALSE(shown(rig.box.Yes));

    rig.ui.DisplayMessageBox(
        MessageBoxType::Message, "First", false, true, false, [] {},
        [this] { rig.ui.DisplayMessageBox(MessageBoxType::Message, "Next", false, false, true, {}, {}, {}); },
        note("first close"));
    calls.clear();
    rig.box.ActionButtonOK_Close();
    EXPECT_TRUE(rig.box.entity().activeSelf());
    EXPECT_EQ(rig.box.MessageArea->text(), "Next");
    // The first "girl" comes from closing, the second from showing "Next" inside the No callback.
    // "first close" still runs although "Next" has set an empty close callback by then, so the
    // close callback must be taken before the No callback runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"girl", "girl", "first close"}));
}

TEST_F(MessageBoxTest, WithoutAMessagePanelNothingIsShown) {
    // With the panel handle empty, showing a message leaves no toggle, no callback and no trace
    // row, just a log line that quotes the lost text.
    rig.ui.Message.reset();
    display(MessageBoxType::Message, true, true, false, "Lost?");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Trace::find("ui", "message").empty());
    EXPECT_TRUE(
        engine::Log::contains("UIManager: no message panel with a MessageBox; \"Lost?\" is not shown"));
}

TEST(MessageTextsTest, TheComposedTextsReadAsPlayersSeeThem) {
    EXPECT_EQ(MessageTexts::earnedCoins(25), "You have earned 25 Coins");
    EXPECT_EQ(MessageTexts::earnedReward(100), "You earned reward of : 100");
    // The spacing and capitals, with the space at the end, are part of the expected text.
    EXPECT_EQ(MessageTexts::UnlockLevelWithAd, "Do You want To Unlock Level By watching Ad ? ");
}

} // namespace
