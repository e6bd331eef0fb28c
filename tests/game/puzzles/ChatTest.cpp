/*
 * Plays conversations between a player and NPCs and checks them mainly through the timed "chat"
 * trace rows. Either side can begin: a greeting NPC probes for the player in its late frame, and
 * PlayerChatSystem::Ask probes for NPCs when the talk button is pressed. In both cases the one who
 * begins supplies the lines for both speakers, and each line lasts as long as speakingTime gives
 * for its text. The remaining tests cover interrupted talks, bad data, the walking pose and the
 * plain DialogSystem panel.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/puzzles/ChatSystem.h"
#include "game/puzzles/DialogSystem.h"
#include "game/puzzles/PlayerChatSystem.h"
#include "tests/support/Frame.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::World;

// Wraps the dialogs in an asset with the fixed name "Dialogue/Test", which the messages about
// missing lines quote.
engine::DataAsset<ChatScriptable> asset(std::vector<DiaglogsWithType> dialogs) {
    auto a = std::make_shared<ChatScriptable>();
    a->Dialogs = std::move(dialogs);
    return engine::DataAsset<ChatScriptable>(a, "Dialogue/Test");
}

// A component standing in for the path follower.
class Follower : public engine::Component {};

// The player stands at the origin and looks along positive z, with a two-part conversation of its
// own. Player and NPCs are built on inactive entities and activated last, because the components
// read their data when they are activated.
class ChatTest : public testing::Test {
protected:
    ChatTest() {
        engine::Entity& p = world.createEntity("Player");
        p.setActive(false);
        p.setTag("Player");
        p.addComponent<engine::BoxCollider>();
        player = &p.addComponent<PlayerChatSystem>();
        player->DialogBox = &world.createEntity("Bubble", &p);
        player->ChatData = asset({{DialogsType::NormalConversation,
                                   {{"Where is the lab", "Upstairs"}, {"Thanks", "Any time friend"}}}});
        p.setActive(true);
    }
    // An NPC `distance` metres in front of the player, facing it.
    ChatSystem& npc(const std::string& name, DialogsType type, float distance = 5,
                    std::vector<DiaglogsWithType> dialogs = {}) {
        // Placed on the z axis and turned by 180 degrees, so that the NPC and the player at the
        // origin face each other and either one's probe can reach the other.
        engine::Entity& e = world.createEntity(name);
        e.setActive(false);
        e.setTag("npc");
        e.transform().setPosition({0, 0, distance});
        e.transform().setEulerAngles({0, 180, 0});
        e.addComponent<engine::BoxCollider>();
        ChatSystem& c = e.addComponent<ChatSystem>();
        c.thisCharacterState.CharacterConversationType = type;
        // Without dialogs of its own, an NPC gets one greeting of three words and the one-word
        // reply "Hi", the pair on which the greeting timings rest.
        c.ChatData =
            asset(dialogs.empty()
                      ? std::vector<DiaglogsWithType>{{DialogsType::Greeting, {{"Hello there friend", "Hi"}}}}
                      : dialogs);
        c.DialogBox = &world.createEntity("Bubble", &e);
        e.setActive(true);
        return c;
    }
    void seconds(double s) { world.advance(s, kFrame); }
    static std::vector<std::string> chatRows() { return engine::Trace::find("chat"); }
    World& world = World::get();
    PlayerChatSystem* player = nullptr;
};

TEST_F(ChatTest, SpeakingTimeCountsPiecesBetweenSingleSpaces) {
    // Each piece takes 0.6 s, so three words give 1.8 s. Two spaces in a row enclose an empty
    // piece that also counts, and an empty text is still one piece.
    EXPECT_FLOAT_EQ(speakingTime("one two three"), 1.8f);
    EXPECT_FLOAT_EQ(speakingTime("Hi "), 1.2f) << "a trailing space counts one more piece";
    EXPECT_FLOAT_EQ(speakingTime("a  b"), 1.8f);
    EXPECT_FLOAT_EQ(speakingTime(""), 0.6f);
}

TEST_F(ChatTest, AGreetingNpcGreetsThePlayerRepliesAndTheCoolDownHolds) {
    ChatSystem& c = npc("Guide", DialogsType::Greeting);
    world.step(kFrame);
    EXPECT_TRUE(c.thisCharacterState.isTalking);
    EXPECT_TRUE(c.WaitingForRelply);
    EXPECT_TRUE(c.DialogBox->activeSelf());
    // The clock is now at 1.917 s. The greeting began at 0.017 s and lasts 3 x 0.6 = 1.8 s, so the
    // reply started at 1.817 s.
    seconds(1.9);
    EXPECT_TRUE(player->isTalking) << "the player answers after 1.8 s";
    EXPECT_TRUE(c.DialogBox->activeSelf()) << "the NPC's bubble stays up meanwhile";
    seconds(0.7);
    EXPECT_FALSE(player->isTalking);
    EXPECT_FALSE(c.WaitingForRelply);
    // isTalking stays set through the cool-down, and that is what holds back the next greeting
    // while the player is still in front.
    EXPECT_TRUE(c.thisCharacterState.isTalking) << "cool-down";
    // Brings the clock to 10.317 s, just before the cool-down ends at 2.417 + 8 = 10.417 s; the
    // 0.4 s after that carries it past.
    seconds(7.7);
    EXPECT_EQ(chatRows().size(), 4u) << "no second greeting within 8 s of the reply's end";
    seconds(0.4);
    const std::vector<std::string> rows = chatRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "0.017 chat Guide says \"Hello there friend\"");
    EXPECT_EQ(rows[1], "1.817 chat Player says \"Hi\"");
    EXPECT_EQ(rows[2], "2.417 chat Player hides");
    EXPECT_EQ(rows[3], "2.417 chat Guide hides");
    EXPECT_EQ(rows[4], "10.417 chat Guide says \"Hello there friend\"");
    EXPECT_TRUE(engine::Log::contains("The Replay is Hi"));
}

TEST_F(ChatTest, TheTalkButtonPlaysTheWholeConversationAndIsIgnoredMeanwhile) {
    ChatSystem& c = npc("Clerk", DialogsType::NormalConversation, 5,
                        {{DialogsType::NormalConversation, {{"unused", "unused"}}}});
    seconds(0.5);
    EXPECT_TRUE(chatRows().empty()) << "a NormalConversation NPC never greets";
    // The four lines take 2.4 + 0.6 + 0.6 + 1.8 = 5.4 s in all, so the second press one second
    // later falls within the first line.
    player->Ask();
    EXPECT_TRUE(player->isTalking);
    seconds(1.0);
    player->Ask();
    // Far beyond the end of the talk, so lines added by the second press would have shown up in
    // the rows as well.
    seconds(10);
    EXPECT_FALSE(player->isTalking);
    EXPECT_TRUE(c.thisCharacterState.isTalking) << "an NPC that answered stays marked as talking";
    std::vector<std::string> texts;
    for (const std::string& row : chatRows())
        texts.push_back(row.substr(row.find(' ') + 1));
    // The replies come from the player's ChatData: the NPC's own "unused" lines are never spoken.
    // The player's bubble is hidden once more when the conversation closes.
    EXPECT_EQ(texts, (std::vector<std::string>{"chat Player says \"Where is the lab\"", "chat Player hides",
                                               "chat Clerk says \"Upstairs\"", "chat Clerk hides",
                                               "chat Player says \"Thanks\"", "chat Player hides",
                                               "chat Clerk says \"Any time friend\"", "chat Clerk hides",
                                               "chat Player hides"}));
    EXPECT_EQ(chatRows()[2].substr(0, 5), "2.900") << "0.5 s, then 0.6 s x 4 pieces";
    EXPECT_TRUE(engine::Log::contains("Hit: Clerk : tag is : npc"));
    EXPECT_TRUE(engine::Log::contains("(0.00, 0.00, 0.00) -- (0.00, 0.00, 1.00)"));
}

TEST_F(ChatTest, AnNpcRemovedMidReplyEndsTheConversation) {
    // Destroyed, deactivated, or its component disabled (whose sequences run on): the player's next line
    // never follows.
    const struct {
        const char* how;
        void (*remove)(ChatSystem&);
    } ways[] = {
        {"destroyed", [](ChatSystem& c) { World::get().destroy(c.entity()); }},
        {"deactivated", [](ChatSystem& c) { c.entity().setActive(false); }},
        {"disabled", [](ChatSystem& c) { c.setEnabled(false); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ChatSystem& c = npc("Clerk", DialogsType::NormalConversation, 5,
                            {{DialogsType::NormalConversation, {{"x", "y"}}}});
        world.step(kFrame);
        player->Ask();
        // The question takes 2.4 s and "Upstairs" another 0.6 s, so at 2.6 s the NPC is in the
        // middle of its reply.
        seconds(2.6);
        ASSERT_TRUE(c.DialogBox->activeSelf()) << "the NPC is replying";
        const std::size_t rows = chatRows().size();
        // One of the three ways destroys the entity, so c must not be used after the removal; the
        // Ref tells whether anything is left.
        const engine::Ref<engine::Entity> clerk(&c.entity());
        way.remove(c);
        seconds(0.1);
        EXPECT_FALSE(player->isTalking) << "the talk button is not dead";
        EXPECT_FALSE(player->WaitingForRelply);
        EXPECT_FALSE(player->DialogBox->activeSelf());
        seconds(3.0);
        // The wait of three seconds leaves ample time for "Thanks", the player's next line, which
        // would have added a row.
        EXPECT_EQ(chatRows().size(), rows + 1) << "only the player's bubble hid";
        // An NPC that was deactivated or disabled still exists and is cleared away here, so each
        // round begins with a single Clerk.
        if (engine::Entity* left = clerk.get())
            world.destroy(*left);
        seconds(0.1);
    }
    // After three broken conversations the same player must still be able to hold a full one; 7 s
    // covers its 5.4 s.
    ChatSystem& other =
        npc("Other", DialogsType::NormalConversation, 4, {{DialogsType::NormalConversation, {{"x", "y"}}}});
    world.step(kFrame);
    player->Ask();
    EXPECT_TRUE(player->isTalking);
    seconds(7);
    EXPECT_TRUE(other.thisCharacterState.isTalking);
    EXPECT_FALSE(player->isTalking);
}

TEST_F(ChatTest, AGreetingEndsWhenThePlayerGoesAway) {
    ChatSystem& c = npc("Guide", DialogsType::Greeting);
    world.step(kFrame);
    // At 2.017 s the player is giving its reply, which runs from 1.817 to 2.417 s.
    seconds(2.0);
    ASSERT_TRUE(player->isTalking);
    player->entity().setActive(false);
    seconds(0.1);
    EXPECT_FALSE(c.WaitingForRelply);
    EXPECT_FALSE(c.DialogBox->activeSelf());
    // The cool-down also runs after a greeting that was cut short. The player is still inactive,
    // so no new greeting can set the flag again.
    seconds(8.1);
    EXPECT_FALSE(c.thisCharacterState.isTalking) << "the cool-down ran";
}

TEST_F(ChatTest, SeveralNpcsInTheProbeAllStartAtOnce) {
    npc("Near", DialogsType::NormalConversation, 3, {{DialogsType::NormalConversation, {{"a", "b"}}}});
    npc("Far", DialogsType::NormalConversation, 6, {{DialogsType::NormalConversation, {{"a", "b"}}}});
    world.step(kFrame);
    player->Ask();
    // The question ends after 2.4 s, so both NPCs are then inside their 0.6 s replies. The nearer
    // collider does not hide the one behind it.
    seconds(2.7);
    int replies = 0;
    for (const std::string& row : chatRows())
        replies += row.find("says \"Upstairs\"") != std::string::npos;
    EXPECT_EQ(replies, 2);
}

TEST_F(ChatTest, BadInputIsOneLineAndNothingElse) {
    ChatSystem& mute = npc("Mute", DialogsType::Fight);
    // The message is there before a frame has run: the lines are looked up on activation.
    EXPECT_TRUE(engine::Log::contains(
        "ChatSystem Mute: ChatData \"Dialogue/Test\" has no lines for its conversation type"));
    // The asset does hold Greeting lines, yet changing the type now has no effect, because the
    // choice was made on activation.
    mute.thisCharacterState.CharacterConversationType = DialogsType::Greeting;
    world.step(kFrame);
    EXPECT_FALSE(mute.thisCharacterState.isTalking) << "no lines: no greeting";
    // Removed so that the stranger is the one "npc" collider left for the player's probe. The
    // destruction takes effect with the step below.
    world.destroy(mute.entity());
    engine::Entity& stranger = world.createEntity("Stranger");
    stranger.setTag("npc");
    stranger.transform().setPosition({0, 0, 3});
    stranger.addComponent<engine::BoxCollider>();
    world.step(kFrame);
    player->Ask();
    EXPECT_TRUE(engine::Log::contains(
        "PlayerChatSystem Player: the \"npc\" collider Stranger has no ChatSystem; skipped"));
    EXPECT_FALSE(player->isTalking);
    // The player's type, unlike the NPC's, is looked up at each press, so a change made here shows
    // at the next Ask.
    player->CurrentConversationType = DialogsType::Fight;
    player->Ask();
    EXPECT_TRUE(
        engine::Log::contains("PlayerChatSystem Player: ChatData has no lines for CurrentConversationType; "
                              "the talk button does nothing"));
    EXPECT_FALSE(player->isTalking);
}

// Only an NPC that can greet probes in the late frame: the others cost the frame nothing.
TEST_F(ChatTest, OnlyAGreetingNpcWithLinesTakesTheLateFrameHook) {
    // Holds lines for normal conversation alone, so the Silent case below is of the greeting type
    // but has nothing to greet with.
    const std::vector<DiaglogsWithType> talk = {{DialogsType::NormalConversation, {{"Hi", "Hello"}}}};
    struct Case {
        const char* name;
        DialogsType type;
        std::vector<DiaglogsWithType> dialogs;
        bool probes;
    };
    // Greeter gets the default greeting. The hook needs both the greeting type and lines for it,
    // so Talker fails on the first condition and Silent on the second.
    for (const Case& k : {Case{"Greeter", DialogsType::Greeting, {}, true},
                          Case{"Talker", DialogsType::NormalConversation, talk, false},
                          Case{"Silent", DialogsType::Greeting, talk, false}}) {
        ChatSystem& c = npc(k.name, k.type, 50, k.dialogs);
        EXPECT_EQ(c.hooks(), k.probes ? std::uint32_t(engine::HookLateUpdate) : 0u) << k.name;
        world.destroy(c.entity());
        world.step(kFrame);
    }
    ChatSystem& near = npc("Near", DialogsType::NormalConversation, 3, talk);
    world.step(kFrame);
    EXPECT_FALSE(near.thisCharacterState.isTalking) << "an NPC in normal conversation never greets";
    player->Ask();
    seconds(2.5);
    EXPECT_TRUE(near.thisCharacterState.isTalking) << "it still answers the player's first line (2.4 s)";
}

TEST_F(ChatTest, OnlyAWalkingNpcFollowsItsPath) {
    for (auto [pose, walks] :
         {std::pair{CharacterMovementType::Walk, true}, {CharacterMovementType::Sitting, false}}) {
        engine::Entity& e = world.createEntity("Walker");
        // The pose and the follower must be set before activation, since that is when the follower
        // is switched on or off; the check below runs without a frame in between.
        e.setActive(false);
        Follower& f = e.addComponent<Follower>();
        ChatSystem& c = e.addComponent<ChatSystem>();
        c.thisCharacterState.characterMovementType = pose;
        c.thisCharacterState.CharacterConversationType = DialogsType::NormalConversation;
        c.splineMove = &f;
        e.setActive(true);
        EXPECT_EQ(f.enabled(), walks);
        world.destroy(e);
        world.step(kFrame);
    }
}

TEST_F(ChatTest, DialogSystemCyclesAndAnEmptyListShowsNothing) {
    engine::Entity& e = world.createEntity("Panel");
    DialogSystem& d = e.addComponent<DialogSystem>();
    d.DialogTextArea = &e.addComponent<engine::Text>();
    // An empty list must be caught before the pointer is used as an index: the pointer stays at 0
    // and the text stays empty.
    d.NextDialog();
    EXPECT_EQ(d.pointer, 0);
    EXPECT_EQ(d.DialogTextArea->text(), "");
    d.Dialogs = {"zero", "one", "two"};
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        d.NextDialog();
        shown.push_back(d.DialogTextArea->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"zero", "one", "two", "zero"}));
    // NextDialog shows the entry at the pointer and then moves on, wrapping at the end. After four
    // calls on three entries "zero" has been shown twice and the pointer stands at 1.
    EXPECT_EQ(d.pointer, 1);
    EXPECT_TRUE(engine::Log::contains("two dialogue called 0"));
    // A direct call shows the chosen entry without moving the pointer, so the cycle goes on from
    // where it was.
    d.ShowDialog(2);
    EXPECT_EQ(d.DialogTextArea->text(), "two");
    // The valid indices are 0 to 2; one past the end and a negative one both leave the text and
    // the pointer as they are.
    d.ShowDialog(3);
    d.ShowDialog(-1);
    EXPECT_EQ(d.DialogTextArea->text(), "two");
    EXPECT_EQ(d.pointer, 1);
}

} // namespace
