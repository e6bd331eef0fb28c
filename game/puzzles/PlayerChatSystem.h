#pragma once

#include "engine/animation/Animator.h"
#include "engine/content/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Text.h"
#include "game/puzzles/ChatScriptable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ChatSystem;

// The player's side of conversations: the talk button (Ask) starts one with every NPC in the probe in
// front of the player; lines and replies both come from the player's ChatData. If an NPC goes away
// mid-reply, the conversation ends as if its line had ended. [Units: metres, seconds]
class PlayerChatSystem : public engine::Component {
public:
    engine::DataAsset<ChatScriptable> ChatData;
    DialogsType CurrentConversationType = DialogsType::NormalConversation;
    engine::Ref<engine::Animator> CharacterAnimtor;
    bool isTalking = false;
    bool WaitingForRelply = false;
    std::vector<chat> thisCharacterDialogs;
    engine::Ref<engine::Entity> DialogBox;
    engine::Ref<engine::Text> DialogText;
    std::function<void(std::string)> ReplayObject;
    int dialogIndex = 0;
    float DialogRadius = 1;
    float DialogMaxDistance = 10;
    std::uint32_t DialogCollisionLayerMask = ~0u; // the talk probe does not use it

    void Ask();
    // The player answers an NPC's greeting; OnComplete runs when its bubble hides.
    void GreetingReply(std::string ReplyText, std::function<void()> OnComplete);
    void FinishTalking() { isTalking = false; }

    // "PlayerChatSystem": ChatData, CurrentConversationType, DialogBox, DialogText, DialogRadius,
    // DialogMaxDistance, DialogCollisionLayerMask; Ask.
    static void registerType();

private:
    engine::Task startChat(int DialogInt, engine::Ref<ChatSystem> Other);
    engine::Task ChatReply(std::string ReplyText, std::function<void()> OnComplete);
    void replied(engine::Ref<ChatSystem> Other);
    void finishChat();
};
