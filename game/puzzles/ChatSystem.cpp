/*
 * Runs an NPC's side of two talks: greeting a player found by its sphere probe, and answering a
 * line passed to TalkReply. onCreate copies the lines of its conversation type, onLateUpdate
 * probes, and startGreeting shows a line, hands the reply to the player and waits for the callback
 * or for the player to go. The isTalking flag keeps the probe quiet meanwhile; greetingAnswered
 * schedules its release, while ChatReply leaves it set. replyGone_ is held while a player's line
 * is being answered, so that onDisable can tell the waiting side.
 */
#include "game/puzzles/ChatSystem.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/flow/Tags.h"
#include "game/puzzles/ChatBubble.h"
#include "game/puzzles/PlayerChatSystem.h"

#include <fmt/format.h>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {
constexpr std::string_view kMovementNames[] = {"Idle", "Talk",    "Sitting", "SittingOnFloor",
                                               "Walk", "Fighter", "Dance",   "Celebration"};
}

void ChatSystem::onCreate() {
    CharacterAnimtor = entity().getComponentInChildren<engine::Animator>();
    if (ChatData.empty()) {
        engine::Log::error(
            fmt::format("ChatSystem {}: ChatData: no dialogue asset; it cannot greet", entity().path()));
        return;
    }
    const std::vector<chat>* lines = ChatData->linesOf(thisCharacterState.CharacterConversationType);
    if (!lines || lines->empty()) {
        engine::Log::error(
            fmt::format("ChatSystem {}: ChatData \"{}\" has no lines for its conversation type",
                        entity().path(), ChatData.path()));
        return;
    }
    // A copy per NPC, so the shared asset is not touched through this list.
    thisCharacterDialogs = *lines;
    if (thisCharacterState.CharacterConversationType == DialogsType::Greeting)
        wantHooks(engine::HookLateUpdate);
}

void ChatSystem::onEnable() {
    // A negative pose turns into a huge size_t, so the single upper test below keeps both kinds of
    // bad value from indexing past the names.
    const auto pose = std::size_t(thisCharacterState.characterMovementType);
    if (engine::Animator* animator = CharacterAnimtor.get(); animator && pose < std::size(kMovementNames))
        animator->play(kMovementNames[pose], 0, engine::Random::value());
    if (engine::Component* follower = splineMove.get())
        follower->setEnabled(thisCharacterState.characterMovementType == CharacterMovementType::Walk);
}

void ChatSystem::onLateUpdate() {
    if (thisCharacterState.isTalking ||
        thisCharacterState.CharacterConversationType != DialogsType::Greeting || thisCharacterDialogs.empty())
        return;
    engine::QueryFilter filter;
    filter.mask = DialogCollisionLayerMask;
    // The sphere starts at the NPC's own position, so without this it could hit the NPC's own
    // collider.
    filter.ignoreOwner = engine::Physics::ownerOf(entity());
    const auto hit = engine::Physics::sphereCast(transform().position(), DialogRadius, transform().forward(),
                                                 DialogMaxDistance, filter);
    if (!hit || !hit->collider->entity().compareTag(Tags::Player))
        return;
    // The tagged collider may sit on a child of the object that carries PlayerChatSystem, hence
    // the search through parents.
    PlayerChatSystem* player = hit->collider->entity().getComponentInParent<PlayerChatSystem>();
    if (!player)
        return;
    // Held as a Ref because the player can be destroyed while the greeting waits; the lambda then
    // does nothing, and the until in startGreeting ends the greeting.
    engine::Ref<PlayerChatSystem> replier(player);
    ReplayObject = [replier](std::string text, std::function<void()> done) {
        if (PlayerChatSystem* p = replier.get())
            p->GreetingReply(std::move(text), std::move(done));
    };
    startSequence(startGreeting(engine::Random::range(0, int(thisCharacterDialogs.size())), replier));
}

