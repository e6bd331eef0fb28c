/*
 * Runs a spoken exchange between this character and the NPCs found by a forward sphere cast. Ask
 * copies the lines of the current conversation type and starts startChat for each suitable NPC;
 * startChat shows a line, waits, and hands the reply to the NPC, whose callback leads through
 * replied to the next line or to finishChat. isTalking turns away a new Ask meanwhile, and
 * dialogIndex and the copied lines are shared by the running conversations. GreetingReply is a
 * separate path that speaks one text and then reports back through a callback.
 */
#include "game/puzzles/PlayerChatSystem.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/flow/Tags.h"
#include "game/puzzles/ChatBubble.h"
#include "game/puzzles/ChatSystem.h"

#include <fmt/format.h>
#include <string>
#include <utility>

namespace {
std::string vec3(glm::vec3 v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}
} // namespace

void PlayerChatSystem::Ask() {
    if (isTalking)
        return;
    const std::vector<chat>* lines = ChatData.empty() ? nullptr : ChatData->linesOf(CurrentConversationType);
    if (!lines || lines->empty()) {
        engine::Log::error(
            fmt::format("PlayerChatSystem {}: ChatData has no lines for CurrentConversationType; "
                        "the talk button does nothing",
                        entity().path()));
        return;
    }
    thisCharacterDialogs = *lines;
    const glm::vec3 origin = transform().position();
    const glm::vec3 direction = transform().forward();
    engine::QueryFilter filter;
    // The cast starts at the character's own position, so colliders with the same owner are left
    // out.
    filter.ignoreOwner = engine::Physics::ownerOf(entity());
    for (const engine::Physics::Hit& hit :
         engine::Physics::sphereCastAll(origin, DialogRadius, direction, DialogMaxDistance, filter)) {
        engine::Entity& other = hit.collider->entity();
        engine::Log::info(fmt::format("{} -- {}", vec3(origin), vec3(direction)));
        engine::Log::info("Hit: " + other.name() + " : tag is : " + other.tag());
        if (!other.compareTag(Tags::Npc))
            continue;
        ChatSystem* npc = other.getComponent<ChatSystem>();
        if (!npc) {
            engine::Log::error(
                fmt::format("PlayerChatSystem {}: the \"npc\" collider {} has no ChatSystem; skipped",
                            entity().path(), other.path()));
            continue;
        }
        dialogIndex = 0;
        startSequence(startChat(0, engine::Ref<ChatSystem>(npc)));
    }
}

engine::Task PlayerChatSystem::startChat(int DialogInt, engine::Ref<ChatSystem> Other) {
    // Several NPCs share dialogIndex, so one conversation may find the lines used up.
    if (DialogInt < 0 || DialogInt >= int(thisCharacterDialogs.size())) {
        finishChat();
        co_return;
    }
    const chat& line = thisCharacterDialogs[std::size_t(DialogInt)];
    isTalking = true;
    showBubble(entity(), DialogBox.get(), DialogText.get(), line.Dialog);
    WaitingForRelply = true;
    // Ask may replace the lines while this one is spoken: the reply is kept, the line is not needed.
    std::string reply = line.Reply;
    co_await engine::wait(speakingTime(line.Dialog));
    hideBubble(entity(), DialogBox.get());
    // Looked up only after the wait, since the NPC may have been destroyed or disabled while the
    // line was shown.
    ChatSystem* npc = Other.get();
    if (!npc || !npc->isActiveAndEnabled()) {
        finishChat();
        co_return;
    }
    // The NPC may go away mid-reply: then the conversation ends as if its line had ended.
    const engine::Ref<PlayerChatSystem> self(this);
    // The first callback carries the conversation on and the second ends it early. Both hold a
    // reference, not a bare this, so a reply that outlasts the player does nothing.
    npc->TalkReply(
        std::move(reply),
        [self, Other] {
            if (PlayerChatSystem* player = self.get())
                player->replied(Other);
        },
        [self] {
            if (PlayerChatSystem* player = self.get())
                player->finishChat();
        });
}

// With 3 lines, the third reply raises dialogIndex to 3, which is past the end, and the
// conversation finishes.
void PlayerChatSystem::replied(engine::Ref<ChatSystem> Other) {
    ++dialogIndex;
    if (dialogIndex < int(thisCharacterDialogs.size())) {
        WaitingForRelply = false;
        startSequence(startChat(dialogIndex, Other));
    } else {
        finishChat();
    }
}

// The common exit for used-up lines, a lost NPC and a normal end. If isTalking stayed set, Ask
// would return at its first check from then on.
void PlayerChatSystem::finishChat() {
    hideBubble(entity(), DialogBox.get());
    WaitingForRelply = false;
    isTalking = false;
}

void PlayerChatSystem::GreetingReply(std::string ReplyText, std::function<void()> OnComplete) {
    engine::Log::info("The Replay is " + ReplyText);
    startSequence(ChatReply(std::move(ReplyText), std::move(OnComplete)));
}

// The parameters are taken by value because the coroutine goes on after its caller has returned;
// references could dangle across the wait.
engine::Task PlayerChatSystem::ChatReply(std::string ReplyText, std::function<void()> OnComplete) {
    isTalking = true;
    showBubble(entity(), DialogBox.get(), DialogText.get(), ReplyText);
    co_await engine::wait(speakingTime(ReplyText));
    hideBubble(entity(), DialogBox.get());
    // isTalking is still true while OnComplete runs, so an Ask made from inside it is ignored.
    if (OnComplete)
        OnComplete();
    isTalking = false;
}

void PlayerChatSystem::registerType() {
    engine::Registry::add<PlayerChatSystem>("PlayerChatSystem")
        .field("ChatData", &PlayerChatSystem::ChatData)
        .field("CurrentConversationType", &PlayerChatSystem::CurrentConversationType)
        .field("DialogBox", &PlayerChatSystem::DialogBox)
        .field("DialogText", &PlayerChatSystem::DialogText)
        .field("DialogRadius", &PlayerChatSystem::DialogRadius)
        .field("DialogMaxDistance", &PlayerChatSystem::DialogMaxDistance)
        .field("DialogCollisionLayerMask", &PlayerChatSystem::DialogCollisionLayerMask)
        .operation("Ask", &PlayerChatSystem::Ask);
}
