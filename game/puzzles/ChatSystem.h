#pragma once

#include "engine/animation/Animator.h"
#include "engine/content/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Text.h"
#include "game/puzzles/CharacterState.h"
#include "game/puzzles/ChatScriptable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PlayerChatSystem;

// An NPC that greets the player in front of it (a sphere probe in the late frame) and answers the
// player's lines. A greeting's cool-down is 8 s from the end of the player's reply; an NPC that answered
// the player stays marked as talking and never greets again. If the player goes away mid-greeting the
// greeting ends as if the reply had ended. Its conversation type and dialogue are read when it is
// created: only a greeting NPC with lines probes, and only it takes the late-frame hook.
// [Units: metres, seconds]
class ChatSystem : public engine::Component {
public:
    using Reply = std::function<void(std::string, std::function<void()>)>;

    engine::DataAsset<ChatScriptable> ChatData;
    CharacterState thisCharacterState;
    engine::Ref<engine::Animator> CharacterAnimtor;
    bool WaitingForRelply = false;
    std::vector<chat> thisCharacterDialogs;
    engine::Ref<engine::Entity> DialogBox;
    engine::Ref<engine::Text> DialogText;
    Reply ReplayObject;
    engine::Ref<engine::Component> splineMove; // the path follower, enabled only for Walk
    float DialogRadius = 1;
    float DialogMaxDistance = 10;
    std::uint32_t DialogCollisionLayerMask = ~0u;

    // The NPC answers a player's line; OnComplete runs when its bubble hides. OnGone runs instead when the
    // NPC is disabled, deactivated or destroyed before that (inside its onDisable), so the waiting side
    // needs no every-frame check.
    void TalkReply(std::string ReplyText, std::function<void()> OnComplete,
                   std::function<void()> OnGone = {});
    void FinishTalking() { thisCharacterState.isTalking = false; }

    // "ChatSystem": ChatData, thisCharacterState, DialogBox, DialogText, splineMove, DialogRadius,
    // DialogMaxDistance, DialogCollisionLayerMask.
    static void registerType();

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;

private:
    engine::Task startGreeting(int DialogInt, engine::Ref<PlayerChatSystem> player);
    engine::Task ChatReply(std::string ReplyText, std::function<void()> OnComplete);
    void greetingAnswered();

    std::uint64_t replySequence_ = 0;
    std::function<void()> replyGone_; // set while a reply to the player runs
};