engine::Task ChatSystem::startGreeting(int DialogInt, engine::Ref<PlayerChatSystem> player) {
    const chat& line = thisCharacterDialogs[std::size_t(DialogInt)];
    // Set ahead of the first wait, so that later probes return early instead of starting a second
    // greeting.
    thisCharacterState.isTalking = true;
    showBubble(entity(), DialogBox.get(), DialogText.get(), line.Dialog);
    WaitingForRelply = true;
    // `line` refers into thisCharacterDialogs; copying the reply out means the reference is not
    // needed after the wait.
    std::string reply = line.Reply;
    // "How are you" has two spaces, so three pieces, and stays for 1.8 s before the player is
    // asked to reply.
    co_await engine::wait(speakingTime(line.Dialog));
    // The callback may outlive this sequence, so it shares ownership of the flag and holds the NPC
    // only by Ref.
    auto replied = std::make_shared<bool>(false);
    engine::Ref<ChatSystem> self(this);
    ReplayObject(std::move(reply), [self, replied] {
        *replied = true;
        if (ChatSystem* npc = self.get())
            npc->greetingAnswered();
    });
    // The player may go away mid-reply: then the greeting ends as if the reply had ended.
    // Plain captures: the condition may be dropped after this frame is gone.
    co_await engine::until(
        [flag = replied.get(), p = &player] { return *flag || !*p || !(*p)->isActiveAndEnabled(); });
    // If the callback ran, it has already called greetingAnswered; only a player who left first
    // needs the call here.
    if (!*replied)
        greetingAnswered();
}

void ChatSystem::greetingAnswered() {
    hideBubble(entity(), DialogBox.get());
    WaitingForRelply = false;
    invoke("FinishTalking", 8.0, [this] { FinishTalking(); });
}

void ChatSystem::TalkReply(std::string ReplyText, std::function<void()> OnComplete,
                           std::function<void()> OnGone) {
    engine::Log::info("The Replay is " + ReplyText);
    // Stored before the sequence starts, so that an onDisable during the wait finds it and
    // ChatReply can clear it at the end.
    replyGone_ = std::move(OnGone);
    replySequence_ = startSequence(ChatReply(std::move(ReplyText), std::move(OnComplete)));
}

void ChatSystem::onDisable() {
    // Also empty when the caller gave no OnGone; the reply sequence is then left to run.
    if (!replyGone_)
        return;
    // A disabled component's sequences run on: this reply must not complete later as well.
    stopSequence(replySequence_);
    // Moved out and cleared before the call, so a handler that starts a new reply does not have
    // its own OnGone wiped afterwards. The explicit nullptr is needed because a moved-from
    // std::function has no guaranteed state.
    const std::function<void()> gone = std::move(replyGone_);
    replyGone_ = nullptr;
    gone();
}

engine::Task ChatSystem::ChatReply(std::string ReplyText, std::function<void()> OnComplete) {
    thisCharacterState.isTalking = true;
    showBubble(entity(), DialogBox.get(), DialogText.get(), ReplyText);
    co_await engine::wait(speakingTime(ReplyText));
    hideBubble(entity(), DialogBox.get());
    // Cleared before OnComplete, so a callback that disables this NPC does not set off OnGone for
    // a finished reply, and one that calls TalkReply again keeps the new handler.
    replyGone_ = nullptr;
    if (OnComplete)
        OnComplete();
}

void ChatSystem::registerType() {
    engine::Registry::add<ChatSystem>("ChatSystem")
        .field("ChatData", &ChatSystem::ChatData)
        .field("thisCharacterState", &ChatSystem::thisCharacterState)
        .field("DialogBox", &ChatSystem::DialogBox)
        .field("DialogText", &ChatSystem::DialogText)
        .field("splineMove", &ChatSystem::splineMove)
        .field("DialogRadius", &ChatSystem::DialogRadius)
        .field("DialogMaxDistance", &ChatSystem::DialogMaxDistance)
        .field("DialogCollisionLayerMask", &ChatSystem::DialogCollisionLayerMask)
        .check([](const ChatSystem& npc, std::vector<engine::ContentCheck>& faults) {
            if (npc.ChatData.empty())
                faults.push_back({"ChatData", "an NPC needs a dialogue asset"});
            // Written as !(x >= 0) so that NaN is refused along with negative values.
            if (!(npc.DialogRadius >= 0) || !(npc.DialogMaxDistance >= 0))
                faults.push_back({"DialogRadius", "the greeting probe's radius and length are 0 or more"});
        });
}
